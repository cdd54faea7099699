// VEXOShader: uniforms, compiling and linking, and the resource hooks.
#include "gfx/device/VEXOShader.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQColorVec.h"
#include "foundation/TQGL.h"
#include "gfx/device/VEXOGfxDevice.h"

#include <lauxlib.h>

namespace {

// Both stages start with these: scripts' sources name precisions as LOWP and
// MEDP. A fragment stage has no default float precision in GLSL ES, so it
// is given one; the strict compilers reject a float declared without it.
// It is high precision, samplers' results too, where the stage has it: a
// texel times a low-precision colour is then worked out in full floats,
// which a CPU rasteriser does natively and in half floats only through
// conversions at every pixel (about 8 % of a frame of 10,000 32 px sprites).
const char* const PRECISION_PREFIX = "#define LOWP lowp\n #define MEDP mediump\n";
const char* const FRAGMENT_PRECISION =
	"#ifdef GL_FRAGMENT_PRECISION_HIGH\n precision highp float; precision highp sampler2D;\n"
	"#else\n precision mediump float;\n#endif\n";

const uint32_t COLOR_SIZE = 4;
const uint32_t MATRIX_SIZE = 16;

} // namespace

//================================================================//
// VEXOShaderUniform
//================================================================//

//----------------------------------------------------------------//
void VEXOShaderUniform::Bind () {

	// The tqglUniform calls write to whichever program is in use, so the owning shader's program
	// must be current before this runs. OnBind sees to that itself; LoadPenColor and
	// LoadTransforms rely on it having been done.
	if ( !this->mIsDirty ) return;
	this->mIsDirty = false;

	switch ( this->mType ) {
		case UNIFORM_COLOR:
		case UNIFORM_PEN_COLOR:
			tqglUniform4fv ( this->mLocation, 1, this->mBuffer.Data ());
			break;
		case UNIFORM_FLOAT:
			tqglUniform1f ( this->mLocation, this->mFloat );
			break;
		case UNIFORM_INT:
			tqglUniform1i ( this->mLocation, this->mInt );
			break;
		case UNIFORM_SAMPLER:
			// Samplers hold the texture unit as scripts count it, from 1, while GL counts from 0:
			// a stored 1 selects unit 0.
			tqglUniform1i ( this->mLocation, this->mInt - 1 );
			break;
		case UNIFORM_TRANSFORM:
		case UNIFORM_VIEW_PROJ:
		case UNIFORM_WORLD:
		case UNIFORM_WORLD_VIEW_PROJ:
		case UNIFORM_WORLD_VIEW:
			// The transpose argument is false, the one value OpenGL ES 2.0 accepts, so the buffer
			// must already be in GL's column-major order. Both matrix SetValue overloads lay it
			// out that way.
			tqglUniformMatrix4fv ( this->mLocation, 1, false, this->mBuffer.Data ());
			break;
		default:
			break;
	}
}

//----------------------------------------------------------------//
void VEXOShaderUniform::Clear () {

	// The name, location and scalar values stay as they were. Type UNIFORM_NONE is what makes Bind
	// send nothing and OnCreate skip the location lookup.
	this->mType = UNIFORM_NONE;
	this->mBuffer.Clear ();
}

//----------------------------------------------------------------//
void VEXOShaderUniform::SetType ( uint32_t type ) {

	this->mBuffer.Clear ();
	this->mType = type;
	// Marked dirty whatever follows, so the starting value reaches GL even when a later SetValue
	// finds its argument equal to what is stored and returns early.
	this->mIsDirty = true;

	if (( type == UNIFORM_COLOR ) || ( type == UNIFORM_PEN_COLOR )) {
		// The size chosen here is also the check on later writes: SetValue for arrays drops any
		// whose count differs. Colours start as opaque white.
		this->mBuffer.Init ( COLOR_SIZE );
		for ( uint32_t i = 0; i < this->mBuffer.Size (); ++i ) {
			this->mBuffer [ i ] = 1.0f;
		}
	}
	else if ( this->IsMatrix () && ( type <= UNIFORM_WORLD_VIEW )) {
		this->mBuffer.Init ( MATRIX_SIZE );
		for ( uint32_t i = 0; i < this->mBuffer.Size (); ++i ) {
			// In a 4 by 4 array the diagonal falls at 0, 5, 10 and 15, the multiples of 5, so this
			// fills in the identity.
			this->mBuffer [ i ] = ( i % 5 == 0 ) ? 1.0f : 0.0f;
		}
	}
}

