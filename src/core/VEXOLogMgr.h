// VEXOLogMgr: the context's logger. Engine code reports problems by message
// id through VEXOLog; with a Lua state at hand the report carries the Lua
// stack trace. Scripts reach it as the singleton class "VEXOLogMgr" to set
// the level, redirect the output and register their own messages.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"

#include <cstdarg>
#include <cstdio>
#include <map>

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
// Created with the built-in messages 0 to 26 already registered.
class VEXOLogMgr : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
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

	// A count a script asks for, no more than most: a larger one is logged
	// as messageID (a warning taking the count, then most) and capped.
	static uint32_t	CapCount				( uint32_t count, uint32_t most, uint32_t messageID, lua_State* L );
	static bool		CheckFileExists			( const char* fileName, lua_State* L );
	static bool		CheckIndex				( uint32_t idx, uint32_t size, lua_State* L );
	void			CloseFile				();
	FILE*			GetFile					() const { return this->mFile; }
	bool			IsFileOpened			() const { return this->mFileOpened; }
	uint32_t		GetLogLevel				() const { return this->mLevel; }
	// Appends the line of message id with its arguments, as LogVar prints
	// it; false, and nothing appended, when the level or a removal hides it.
	bool			Format					( STLString& lines, uint32_t id, ... ) const;
	bool			FormatVar				( STLString& lines, uint32_t id, va_list args ) const;
	const VEXOLogMessage* GetMessage		( uint32_t id ) const;
	void			LogVar					( lua_State* L, uint32_t id, va_list args );
	// Prints formatted lines as one report: with L, between the separator and
	// the Lua stack trace from level.
	void			PrintReport				( lua_State* L, int level, const STLString& lines );
	// False, and the log stays where it was, when the file cannot be opened.
	bool			OpenFile				( const char* path );
	void			Print					( const char* format, ... ) __attribute__ (( format ( printf, 2, 3 )));
	void			PrintVar				( const char* format, va_list args );
	// For engine code: the format is trusted, and it fixes the arguments that
	// scripts' replacements for this id must keep to. An empty format removes
	// the id. Each layer sets its own ids, so an id the engine registered
	// with another format is refused, and the refusal printed: false then.
	bool			RegisterLogMessage		( uint32_t id, uint32_t level, const char* format );
	// For scripts: a format for an id the engine sends is accepted only when
	// it reads the arguments the engine passes ("%n" never); for any other id
	// the text is printed literally. False when refused.
	bool			RegisterScriptMessage	( uint32_t id, uint32_t level, const char* format );
	void			SetLogLevel				( uint32_t level ) { this->mLevel = level; }

private:
	std::map < uint32_t, VEXOLogMessage >	mMessages;
	// What the engine registered for each id it sends: its format, and the
	// arguments it passes, one class letter per conversion; kept when a
	// script removes the message.
	struct EngineMessage {
		STLString	mFormat;
		STLString	mArgClasses;
	};
	std::map < uint32_t, EngineMessage >	mEngineMessages;
	uint32_t		mLevel = LOG_STATUS;
	FILE*			mFile = stdout;
	bool			mFileOpened = false;
};
