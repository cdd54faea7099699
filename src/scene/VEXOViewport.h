// VEXOViewport: the rectangle of the window a layer draws into (window
// units, y down), how many world units it shows across (its scale), and a
// shift and a turn of the picture inside it. It gives the projection of a
// layer without a camera, the normalised-to-window mapping and the way back
// from the window to the world.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec2D.h"

class VEXOViewport : public virtual VEXOLuaObject, public TQMetaRect < float > {
public:

	//----------------------------------------------------------------//
					VEXOViewport		();
					~VEXOViewport		() override;

	// a / b, or 0 when b is 0: a viewport of no size draws nothing rather
	// than filling matrices with infinities and NaN.
	static float	Divide				( float a, float b ) { return b != 0.0f ? a / b : 0.0f; }
	float			GetAspect			() const;
	// Normalised device coordinates to window coordinates.
	void			GetNormToWndMtx		( TQMatrix4x4& normToWnd ) const;
	const TQVec2D&	GetOffset			() const { return this->mOffset; }
	// The projection of a layer that has no camera.
	void			GetProjMtx			( TQMatrix4x4& proj ) const;
	TQMetaRect < float > GetRect		() const { return *this; }
	float			GetRotation			() const { return this->mRotation; }
	// Window units per world unit.
	TQVec2D			GetScale			() const;
	void			GetUnprojMtx		( TQMatrix4x4& unproj ) const;
	void			GetWndToWorldMtx	( TQMatrix4x4& wndToWorld, const TQMatrix4x4& view ) const;
	void			SetOffset			( float x, float y ) { this->mOffset.Init ( x, y ); }
	void			SetRotation			( float degrees ) { this->mRotation = degrees; }
	// A scale of 0 on an axis takes that axis's scale from the other one.
	void			SetScale			( float xScale, float yScale );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaFactoryClass < VEXOViewport > >(); }
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOViewport"; }

private:
	bool			mXScale = true;
	bool			mYScale = true;
	TQVec2D			mScale;
	TQVec2D			mOffset;
	float			mRotation = 0.0f;	// degrees

	static int		_setOffset			( lua_State* L );
	static int		_setRotation		( lua_State* L );
	static int		_setScale			( lua_State* L );
	static int		_setSize			( lua_State* L );
};