//----------------------------------------------------------------//
void VEXOShaderUniform::SetValue ( float value ) {

	// Skipping an equal value saves a GL call at the next Bind. NaN never equals itself, so it is
	// stored and sent each time.
	if ( this->mFloat == value ) return;
	this->mFloat = value;
	this->mIsDirty = true;
}

//----------------------------------------------------------------//
void VEXOShaderUniform::SetValue ( int value ) {

	if ( this->mInt == value ) return;
	this->mInt = value;
	this->mIsDirty = true;
}

//----------------------------------------------------------------//
void VEXOShaderUniform::SetValue ( const float* values, uint32_t count ) {

	// Only a uniform whose SetType made a buffer of exactly this size takes the values. Four
	// colour floats offered to a matrix are dropped, as is any array offered to a float, an int or
	// a sampler, whose buffer is empty.
	if ( this->mBuffer.Size () != count ) return;
	// The comparison is of bytes, so 0.0 and -0.0 count as different; that costs one more upload
	// and nothing else.
	if ( memcmp ( this->mBuffer.Data (), values, count * sizeof ( float )) == 0 ) return;
	memcpy ( this->mBuffer.Data (), values, count * sizeof ( float ));
	this->mIsDirty = true;
}

//----------------------------------------------------------------//
void VEXOShaderUniform::SetValue ( const TQMetaMatrix4x4 < float >& mtx ) {

	float transposed [ MATRIX_SIZE ];
	for ( uint32_t k = 0; k < MATRIX_SIZE; ++k ) {
		// Swaps rows and columns: k = 1 reads m [ 4 ], k = 4 reads m [ 1 ], and k = 7 reads m [ (
		// 3 * 4 ) + 1 ], which is m [ 13 ].
		transposed [ k ] = mtx.m [(( k % 4 ) * 4 ) + ( k / 4 )];
	}
	this->SetValue ( transposed, MATRIX_SIZE );
}

