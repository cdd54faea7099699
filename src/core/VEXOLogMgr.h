// VEXOLogMgr: the context's logger. Engine code reports problems by message
// id through VEXOLog; with a Lua state at hand the report carries the Lua
// stack trace. Scripts reach it as the singleton class "VEXOLogMgr" to set
// the level, redirect the output and register their own messages.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaSingletonClass.h"

#include <cstdarg>
#include <cstdio>
#include <map>

// The built-in messages; the suffix names the arguments each one takes
// (D integer, S string, F floating point, P pointer).
enum {
	VEXO_BadCast_DS							= 0,
	VEXO_FileNotFound_S						= 1,
	VEXO_FileOpenError_S					= 2,
	VEXO_FunctionDeprecated_S				= 3,
	VEXO_IndexNoReserved					= 4,
	VEXO_IndexOutOfRange_DDD				= 5,
	VEXO_NewIsUnsupported					= 6,
	VEXO_ParamTypeMismatch					= 7,
	VEXO_ParamTypeMismatch_DSS				= 8,
	VEXOAction_Profile_PSFF					= 9,
	VEXOBox2DBody_InvalidVertexCount_D		= 10,
	VEXOBox2DBody_MissingInstance			= 11,
	VEXOBox2DFixture_MissingInstance		= 12,
	VEXOBox2DJoint_MissingInstance			= 13,
	VEXOBox2DWorld_IsLocked					= 14,
	VEXOGfxDevice_OpenGLError_S				= 15,
	VEXOGfxResource_MissingDevice			= 16,
	VEXONode_AttributeNotFound				= 17,
	VEXOShader_ShaderInfoLog_S				= 18,
	VEXOTexture_MemoryUse_SDFS				= 19,
	VEXOTexture_NoFramebuffer				= 20,
	VEXOTexture_NonPowerOfTwo_SDD			= 21,
	// What was being read or written, then what is wrong with it.
	VEXO_ParserError_SS						= 22,
};

//================================================================//
// VEXOLogMessage
//================================================================//
struct VEXOLogMessage {
	uint32_t		mLevel = 0;
	STLString		mFormat;
	// Printed as it stands, never as a format: a script's text for an id
	// the engine never sends.
	bool			mLiteral = false;
};

//================================================================//
// VEXOLogMgr
//================================================================//
// Created with the built-in messages 0 to 22 already registered.
class VEXOLogMgr : public virtual VEXOLuaObject {
public:

	enum {
		LOG_NONE		= 0,
		LOG_ERROR		= 1,
		LOG_WARNING		= 2,
		LOG_STATUS		= 3,
	};

	//----------------------------------------------------------------//
					VEXOLogMgr				();
					~VEXOLogMgr				() override;

	static bool		CheckFileExists			( const char* fileName, lua_State* L );
	static bool		CheckIndex				( uint32_t idx, uint32_t size, lua_State* L );
	void			CloseFile				();
	FILE*			GetFile					() const { return this->mFile; }
	uint32_t		GetLogLevel				() const { return this->mLevel; }
	const VEXOLogMessage* GetMessage		( uint32_t id ) const;
	bool			IsTypeChecking			() const { return this->mTypeCheckLuaParams; }
	void			LogVar					( lua_State* L, uint32_t id, va_list args );
	// False, and the log stays where it was, when the file cannot be opened.
	bool			OpenFile				( const char* path );
	void			Print					( const char* format, ... ) __attribute__ (( format ( printf, 2, 3 )));
	void			PrintVar				( const char* format, va_list args );
	// For engine code: the format is trusted, and it fixes the arguments that
	// scripts' replacements for this id must keep to. An empty format removes the id.
	void			RegisterLogMessage		( uint32_t id, uint32_t level, const char* format );
	// For scripts: a format for an id the engine sends is accepted only when
	// it reads the arguments the engine passes ("%n" never); for any other id
	// the text is printed literally. False when refused.
	bool			RegisterScriptMessage	( uint32_t id, uint32_t level, const char* format );
	void			SetLogLevel				( uint32_t level ) { this->mLevel = level; }
	void			SetTypeCheckLuaParams	( bool check ) { this->mTypeCheckLuaParams = check; }

	// The first step of every Lua method of TYPE: checks the arguments
	// against the signature (unless type checking is off) and fetches self.
	template < typename TYPE >
	static TYPE*	LuaSetup				( VEXOLuaState& state, const char* signature );
	// The same for class functions, which have no self.
	static bool		LuaSetupStatic			( VEXOLuaState& state, const char* signature );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass				() override { return AffirmGlobal < VEXOLuaSingletonClass < VEXOLogMgr > >(); }
	void			RegisterLuaClass		( VEXOLuaState& state ) override;
	const char*		TypeName				() const override { return "VEXOLogMgr"; }

private:
	std::map < uint32_t, VEXOLogMessage >	mMessages;
	// The arguments the engine passes with each id it sends, one class
	// letter per conversion; kept when a script removes the message.
	std::map < uint32_t, STLString >		mArgClasses;
	uint32_t		mLevel = LOG_STATUS;
	FILE*			mFile = stdout;
	bool			mFileOpened = false;
	bool			mTypeCheckLuaParams = true;

	static int		_closeFile				( lua_State* L );
	static int		_isDebugBuild			( lua_State* L );
	static int		_log					( lua_State* L );
	static int		_openFile				( lua_State* L );
	static int		_registerLogMessage		( lua_State* L );
	static int		_setLogLevel			( lua_State* L );
	static int		_setTypeCheckLuaParams	( lua_State* L );
};

//----------------------------------------------------------------//
inline bool VEXOLogMgr::LuaSetupStatic ( VEXOLuaState& state, const char* signature ) {
	VEXOLogMgr* logMgr = GetGlobal < VEXOLogMgr >();
	if ( logMgr && !logMgr->mTypeCheckLuaParams ) return true;
	return state.CheckParams ( 1, signature, true );
}

//----------------------------------------------------------------//
template < typename TYPE >
TYPE* VEXOLogMgr::LuaSetup ( VEXOLuaState& state, const char* signature ) {
	if ( !VEXOLogMgr::LuaSetupStatic ( state, signature )) return nullptr;
	return state.GetLuaObject < TYPE >( 1, true );
}

// Reports a message through the current context's log manager, with the
// Lua stack trace when L is given.
void	VEXOLog							( lua_State* L, uint32_t id, ... );
// Prints to the log file as it stands: no level, no newline added.
void	VEXOPrint						( const char* format, ... ) __attribute__ (( format ( printf, 1, 2 )));
// Registered as "new" by classes whose instances only the engine creates.
int		VEXOAlertNewIsUnsupported		( lua_State* L );

// The head of every Lua method: wraps L as 'state', fetches 'self' and
// returns no results when the arguments do not fit the signature.
#define VEXO_LUA_SETUP(type, signature) \
	VEXOLuaState state ( L ); \
	type* self = VEXOLogMgr::LuaSetup < type >( state, signature ); \
	if ( !self ) return 0;

// The same for class functions, which have no self.
#define VEXO_LUA_SETUP_STATIC(signature) \
	VEXOLuaState state ( L ); \
	if ( !VEXOLogMgr::LuaSetupStatic ( state, signature )) return 0;
