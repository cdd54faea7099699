// VEXOShader: a GLSL program built from a vertex and a fragment source, with
// numbered vertex-attribute bindings and a table of typed uniforms. It is a
// graphics resource, so it is compiled and linked at its first bind and again
// after the context is renewed, and a node, so that uniform n (from 1) can be
// driven as attribute n. The device feeds its current shader the pen colour
// and the vertex transforms.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/STLString.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "gfx/device/VEXOGfxResource.h"
#include "sim/VEXONode.h"

#include <map>

//================================================================//
// VEXOShaderUniform
//================================================================//
class VEXOShaderUniform {
public:

	enum {
		UNIFORM_NONE,
		UNIFORM_COLOR,
		UNIFORM_FLOAT,
		UNIFORM_INT,
		UNIFORM_PEN_COLOR,
		UNIFORM_SAMPLER,
		UNIFORM_TRANSFORM,
		UNIFORM_VIEW_PROJ,
		UNIFORM_WORLD,
		UNIFORM_WORLD_VIEW_PROJ,
		UNIFORM_WORLD_VIEW,
	};

	STLString		mName;
	int				mLocation = 0;
	uint32_t		mType = UNIFORM_NONE;
	bool			mIsDirty = false;
	TQLeanArray < float > mBuffer;
	union {
		float		mFloat;
		int			mInt;
	};

	//----------------------------------------------------------------//
					VEXOShaderUniform	() : mInt ( 0 ) {}

	void			Bind				();
	void			Clear				();
	bool			IsMatrix			() const { return this->mType >= UNIFORM_TRANSFORM; }
	// Each setter marks the uniform dirty only when the value changes.
	void			SetType				( uint32_t type );
	void			SetValue			( float value );
	void			SetValue			( int value );
	void			SetValue			( const float* values, uint32_t count );
	// Stored transposed, as the shaders multiply position by the matrix.
	void			SetValue			( const TQMetaMatrix4x4 < float >& mtx );
	void			SetValue			( const TQMetaAffine3D < float >& affine );
};

//================================================================//
// VEXOShader
//================================================================//
class VEXOShader : public VEXOGfxResource, public virtual VEXONode {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOShader			();
					~VEXOShader			() override;

	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	void			ClearUniform		( uint32_t index );
	void			DeclareUniform		( uint32_t index, const char* name, uint32_t type );
	void			DeclareUniformFloat	( uint32_t index, const char* name, float value );
	void			DeclareUniformInt	( uint32_t index, const char* name, uint32_t type, int value );
	uint32_t		GetProgram			() const { return this->mProgram; }
	// The built-in shader that draws the same pixels as this one when every
	// vertex is opaque white, with no colour to interpolate; null when there
	// is none. Held while set; a new source or attribute binding ends it,
	// as it ends the pass-through.
	VEXOShader*		GetWhiteVariant		() const { return this->mWhiteVariant; }
	// True for a built-in shader whose vertex stage hands GL each position as
	// the device wrote it; a new source or attribute binding ends that.
	bool			IsPassThrough		() const { return this->mPassThrough; }
	void			MarkPassThrough		() { this->mPassThrough = true; }
	bool			LoadGfxState		( VEXOGfxDevice& device ) override;
	// False, with the uniforms left as they were, when the storage cannot be had.
	bool			ReserveUniforms		( uint32_t count );
	void			SetSource			( const char* vertexSource, const char* fragmentSource );
	void			SetVertexAttribute	( uint32_t location, const char* name );
	void			SetWhiteVariant		( VEXOShader* variant );
	// Upload at once what changed: only the device's current shader, whose
	// program is in use, is given these. They come with every prop drawn,
	// so a shader with no such uniform returns at once.
	void			UpdatePenColor		( float r, float g, float b, float a ) {
		if ( this->mHasPenColorUniform ) this->LoadPenColor ( r, g, b, a );
	}
	void			UpdateTransforms	( const TQMetaMatrix4x4 < float >& world, const TQMetaMatrix4x4 < float >& view, const TQMetaMatrix4x4 < float >& proj ) {
		if ( this->mHasTransformUniform ) this->LoadTransforms ( world, view, proj );
	}

protected:
	bool			IsRenewable			() override { return true; }
	bool			IsValid				() override { return this->mProgram != 0; }
	void			OnBind				() override;
	void			OnClear				() override;
	void			OnCreate			() override;
	void			OnDestroy			() override;
	void			OnInvalidate		() override;
	void			OnLoad				() override {}

private:
	// A compiled shader object, or 0 with the compiler's log logged.
	static uint32_t	CompileShader		( uint32_t type, const STLString& source );
	// Logs a compiler's or linker's info log when there is one.
	static void		LogInfo				( uint32_t object, bool isProgram );
	void			LoadPenColor		( float r, float g, float b, float a );
	void			LoadTransforms		( const TQMetaMatrix4x4 < float >& world, const TQMetaMatrix4x4 < float >& view, const TQMetaMatrix4x4 < float >& proj );
	// After any change to the uniforms' types.
	void			ScanUniformTypes	();

	STLString		mVertexSource;
	STLString		mFragmentSource;
	uint32_t		mProgram = 0;
	uint32_t		mVertexShader = 0;
	uint32_t		mFragmentShader = 0;
	bool			mPassThrough = false;
	VEXOShader*		mWhiteVariant = nullptr;
	bool			mHasPenColorUniform = false;
	bool			mHasTransformUniform = false;
	std::map < uint32_t, STLString > mAttributeMap;
	TQLeanArray < VEXOShaderUniform > mUniforms;
};