//----------------------------------------------------------------//
void VEXOShaderUniform::SetValue ( const TQMetaAffine3D < float >& affine ) {

	const float* a = affine.m;
	// The twelve floats are already in groups of three that match GL's columns, so they need
	// padding but no transposing. The last group, a [ 9 ] to a [ 11 ], lands at 12 to 14, where GL
	// keeps the translation, and gets the closing 1.
	const float values [ MATRIX_SIZE ] = {
		a [ 0 ], a [ 1 ], a [ 2 ], 0.0f,
		a [ 3 ], a [ 4 ], a [ 5 ], 0.0f,
		a [ 6 ], a [ 7 ], a [ 8 ], 0.0f,
		a [ 9 ], a [ 10 ], a [ 11 ], 1.0f,
	};
	this->SetValue ( values, MATRIX_SIZE );
}

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOShader, VEXOGfxResource, VEXONode ) {

	//----------------------------------------------------------------//
	// shader:clearUniform ( [ index ] )
	static int _clearUniform ( lua_State* L ) {
		// A missing index means the first uniform. An index of 0 wraps to 4294967295 after the
		// subtraction, which the range check in ClearUniform turns away; the declare handlers
		// below lean on the same check.
		VEXO_LUA_SETUP ( VEXOShader, "U" )

		self->ClearUniform ( state.GetValue < uint32_t >( 2, 1 ) - 1 );
		return 0;
	}

	//----------------------------------------------------------------//
	// shader:declareUniform ( [ index, name, type ] )
	static int _declareUniform ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOShader, "U" )

		uint32_t index = state.GetValue < uint32_t >( 2, 1 ) - 1;
		STLString name = state.GetValue < STLString >( 3, "" );
		// Without a type the slot is named but stays UNIFORM_NONE, so it is neither looked up at
		// link time nor sent.
		self->DeclareUniform ( index, name.c_str (), state.GetValue < uint32_t >( 4, VEXOShaderUniform::UNIFORM_NONE ));
		return 0;
	}

	//----------------------------------------------------------------//
	// shader:declareUniformInt ( [ index, name, value ] ), and
	// shader:declareUniformSampler ( [ index, name, textureUnit ] ): units count from 1.
	template < uint32_t TYPE, int FALLBACK >
	static int _declareUniformInt ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOShader, "U" )

		uint32_t index = state.GetValue < uint32_t >( 2, 1 ) - 1;
		STLString name = state.GetValue < STLString >( 3, "" );
		// One handler serves two Lua names. The fallback is 0 for a plain int and 1 for a sampler,
		// because Bind subtracts 1 and so turns it into unit 0.
		self->DeclareUniformInt ( index, name.c_str (), TYPE, state.GetValue < int >( 4, FALLBACK ));
		return 0;
	}

	//----------------------------------------------------------------//
	// shader:declareUniformFloat ( [ index, name, value ] )
	static int _declareUniformFloat ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOShader, "U" )

		uint32_t index = state.GetValue < uint32_t >( 2, 1 ) - 1;
		STLString name = state.GetValue < STLString >( 3, "" );
		self->DeclareUniformFloat ( index, name.c_str (), state.GetValue < float >( 4, 0.0f ));
		return 0;
	}

	//----------------------------------------------------------------//
	// shader:load ( vertexSource, fragmentSource )
	static int _load ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOShader, "USS" )

		STLString vertexSource = state.GetValue < STLString >( 2, "" );
		STLString fragmentSource = state.GetValue < STLString >( 3, "" );
		self->SetSource ( vertexSource.c_str (), fragmentSource.c_str ());
		return 0;
	}

	//----------------------------------------------------------------//
	// shader:setVertexAttribute ( [ index, name ] )
	static int _setVertexAttribute ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOShader, "U" )

		uint32_t index = state.GetValue < uint32_t >( 2, 1 ) - 1;
		STLString name = state.GetValue < STLString >( 3, "" );
		self->SetVertexAttribute ( index, name.c_str ());
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST_OF ( VEXOShaderUniform, UNIFORM_COLOR ),
		VEXO_CONST_OF ( VEXOShaderUniform, UNIFORM_FLOAT ),
		VEXO_CONST_OF ( VEXOShaderUniform, UNIFORM_INT ),
		VEXO_CONST_OF ( VEXOShaderUniform, UNIFORM_PEN_COLOR ),
		VEXO_CONST_OF ( VEXOShaderUniform, UNIFORM_SAMPLER ),
		VEXO_CONST_OF ( VEXOShaderUniform, UNIFORM_TRANSFORM ),
		VEXO_CONST_OF ( VEXOShaderUniform, UNIFORM_VIEW_PROJ ),
		VEXO_CONST_OF ( VEXOShaderUniform, UNIFORM_WORLD ),
		VEXO_CONST_OF ( VEXOShaderUniform, UNIFORM_WORLD_VIEW ),
		VEXO_CONST_OF ( VEXOShaderUniform, UNIFORM_WORLD_VIEW_PROJ ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "clearUniform", _clearUniform ),
		Handler ( "declareUniform", _declareUniform ),
		Handler ( "declareUniformFloat", _declareUniformFloat ),
		Handler ( "declareUniformInt", _declareUniformInt < VEXOShaderUniform::UNIFORM_INT, 0 > ),
		Handler ( "declareUniformSampler", _declareUniformInt < VEXOShaderUniform::UNIFORM_SAMPLER, 1 > ),
		Handler ( "load", _load ),
		Reserve < &VEXOShader::ReserveUniforms, sizeof ( VEXOShaderUniform ) >( "reserveUniforms" ).CheckSelfOnly (),
		Handler ( "setVertexAttribute", _setVertexAttribute ),
	};
};

//================================================================//
// VEXOShader
//================================================================//

