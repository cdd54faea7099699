// VEXOColor: a node that holds a colour and derives from it the final
// colour drawn with, multiplied by a linked parent colour and plus a linked
// added colour. Props and skeleton slots derive from it.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQColorVec.h"
#include "sim/VEXONode.h"

class VEXOColor : public virtual VEXONode {
	VEXO_LUA_CLASS
public:
	enum {
		ATTR_R_COL,
		ATTR_G_COL,
		ATTR_B_COL,
		ATTR_A_COL,
		ADD_COLOR,
		INHERIT_COLOR,
		COLOR_TRAIT,
		TOTAL_ATTR,
	};

	//----------------------------------------------------------------//
					VEXOColor			();
					~VEXOColor			() override;

	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	const TQColorVec& GetColor			() const { return this->mColor; }
	TQColorVec		GetFinalColor		() const { return this->mFinalColor; }
	void			SetColor			( float r, float g, float b, float a ) { this->mColor.Set ( r, g, b, a ); }
	void			SetParent			( VEXONode* parent );

protected:
	void			OnNodeUpdate		() override;

private:
	TQColorVec		mColor;
	TQColorVec		mFinalColor;
};
