// VEXOShaderMgr: the built-in shaders' sources and bindings. The first four
// take positions the device has already taken to clip space; the mesh
// shader transforms its own with the world-view-projection uniform.
#include "gfx/device/VEXOShaderMgr.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLogMgr.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOShader.h"

#include <lauxlib.h>

namespace {

// Used by two presets, the textured quad and the font, so a change to its varyings must be matched
// in both DECK2D_FSH and FONT_FSH. LOWP and MEDP are not GLSL words and have to be defined before
// the source is compiled.
const char* const DECK2D_VSH =
	"attribute vec4 position; attribute vec2 uv; attribute vec4 color; "
	"varying LOWP vec4 colorVarying; varying MEDP vec2 uvVarying; "
	"void main () { gl_Position = position; uvVarying = uv; colorVarying = color; }";

const char* const DECK2D_FSH =
	"varying LOWP vec4 colorVarying; varying MEDP vec2 uvVarying; uniform sampler2D sampler; "
	"void main () { gl_FragColor = texture2D ( sampler, uvVarying ) * colorVarying; }";

// Declares the same three attributes as DECK2D_VSH, though it does not read color, so
// BindQuadAttributes serves for both.
const char* const DECK2D_TEX_ONLY_VSH =
	"attribute vec4 position; attribute vec2 uv; attribute vec4 color; "
	"varying MEDP vec2 uvVarying; "
	"void main () { gl_Position = position; uvVarying = uv; }";

const char* const DECK2D_TEX_ONLY_FSH =
	"varying MEDP vec2 uvVarying; uniform sampler2D sampler; "
	"void main () { gl_FragColor = texture2D ( sampler, uvVarying ); }";

const char* const FONT_FSH =
	"varying LOWP vec4 colorVarying; varying MEDP vec2 uvVarying; uniform sampler2D sampler; "
	"void main () { gl_FragColor [ 0 ] = colorVarying [ 0 ]; gl_FragColor [ 1 ] = colorVarying [ 1 ]; "
	"gl_FragColor [ 2 ] = colorVarying [ 2 ]; gl_FragColor [ 3 ] = colorVarying [ 3 ] * texture2D ( sampler, uvVarying )[ 3 ]; }";

// The font shader's form for white glyphs: white with the texel's alpha,
// as white times the texel's alpha is that alpha, bit for bit.
const char* const FONT_WHITE_FSH =
	"varying MEDP vec2 uvVarying; uniform sampler2D sampler; "
	"void main () { gl_FragColor = vec4 ( 1.0, 1.0, 1.0, texture2D ( sampler, uvVarying )[ 3 ]); }";

const char* const LINE_VSH =
	"attribute vec4 position; attribute vec4 color; varying LOWP vec4 colorVarying; "
	"void main () { gl_Position = position; colorVarying = color; }";

const char* const LINE_FSH =
	"varying LOWP vec4 colorVarying; void main () { gl_FragColor = colorVarying; }";

// The position stands left of the matrix, as a row vector, which is why VEXOShaderUniform stores
// its matrices transposed. The pen colour scales the vertex colour: 0.5 times a pen of 0.5 gives
// 0.25.
const char* const MESH_VSH =
	"attribute vec4 position; attribute vec2 uv; attribute vec4 color; "
	"uniform mat4 transform; uniform vec4 ucolor; "
	"varying LOWP vec4 colorVarying; varying MEDP vec2 uvVarying; "
	"void main () { gl_Position = position * transform; uvVarying = uv; colorVarying = color * ucolor; }";

const char* const MESH_FSH =
	"varying LOWP vec4 colorVarying; varying MEDP vec2 uvVarying; uniform sampler2D sampler; "
	"void main() { gl_FragColor = texture2D ( sampler, uvVarying ) * colorVarying; }";

//----------------------------------------------------------------//
void BindQuadAttributes ( VEXOShader& shader ) {
	// These numbers hold for each shader that draws quads or meshes. GL applies attribute
	// locations when a program is linked, so they have to be recorded before the first bind.
	shader.SetVertexAttribute ( 0, "position" );
	shader.SetVertexAttribute ( 1, "uv" );
	shader.SetVertexAttribute ( 2, "color" );
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOShaderMgr, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOShaderMgr.getShader ( preset ): nothing for an unknown preset.
	static int _getShader ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOShaderMgr, "n" )
		VEXOShader* shader = self->GetShader ( state.GetValue < uint32_t >( 1, TOTAL_SHADERS ));
		// A call without a number falls back to TOTAL_SHADERS, which is itself out of range, and
		// so ends here too.
		if ( !shader ) return 0;
		shader->PushLuaUserdata ( state );
		return 1;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DECK2D_SHADER ),
		VEXO_CONST ( DECK2D_TEX_ONLY_SHADER ),
		VEXO_CONST ( FONT_SHADER ),
		VEXO_CONST ( LINE_SHADER ),
		VEXO_CONST ( MESH_SHADER ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getShader", _getShader ),
	};
};

