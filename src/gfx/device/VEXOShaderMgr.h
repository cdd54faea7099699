// VEXOShaderMgr: builds, on first request, the five shaders the engine's own
// drawing uses: textured quads with and without colour, font glyphs (colour
// with the texture's alpha), untextured lines, and meshes.
#pragma once

#include "core/VEXOLuaBinding.h"

class VEXOShader;

class VEXOShaderMgr : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	enum {
		DECK2D_SHADER,
		DECK2D_TEX_ONLY_SHADER,
		FONT_SHADER,
		LINE_SHADER,
		MESH_SHADER,
		TOTAL_SHADERS,
	};

	//----------------------------------------------------------------//
					VEXOShaderMgr		();
					~VEXOShaderMgr		() override;

	bool			BindShader			( uint32_t preset );
	// Null for an unknown preset. Inline: every deck without a shader of its
	// own asks for its preset at every draw.
	VEXOShader*		GetShader			( uint32_t preset ) {
		if ( preset >= TOTAL_SHADERS ) return nullptr;
		return this->mShaders [ preset ] ? this->mShaders [ preset ] : this->MakeShader ( preset );
	}

private:
	VEXOShader*		MakeShader			( uint32_t preset );

	VEXOShader*		mShaders [ TOTAL_SHADERS ];
};
