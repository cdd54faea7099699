// VEXOSpine: the context's singleton through which scripts may take over
// how the skeletal runtime reads its files (a function mapping a path to
// the path to read) and makes its page textures (a function returning a
// VEXOTexture). Its static functions are the runtime's host hooks, which
// the skeletal start-up installs.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaRef.h"

struct spAtlasSheet;

class VEXOSpine : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOSpine			();
					~VEXOSpine			() override;

	// The texture filter a page's filter code stands for.
	static uint32_t	MapFilter			( int filter );

	// The host hooks (skeletal/spHooks.h).
	static char*	ReadFile			( const char* path, int* length );
	static void		CreateTexture		( spAtlasSheet* page, const char* path );
	static void		DisposeTexture		( spAtlasSheet* page );

private:
	VEXOLuaRef		mReadFile;
	VEXOLuaRef		mCreateTexture;
};
