// VEXOParticleDistanceEmitter: an emitter that lays batches along its path,
// one each time it has travelled a drawn distance, with its local y axis
// turned along the direction of travel.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "scene/VEXOParticleEmitter.h"

class VEXOParticleDistanceEmitter : public VEXOParticleEmitter {
public:

	//----------------------------------------------------------------//
					VEXOParticleDistanceEmitter		();
					~VEXOParticleDistanceEmitter	() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaFactoryClass < VEXOParticleDistanceEmitter > >(); }
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOParticleDistanceEmitter"; }

protected:
	void			OnNodeUpdate		() override;
	void			OnUpdate			( float step ) override;

private:
	bool			mReset = true;
	TQVec3D			mPrevLoc;
	TQVec2D			mDistanceRange;
	float			mEmitDistance = 0.0f;

	static int		_reset				( lua_State* L );
	static int		_setDistance		( lua_State* L );
};