//----------------------------------------------------------------//
bool VEXOShaderMgr::BindShader ( uint32_t preset ) {

	// The device is tested first, so no shader is built when none could be used. An unknown preset
	// reaches SetShader as null.
	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device || !device->IsProgrammable ()) return false;
	return device->SetShader ( this->GetShader ( preset ));
}

//----------------------------------------------------------------//
VEXOShader* VEXOShaderMgr::MakeShader ( uint32_t preset ) {

	// Reached from GetShader while the slot is empty. The slot owns one reference, which the
	// destructor gives back. No GL call is needed here, as compiling waits for the first bind.
	VEXOShader* shader = new VEXOShader ();
	shader->Retain ();
	this->mShaders [ preset ] = shader;

	// Bindings and sources come before the white variant and the pass-through mark, because a
	// later SetSource or SetVertexAttribute would end both. The textured quad asks GetShader for
	// the texture-only preset, which is built then if need be; that case asks for no other, so the
	// nesting stops there.
	switch ( preset ) {
		case DECK2D_SHADER:
			BindQuadAttributes ( *shader );
			shader->SetSource ( DECK2D_VSH, DECK2D_FSH );
			// Texture times opaque white is the texture, bit for bit.
			shader->SetWhiteVariant ( this->GetShader ( DECK2D_TEX_ONLY_SHADER ));
			break;
		case DECK2D_TEX_ONLY_SHADER:
			BindQuadAttributes ( *shader );
			shader->SetSource ( DECK2D_TEX_ONLY_VSH, DECK2D_TEX_ONLY_FSH );
			break;
		case FONT_SHADER: {
			BindQuadAttributes ( *shader );
			shader->SetSource ( DECK2D_VSH, FONT_FSH );
			// No preset of its own: the font shader holds it, and a script
			// that gives the font shader new sources lets it go.
			VEXOShader* white = new VEXOShader ();
			BindQuadAttributes ( *white );
			white->SetSource ( DECK2D_TEX_ONLY_VSH, FONT_WHITE_FSH );
			// Marked here because the mark at the end of the method reaches only the preset's own
			// shader.
			white->MarkPassThrough ();
			shader->SetWhiteVariant ( white );
			break;
		}
		case LINE_SHADER:
			// Lines carry no uv, so color sits at location 1 here and not at 2 as for quads.
			shader->SetVertexAttribute ( 0, "position" );
			shader->SetVertexAttribute ( 1, "color" );
			shader->SetSource ( LINE_VSH, LINE_FSH );
			break;
		case MESH_SHADER:
			BindQuadAttributes ( *shader );
			// Room for both uniforms has to exist before they are declared by index. Indices count
			// from 0, but as node attributes the same two are 1 and 2.
			shader->ReserveUniforms ( 2 );
			shader->DeclareUniform ( 0, "transform", VEXOShaderUniform::UNIFORM_WORLD_VIEW_PROJ );
			shader->DeclareUniform ( 1, "ucolor", VEXOShaderUniform::UNIFORM_PEN_COLOR );
			shader->SetSource ( MESH_VSH, MESH_FSH );
			break;
	}
	// The mesh shader multiplies each position by its matrix; the other vertex stages copy it
	// unchanged.
	if ( preset != MESH_SHADER ) {
		shader->MarkPassThrough ();
	}
	return shader;
}

//----------------------------------------------------------------//
VEXOShaderMgr::VEXOShaderMgr () {

	LuaBinding::SetType ( this );
	// The array has no initializer, and GetShader takes any slot that is not null for a finished
	// shader.
	for ( VEXOShader*& shader : this->mShaders ) {
		shader = nullptr;
	}
}

//----------------------------------------------------------------//
VEXOShaderMgr::~VEXOShaderMgr () {

	// Gives back the reference MakeShader took; presets that were not asked for are still null.
	for ( VEXOShader* shader : this->mShaders ) {
		if ( shader ) {
			shader->Release ();
		}
	}
}
