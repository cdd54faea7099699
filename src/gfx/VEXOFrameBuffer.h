// VEXOFrameBuffer: a render target. The graphics device's default one wraps
// the GL frame buffer the host draws into; it clears itself each frame and
// turns window rectangles (y down, in points) into GL pixels (y up). Only
// what the graphics device and the host need of it is here; render tables,
// frame grabs and colour nodes come with the scene layer.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQMetaRect.h"

class VEXOFrameBuffer : public virtual VEXOLuaObject {
public:

	enum {
		CLEAR_COLOR		= 0x01,
		CLEAR_DEPTH		= 0x02,
	};

	//----------------------------------------------------------------//
					VEXOFrameBuffer		();
					~VEXOFrameBuffer	() override;

	void			ClearSurface		();
	TQMetaRect < float > GetBufferRect	() const;
	uint32_t		GetBufferHeight		() const { return this->mBufferHeight; }
	float			GetBufferScale		() const { return this->mBufferScale; }
	uint32_t		GetBufferWidth		() const { return this->mBufferWidth; }
	uint32_t		GetGLFrameBufferID	() const { return this->mGLFrameBufferID; }
	uint32_t		GetLastDrawCount	() const { return this->mLastDrawCount; }
	virtual void	Render				();
	void			SetBufferScale		( float scale ) { this->mBufferScale = scale; }
	void			SetBufferSize		( uint32_t width, uint32_t height );
	void			SetClearColor		( uint32_t color );
	void			SetGLFrameBufferID	( uint32_t id ) { this->mGLFrameBufferID = id; }
	void			SetLandscape		( bool landscape ) { this->mLandscape = landscape; }
	TQMetaRect < float > WindowRectToDevice ( TQMetaRect < float > rect ) const;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaFactoryClass < VEXOFrameBuffer > >(); }
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOFrameBuffer"; }

private:
	uint32_t		mClearFlags = CLEAR_COLOR;
	uint32_t		mClearColor = 0;
	uint32_t		mBufferWidth = 0;
	uint32_t		mBufferHeight = 0;
	float			mBufferScale = 1.0f;
	bool			mLandscape = false;
	uint32_t		mGLFrameBufferID = 0;
	uint32_t		mLastDrawCount = 0;

	static int		_getPerformanceDrawCount	( lua_State* L );
	static int		_setClearColor		( lua_State* L );
	static int		_setClearDepth		( lua_State* L );
};