//----------------------------------------------------------------//
bool VEXOShader::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	// The low 16 bits of the ID hold the uniform's index counted from 1, and higher bits are
	// ignored: 0x00050003 gives index 2. Low bits of 0 wrap to a huge index and fail the next
	// test.
	uint32_t index = ( attrID & 0xFFFF ) - 1;
	if ( index >= this->mUniforms.Size ()) return false;

	VEXOShaderUniform& uniform = this->mUniforms [ index ];
	switch ( op ) {

		case VEXOAttrOp::CHECK:
			// Answers for any uniform in range, whatever its type, and leaves its value alone.
			attrOp.mFlags |= VEXOAttrOp::ATTR_WRITE;
			return true;

		case VEXOAttrOp::ADD: {
			// Only floats and ints can be added to, and only by a value of their own type.
			// Anything else changes nothing, yet still returns true because the ID did name a
			// uniform.
			if (( uniform.mType == VEXOShaderUniform::UNIFORM_FLOAT ) && attrOp.IsType < float >()) {
				float value = attrOp.GetValue < float >( 0.0f );
				if ( value != 0.0f ) uniform.SetValue ( uniform.mFloat + value );
			}
			else if (( uniform.mType == VEXOShaderUniform::UNIFORM_INT ) && attrOp.IsType < int >()) {
				int value = attrOp.GetValue < int >( 0 );
				if ( value != 0 ) uniform.SetValue ( uniform.mInt + value );
			}
			return true;
		}

		case VEXOAttrOp::SET:
			switch ( uniform.mType ) {
				case VEXOShaderUniform::UNIFORM_COLOR:
					// Without this test, a value of another type could replace the colour with the
					// white fallback.
					if ( attrOp.IsType < TQColorVec >()) {
						TQColorVec color = attrOp.GetValue < TQColorVec >( TQColorVec ( 1.0f, 1.0f, 1.0f, 1.0f ));
						const float values [ COLOR_SIZE ] = { color.mR, color.mG, color.mB, color.mA };
						uniform.SetValue ( values, COLOR_SIZE );
					}
					break;
				case VEXOShaderUniform::UNIFORM_FLOAT:
					uniform.SetValue ( attrOp.GetValue < float >( 0.0f ));
					break;
				case VEXOShaderUniform::UNIFORM_INT:
				case VEXOShaderUniform::UNIFORM_SAMPLER:
					// Samplers are set in units counted from 1 here as well, since the subtraction
					// happens later, in Bind.
					uniform.SetValue ( attrOp.GetValue < int >( 0 ));
					break;
				// This matrix comes only from attribute writes: LoadTransforms passes it by, and
				// ScanUniformTypes does not count it as a transform uniform.
				case VEXOShaderUniform::UNIFORM_TRANSFORM:
					if ( attrOp.IsType < TQMetaAffine3D < float > >()) {
						TQMetaAffine3D < float > affine;
						affine.Ident ();
						uniform.SetValue ( attrOp.GetValue < TQMetaAffine3D < float > >( affine ));
					}
					break;
				// Pen colour and the world, view and projection matrices end here unchanged, since
				// LoadPenColor and LoadTransforms fill them. The write is still reported as
				// handled.
				default:
					break;
			}
			return true;

		default:
			return false;
	}
}

//----------------------------------------------------------------//
void VEXOShader::ClearUniform ( uint32_t index ) {

	if ( index < this->mUniforms.Size ()) {
		this->mUniforms [ index ].Clear ();
		// The cleared uniform may have been the last of its kind, so the summary flags have to be
		// worked out again.
		this->ScanUniformTypes ();
	}
}

//----------------------------------------------------------------//
uint32_t VEXOShader::CompileShader ( uint32_t type, const STLString& source ) {

	uint32_t shader = tqglCreateShader ( type );
	if ( !shader ) return 0;

	// GL joins the strings in order, so the prefixes precede the script's source. A vertex stage
	// overwrites the second entry with its source and passes two strings. The null lengths
	// argument tells GL that each string ends at its terminator.
	const char* sources [ 3 ] = { PRECISION_PREFIX, FRAGMENT_PRECISION, source.c_str ()};
	if ( type == TQGL_FRAGMENT_SHADER ) {
		tqglShaderSource ( shader, 3, sources, nullptr );
	}
	else {
		sources [ 1 ] = source.c_str ();
		tqglShaderSource ( shader, 2, sources, nullptr );
	}
	tqglCompileShader ( shader );

	// Starting from 0 means a query that writes nothing is taken as a failed compile.
	int status = 0;
	tqglGetShaderiv ( shader, TQGL_SHADER_COMPILE_STATUS, &status );
	if ( status == 0 ) {
		LogInfo ( shader, false );
		// The caller only gets 0 back and could not delete the shader object itself, so it goes
		// here, after its log has been read.
		tqglDeleteShader ( shader );
		return 0;
	}
	return shader;
}

