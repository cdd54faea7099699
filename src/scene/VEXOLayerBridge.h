// VEXOLayerBridge: a transform node that ties a source transform, seen
// through a source layer, to a destination layer. It holds the three only
// weakly; its node update keeps the links honest and builds no matrices, so
// nodes linked to it see the identity.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOWeakPtr.h"
#include "sim/VEXOTransform.h"

class VEXOLayer;

class VEXOLayerBridge : public VEXOTransform {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOLayerBridge		();
					~VEXOLayerBridge	() override;

	void			Init				( VEXOTransformBase* sourceTransform, VEXOLayer* sourceLayer, VEXOLayer* destLayer );

protected:
	void			OnNodeUpdate		() override;

private:
	VEXOWeakPtr < VEXOTransformBase > mSourceTransform;
	VEXOWeakPtr < VEXOLayer > mSourceLayer;
	VEXOWeakPtr < VEXOLayer > mDestLayer;
};
