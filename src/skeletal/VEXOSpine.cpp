// VEXOSpine: the host hooks of the skeletal runtime and the script
// functions that may stand in for two of them.
#include "skeletal/VEXOSpine.h"

#include "core/VEXOLuaRuntime.h"
#include "foundation/STLString.h"
#include "foundation/TQGL.h"
#include "gfx/device/VEXOTexture.h"
#include "skeletal/spHooks.h"
#include "skeletal/spTextureAtlas.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOSpine, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// A function stands in; anything else keeps the one set before, with
	// the runtime's type checking off too.
	static int SetFunction ( lua_State* L, VEXOLuaRef VEXOSpine::* member ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOSpine, "F" )
		if ( lua_isfunction ( L, 1 )) {
			( self->*member ).SetStrongRef ( L, 1 );
		}
		return 0;
	}

	// VEXOSpine.setCreateTexture ( func ): func ( path, minFilter, magFilter ) returns a VEXOTexture
	static int _setCreateTexture ( lua_State* L ) { return SetFunction ( L, &VEXOSpine::mCreateTexture ); }

	// VEXOSpine.setReadFile ( func ): func ( path ) returns the path to read, or nil
	static int _setReadFile ( lua_State* L ) { return SetFunction ( L, &VEXOSpine::mReadFile ); }

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "setCreateTexture", _setCreateTexture ),
		Handler ( "setReadFile", _setReadFile ),
	};
};

//================================================================//
// VEXOSpine
//================================================================//

//----------------------------------------------------------------//
// Retained by the page, released by DisposeTexture.
void VEXOSpine::CreateTexture ( spAtlasSheet* page, const char* path ) {

	page->texture = nullptr;
	page->width = 0;
	page->height = 0;

	VEXOSpine* self = GetGlobal < VEXOSpine >();
	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !self || !runtime ) return;

	uint32_t minFilter = MapFilter ( page->minFilter );
	uint32_t magFilter = MapFilter ( page->magFilter );

	VEXOTexture* texture = nullptr;
	if ( self->mCreateTexture.IsNil ()) {
		texture = new VEXOTexture ();
		texture->Init ( path, VEXOTexture::DEFAULT_TRANSFORM );
		texture->SetFilter ( minFilter, magFilter );
	}
	else {
		VEXOScopedLuaState state = runtime->State ();
		self->mCreateTexture.PushRef ( state );
		state.Push ( path, minFilter, magFilter );
		if ( state.DebugCall ( 3, 1 ) == 0 ) {
			texture = state.GetLuaObject < VEXOTexture >( -1, true );
		}
	}
	if ( !texture ) return;

	texture->Retain ();
	page->texture = texture;
	page->width = ( int )texture->GetWidth ();
	page->height = ( int )texture->GetHeight ();
}

//----------------------------------------------------------------//
void VEXOSpine::DisposeTexture ( spAtlasSheet* page ) {

	if ( page->texture ) {
		page->texture->Release ();
		page->texture = nullptr;
	}
}

//----------------------------------------------------------------//
// A page asking for nearest filtering is drawn linear all the same.
uint32_t VEXOSpine::MapFilter ( int filter ) {

	switch ( filter ) {
		case 2:		return TQGL_LINEAR_MIPMAP_LINEAR;
		case 3:		return TQGL_NEAREST_MIPMAP_NEAREST;
		case 4:		return TQGL_LINEAR_MIPMAP_NEAREST;
		case 5:		return TQGL_NEAREST_MIPMAP_LINEAR;
		case 6:		return TQGL_LINEAR_MIPMAP_LINEAR;
		default:	return TQGL_LINEAR;
	}
}

//----------------------------------------------------------------//
// The mapped path is copied out of the Lua stack before the script's
// result is popped.
char* VEXOSpine::ReadFile ( const char* path, int* length ) {

	VEXOSpine* self = GetGlobal < VEXOSpine >();
	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !self || !runtime || self->mReadFile.IsNil ()) return spReadFile ( path, length );

	STLString mapped = path ? path : "";
	{
		VEXOScopedLuaState state = runtime->State ();
		self->mReadFile.PushRef ( state );
		state.Push ( path );
		if (( state.DebugCall ( 1, 1 ) == 0 ) && ( lua_type ( state, -1 ) == LUA_TSTRING )) {
			mapped = state.GetValue < STLString >( -1, mapped );
		}
	}
	return spReadFile ( mapped.c_str (), length );
}

//----------------------------------------------------------------//
VEXOSpine::VEXOSpine () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOSpine::~VEXOSpine () {
}