//----------------------------------------------------------------//
void VEXOShader::DeclareUniform ( uint32_t index, const char* name, uint32_t type ) {

	if ( index >= this->mUniforms.Size ()) return;

	VEXOShaderUniform& uniform = this->mUniforms [ index ];
	// This records the name and type only; the location is looked up in OnCreate, once the program
	// has linked.
	uniform.Clear ();
	uniform.mName = name ? name : "";
	uniform.SetType ( type );
	this->ScanUniformTypes ();
}

//----------------------------------------------------------------//
void VEXOShader::DeclareUniformFloat ( uint32_t index, const char* name, float value ) {

	// DeclareUniform reports nothing when the index is out of range, so the check is repeated
	// before the slot is indexed directly below.
	if ( index >= this->mUniforms.Size ()) return;
	this->DeclareUniform ( index, name, VEXOShaderUniform::UNIFORM_FLOAT );
	this->mUniforms [ index ].SetValue ( value );
}

//----------------------------------------------------------------//
void VEXOShader::DeclareUniformInt ( uint32_t index, const char* name, uint32_t type, int value ) {

	if ( index >= this->mUniforms.Size ()) return;
	// Declaring comes first because it sets the type and the dirty flag. If the value then matches
	// the number left in the slot, SetValue returns early but the uniform is still sent.
	this->DeclareUniform ( index, name, type );
	this->mUniforms [ index ].SetValue ( value );
}

//----------------------------------------------------------------//
bool VEXOShader::LoadGfxState ( VEXOGfxDevice& device ) {

	device.SetShader ( this );
	return true;
}

//----------------------------------------------------------------//
void VEXOShader::LogInfo ( uint32_t object, bool isProgram ) {

	int length = 0;
	if ( isProgram ) {
		tqglGetProgramiv ( object, TQGL_PROGRAM_INFO_LOG_LENGTH, &length );
	}
	else {
		tqglGetShaderiv ( object, TQGL_SHADER_INFO_LOG_LENGTH, &length );
	}
	// GL's length counts the terminator, so 1 means an empty log and 0 means none.
	if ( length < 2 ) return;

	STLString log;
	// The string is given room for the terminator GL writes; c_str () then ends the logged text
	// there.
	log.resize (( size_t )length );
	if ( isProgram ) {
		tqglGetProgramInfoLog ( object, length, nullptr, &log [ 0 ]);
	}
	else {
		tqglGetShaderInfoLog ( object, length, nullptr, &log [ 0 ]);
	}
	VEXOLog ( nullptr, VEXOShader_ShaderInfoLog_S, log.c_str ());
}

//----------------------------------------------------------------//
void VEXOShader::OnBind () {

	// The program must be in use before the loop, because each uniform's Bind writes to the
	// current program. Uniforms that have not changed cost no GL call.
	tqglUseProgram ( this->mProgram );
	for ( uint32_t i = 0; i < this->mUniforms.Size (); ++i ) {
		this->mUniforms [ i ].Bind ();
	}
}

//----------------------------------------------------------------//
void VEXOShader::OnClear () {

	this->mVertexSource.clear ();
	this->mFragmentSource.clear ();
	this->mAttributeMap.clear ();
	this->mUniforms.Clear ();
	// With the uniforms gone this sets both summary flags to false.
	this->ScanUniformTypes ();
}

//----------------------------------------------------------------//
// A failure clears the shader: it ends in the error state with its sources
// gone, and scripts make a new one.
void VEXOShader::OnCreate () {

	// A stage that fails ends the build, so each failure is reported once.
	this->mVertexShader = CompileShader ( TQGL_VERTEX_SHADER, this->mVertexSource );
	this->mFragmentShader = this->mVertexShader ? CompileShader ( TQGL_FRAGMENT_SHADER, this->mFragmentSource ) : 0;
	this->mProgram = this->mFragmentShader ? tqglCreateProgram () : 0;

	if ( !( this->mProgram && this->mVertexShader && this->mFragmentShader )) {
		this->Clear ();
		return;
	}

	tqglAttachShader ( this->mProgram, this->mVertexShader );
	tqglAttachShader ( this->mProgram, this->mFragmentShader );
	for ( const auto& binding : this->mAttributeMap ) {
		// Attribute locations take effect only at a link, so they are bound before
		// tqglLinkProgram.
		tqglBindAttribLocation ( this->mProgram, binding.first, binding.second.c_str ());
	}
	tqglLinkProgram ( this->mProgram );

	int status = 0;
	tqglGetProgramiv ( this->mProgram, TQGL_PROGRAM_LINK_STATUS, &status );
	if ( status == 0 ) {
		LogInfo ( this->mProgram, true );
		this->Clear ();
		return;
	}

	for ( uint32_t i = 0; i < this->mUniforms.Size (); ++i ) {
		VEXOShaderUniform& uniform = this->mUniforms [ i ];
		if ( uniform.mType != VEXOShaderUniform::UNIFORM_NONE ) {
			// A fresh link can move locations, and a new program's uniforms start at zero, so each
			// location is fetched again and each retained value marked for sending. A name the
			// program does not use gives -1, which GL ignores in uniform calls.
			uniform.mLocation = tqglGetUniformLocation ( this->mProgram, uniform.mName.c_str ());
			uniform.mIsDirty = true;
		}
	}

	// GL keeps a deleted shader alive while it is attached to a program, so the linked program
	// still works. Zeroing the two fields stops OnDestroy from handing the same shaders over a
	// second time.
	tqglDeleteShader ( this->mVertexShader );
	tqglDeleteShader ( this->mFragmentShader );
	this->mVertexShader = 0;
	this->mFragmentShader = 0;
}

//----------------------------------------------------------------//
void VEXOShader::OnDestroy () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	if ( this->mVertexShader ) {
		// GL objects are handed to the device instead of being deleted on the spot. Shader stages
		// are present here only when a build stopped before its end, as OnCreate zeroes both on
		// success.
		device->PushDeleter ( VEXOGfxDeleter::DELETE_SHADER, this->mVertexShader );
	}
	if ( this->mFragmentShader ) {
		device->PushDeleter ( VEXOGfxDeleter::DELETE_SHADER, this->mFragmentShader );
	}
	if ( this->mProgram ) {
		device->PushDeleter ( VEXOGfxDeleter::DELETE_PROGRAM, this->mProgram );
	}
	// Forgets the IDs just handed over, so a second destroy has nothing to pass on.
	this->OnInvalidate ();
}

//----------------------------------------------------------------//
void VEXOShader::OnInvalidate () {

	// Only drops the IDs and makes no GL call. The sources, attribute names and uniform values
	// stay in memory, which is what OnCreate builds from.
	this->mProgram = 0;
	this->mVertexShader = 0;
	this->mFragmentShader = 0;
}

//----------------------------------------------------------------//
bool VEXOShader::ReserveUniforms ( uint32_t count ) {

	// On failure the flags are left alone; on success they must follow the new table.
	if ( !this->mUniforms.TryInit ( count )) return false;
	this->ScanUniformTypes ();
	return true;
}

//----------------------------------------------------------------//
void VEXOShader::ScanUniformTypes () {

	// Both flags are rebuilt from nothing, since a single cleared or redeclared uniform cannot
	// tell whether another of its kind remains. Every change to a uniform's type or to the table
	// must therefore be followed by this scan.
	this->mHasPenColorUniform = false;
	this->mHasTransformUniform = false;
	for ( uint32_t i = 0; i < this->mUniforms.Size (); ++i ) {
		switch ( this->mUniforms [ i ].mType ) {
			case VEXOShaderUniform::UNIFORM_PEN_COLOR:
				this->mHasPenColorUniform = true;
				break;
			case VEXOShaderUniform::UNIFORM_VIEW_PROJ:
			case VEXOShaderUniform::UNIFORM_WORLD:
			case VEXOShaderUniform::UNIFORM_WORLD_VIEW_PROJ:
			case VEXOShaderUniform::UNIFORM_WORLD_VIEW:
				this->mHasTransformUniform = true;
				break;
			default:
				break;
		}
	}
}

//----------------------------------------------------------------//
void VEXOShader::SetSource ( const char* vertexSource, const char* fragmentSource ) {

	// Both sources are needed; if either is null the shader keeps everything it had.
	if ( !( vertexSource && fragmentSource )) return;
	// The pass-through flag and the white variant are reset here and in SetVertexAttribute, so
	// code that sets either must do it after those calls.
	this->mPassThrough = false;
	this->SetWhiteVariant ( nullptr );
	this->mVertexSource = vertexSource;
	this->mFragmentSource = fragmentSource;
	// Load comes last because the build reads the two source strings stored above.
	this->Load ();
}

//----------------------------------------------------------------//
void VEXOShader::SetVertexAttribute ( uint32_t location, const char* name ) {

	this->mPassThrough = false;
	this->SetWhiteVariant ( nullptr );
	// A second name for the same location replaces the first. The map is read only in OnCreate, so
	// a program that is already linked keeps its bindings.
	this->mAttributeMap [ location ] = name ? name : "";
}

//----------------------------------------------------------------//
void VEXOShader::SetWhiteVariant ( VEXOShader* variant ) {

	VEXOReassign ( this->mWhiteVariant, variant );
}

//----------------------------------------------------------------//
void VEXOShader::LoadPenColor ( float r, float g, float b, float a ) {

	const float color [ COLOR_SIZE ] = { r, g, b, a };
	for ( uint32_t i = 0; i < this->mUniforms.Size (); ++i ) {
		VEXOShaderUniform& uniform = this->mUniforms [ i ];
		if ( uniform.mType == VEXOShaderUniform::UNIFORM_PEN_COLOR ) {
			uniform.SetValue ( color, COLOR_SIZE );
			// Sends at once instead of waiting for OnBind, so this shader's program must already
			// be in use. A repeated colour leaves the uniform clean and makes no GL call.
			uniform.Bind ();
		}
	}
}

//----------------------------------------------------------------//
void VEXOShader::LoadTransforms ( const TQMetaMatrix4x4 < float >& world, const TQMetaMatrix4x4 < float >& view, const TQMetaMatrix4x4 < float >& proj ) {

	for ( uint32_t i = 0; i < this->mUniforms.Size (); ++i ) {
		VEXOShaderUniform& uniform = this->mUniforms [ i ];
		// Each uniform gets its product worked out afresh, with the operands in the order world,
		// view, projection; SetValue then turns the result into GL's layout.
		TQMetaMatrix4x4 < float > mtx;

		switch ( uniform.mType ) {
			case VEXOShaderUniform::UNIFORM_VIEW_PROJ:
				mtx.Multiply ( view, proj );
				break;
			case VEXOShaderUniform::UNIFORM_WORLD:
				mtx = world;
				break;
			case VEXOShaderUniform::UNIFORM_WORLD_VIEW_PROJ: {
				TQMetaMatrix4x4 < float > worldView;
				worldView.Multiply ( world, view );
				mtx.Multiply ( worldView, proj );
				break;
			}
			case VEXOShaderUniform::UNIFORM_WORLD_VIEW:
				mtx.Multiply ( world, view );
				break;
			default:
				// Goes on to the next uniform in the loop, skipping the upload below, so colours,
				// numbers and samplers never receive this unset matrix.
				continue;
		}
		uniform.SetValue ( mtx );
		uniform.Bind ();
	}
}

//----------------------------------------------------------------//
VEXOShader::VEXOShader () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
// A shader can go while it is the device's (a script drops the prop that
// held it during a draw); the device must not reach it afterwards.
VEXOShader::~VEXOShader () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	// The device may already be gone when the last shaders are destroyed.
	if ( device ) {
		device->ForgetShader ( *this );
	}
	this->SetWhiteVariant ( nullptr );
	// Cleared here rather than left to the base destructor, because by then virtual calls no
	// longer reach this class's OnDestroy and OnClear.
	this->Clear ();
}
