// VEXOLogMgr: the message table, formatting, the log file and the Lua class.
#include "core/VEXOLogMgr.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRuntime.h"
#include "foundation/TQAtomicFileWriter.h"
#include "foundation/TQFileSys.h"

#include <cstring>

namespace {

// Keeps messages by id and turns an id with its arguments into a line on the current output,
// stdout or a file it opened. VEXOLog finds the context's manager and passes its arguments to
// LogVar; FormatVar decides by level whether there is a line, and PrintReport writes it, with a
// stack trace when a Lua state is given. One map holds the texts printed now, which scripts may
// replace or remove; the other holds what the engine registered, against which scripts' formats
// are checked. The constructor fills both from the built-in table. Print and PrintVar bypass ids
// and levels.
const char* const SEPARATOR = "----------------------------------------------------------------\n";

// One row feeds two readers: the constructor registers its id, level and format, and
// AddToClassTable publishes the id under mConstant.
struct BuiltInMessage {
	uint32_t		mID;
	const char*		mConstant;	// the Lua constant; null when scripts get none
	uint32_t		mLevel;
	// Also fixes the arguments that calls of VEXOLog with this id pass, so a changed conversion
	// here means changing those calls too.
	const char*		mFormat;
};

// Row order carries no meaning, as both readers go by mID. Each id needs one format: a second row
// with the same id and another text would be refused by RegisterLogMessage, and the first would
// stand.
const BuiltInMessage BUILT_IN_MESSAGES [] = {
	{ VEXO_BadCast_DS,						"VEXO_BadCast_DS",						VEXOLogMgr::LOG_ERROR,		"Bad cast at position %d: unexpected '%s', expected a '%s'" },
	{ VEXO_FileNotFound_S,					"VEXO_FileNotFound_S",					VEXOLogMgr::LOG_ERROR,		"File not found: %s" },
	{ VEXO_FileOpenError_S,					nullptr,								VEXOLogMgr::LOG_ERROR,		"Couldn't open file: '%s'" },
	{ VEXO_FunctionDeprecated_S,			"VEXO_FunctionDeprecated_S",			VEXOLogMgr::LOG_WARNING,	"WARNING: Function '%s' has been deprecated." },
	{ VEXO_IndexNoReserved,					"VEXO_IndexNoReserved",					VEXOLogMgr::LOG_ERROR,		"Nothing reserved" },
	{ VEXO_IndexOutOfRange_DDD,				"VEXO_IndexOutOfRange_DDD",				VEXOLogMgr::LOG_ERROR,		"Index %d is out of acceptable range [%d, %d]" },
	{ VEXO_NewIsUnsupported,				"VEXO_NewIsUnsupported",				VEXOLogMgr::LOG_ERROR,		"Method 'new' is unsupported. Instances of this class are created by the engine or through another interface." },
	{ VEXO_ParamTypeMismatch,				"VEXO_ParamTypeMismatch",				VEXOLogMgr::LOG_ERROR,		"Param type mismatch: check function call" },
	{ VEXO_ParamTypeMismatch_DSS,			"VEXO_ParamTypeMismatch_DSS",			VEXOLogMgr::LOG_ERROR,		"Param type mismatch at position %d: expected a '%s' but got a '%s'" },
	{ VEXOAction_Profile_PSFF,				"VEXOAction_Profile_PSFF",				VEXOLogMgr::LOG_STATUS,		"VEXOAction::Update(%p: %s [%s]) step %.2f ms took %.2f ms" },
	{ VEXOBox2DBody_InvalidVertexCount_D,	"VEXOBox2DBody_InvalidVertexCount_D",	VEXOLogMgr::LOG_ERROR,		"BOX2D ERROR: Vertex count %d is invalid (less than 3 or greater than max)" },
	{ VEXOBox2DBody_MissingInstance,		"VEXOBox2DBody_MissingInstance",		VEXOLogMgr::LOG_ERROR,		"BOX2D ERROR: Attempt to access missing Box2D body instance" },
	{ VEXOBox2DFixture_MissingInstance,		"VEXOBox2DFixture_MissingInstance",		VEXOLogMgr::LOG_ERROR,		"BOX2D ERROR: Attempt to access missing Box2D fixture instance" },
	{ VEXOBox2DJoint_MissingInstance,		"VEXOBox2DJoint_MissingInstance",		VEXOLogMgr::LOG_ERROR,		"BOX2D ERROR: Attempt to access missing Box2D joint instance" },
	{ VEXOBox2DWorld_IsLocked,				"VEXOBox2DWorld_IsLocked",				VEXOLogMgr::LOG_ERROR,		"BOX2D ERROR: Attempt to perform illegal operation during collision update" },
	{ VEXOGfxDevice_OpenGLError_S,			"VEXOGfxDevice_OpenGLError_S",			VEXOLogMgr::LOG_ERROR,		"OPENGL ERROR: %s" },
	{ VEXOGfxResource_MissingDevice,		"VEXOGfxResource_MissingDevice",		VEXOLogMgr::LOG_ERROR,		"Unable to bind graphics resource - missing graphics device" },
	{ VEXONode_AttributeNotFound,			"VEXONode_AttributeNotFound",			VEXOLogMgr::LOG_ERROR,		"No such attribute" },
	{ VEXOShader_ShaderInfoLog_S,			"VEXOShader_ShaderInfoLog_S",			VEXOLogMgr::LOG_ERROR,		"%s" },
	{ VEXOTexture_MemoryUse_SDFS,			"VEXOTexture_MemoryUse_SDFS",			VEXOLogMgr::LOG_STATUS,		"TEXTURE: '%s' %10lu = %6.2fMB < %s" },
	{ VEXOTexture_NoFramebuffer,			"VEXOTexture_NoFramebuffer",			VEXOLogMgr::LOG_ERROR,		"TEXTURE: OpenGL framebuffer object is unsupported on this device" },
	// Said at status level: the GL this engine runs on draws, wraps and
	// mipmaps such textures as it does any other.
	{ VEXOTexture_NonPowerOfTwo_SDD,		"VEXOTexture_NonPowerOfTwo_SDD",		VEXOLogMgr::LOG_STATUS,		"TEXTURE: '%s' is not a power of two (w:%d, h:%d); it draws as it is" },
	{ VEXOImage_LoadError_S,				"VEXOImage_LoadError_S",				VEXOLogMgr::LOG_ERROR,		"IMAGE: couldn't load image: %s" },
	{ VEXOImage_WriteError_S,				"VEXOImage_WriteError_S",				VEXOLogMgr::LOG_ERROR,		"IMAGE: couldn't write PNG: %s" },
	{ VEXOGfxDevice_NoVertexFormat,			"VEXOGfxDevice_NoVertexFormat",			VEXOLogMgr::LOG_ERROR,		"GFX: a primitive was begun with no vertex format bound; it is not drawn" },
	{ VEXOGfxDevice_BatchOverflow_D,		"VEXOGfxDevice_BatchOverflow_D",		VEXOLogMgr::LOG_ERROR,		"GFX: a primitive outgrew the %d-byte vertex batch; only the vertices that fit are drawn" },
	{ VEXO_ParserError_SS,					nullptr,								VEXOLogMgr::LOG_ERROR,		"%s: %s" },
	{ VEXOScissorRect_ParentLoop,			"VEXOScissorRect_ParentLoop",			VEXOLogMgr::LOG_ERROR,		"SCISSOR: a scissor rect cannot clip itself; the parent is left as it was" },
	{ VEXO_ReserveRefused_F,				"VEXO_ReserveRefused_F",				VEXOLogMgr::LOG_ERROR,		"Cannot reserve %g elements; nothing was changed" },
	{ VEXODraw_TooManyVertices_DD,			"VEXODraw_TooManyVertices_DD",			VEXOLogMgr::LOG_WARNING,	"DRAW: %llu vertices in one primitive; only the first %d are drawn" },
	{ VEXOParticleSystem_RegisterCap_DD,	"VEXOParticleSystem_RegisterCap_DD",	VEXOLogMgr::LOG_ERROR,		"PARTICLES: %d extra registers asked for a particle; %d are reserved, the most a script can address" },
	{ VEXODeck_DeckLoop,					"VEXODeck_DeckLoop",					VEXOLogMgr::LOG_ERROR,		"DECK: a deck cannot draw or measure itself through the decks it names; the deck is left as it was" },
	{ VEXOLayer_PartitionLoop,				"VEXOLayer_PartitionLoop",				VEXOLogMgr::LOG_ERROR,		"LAYER: a layer cannot draw itself through the partitions of the layers it draws; nothing was changed" },
	{ VEXOBox2DWorld_InvalidUnitsToMeters_F,	"VEXOBox2DWorld_InvalidUnitsToMeters_F",	VEXOLogMgr::LOG_ERROR,	"BOX2D ERROR: Units-to-meters factor %g is invalid (it must be from 1e-06 to 1e+06); the factor is unchanged" },
	{ VEXOBox2DWorld_InvalidJoint_S,		"VEXOBox2DWorld_InvalidJoint_S",		VEXOLogMgr::LOG_ERROR,	"BOX2D ERROR: No joint was made: %s" },
	{ VEXOBox2DJoint_InvalidLimits_FF,		"VEXOBox2DJoint_InvalidLimits_FF",		VEXOLogMgr::LOG_ERROR,	"BOX2D ERROR: Joint limits %g to %g are invalid (the lower limit is above the upper); the limits are unchanged" },
	{ VEXOSpineSkeletonData_InUse,			"VEXOSpineSkeletonData_InUse",			VEXOLogMgr::LOG_ERROR,		"SKELETON: skeleton data cannot be loaded again while skeletons use it or while it loads; it is left as it was" },
	{ VEXOSpineSkeleton_UnknownAnimation_S,	"VEXOSpineSkeleton_UnknownAnimation_S",	VEXOLogMgr::LOG_ERROR,		"SKELETON: the skeleton has no animation named '%s'; nothing was changed" },
	{ VEXO_ParamNotFinite_DF,				nullptr,								VEXOLogMgr::LOG_ERROR,		"Param at position %d is %g, not a finite number a float can hold; nothing was done" },
	{ VEXOBox2D_InvalidValue_SFS,			nullptr,								VEXOLogMgr::LOG_ERROR,		"BOX2D ERROR: %s %g is invalid (%s); nothing was changed" },
	{ VEXOBox2DWorld_IterationsCapped_FD,	nullptr,								VEXOLogMgr::LOG_WARNING,	"BOX2D WARNING: %g iterations a step asked for; the world runs %d" },
	{ VEXOKwobSystem_SampleRateClamped_FD,	nullptr,								VEXOLogMgr::LOG_WARNING,	"SOUND: the output cannot run at a sample rate of %g Hz; it runs at %u Hz" },
	// The trailing space is the text scripts have always seen.
	{ VEXOSpineSkeleton_NotInitialized,		nullptr,								VEXOLogMgr::LOG_ERROR,		"VEXOSpineSkeleton not initialized " },
	{ VEXO_ParamTypeMismatchForm_SSS,		nullptr,								VEXOLogMgr::LOG_ERROR,		"%s: position 1 is self, a %s%s" },
	{ VEXOFileSystem_CopyRefused_SSS,		nullptr,								VEXOLogMgr::LOG_ERROR,		"FILE SYSTEM: '%s' was not copied to '%s': %s; nothing was changed" },
	{ VEXOParticleSystem_CountCapped_DD,	nullptr,								VEXOLogMgr::LOG_WARNING,	"PARTICLES: %u particles asked for at once; the system reserves %u, and no more are pushed" },
	{ VEXOGfxQuadListDeck2D_PairsCapped_DD,	nullptr,								VEXOLogMgr::LOG_WARNING,	"DECK: a list of %u pairs asked for; the deck reserves %u, the most a list takes" },
	{ VEXO_FileWriteError_SS,				nullptr,								VEXOLogMgr::LOG_ERROR,		"Couldn't write file '%s': %s" },
	{ VEXOFileSystem_CopyFailed_SSS,		nullptr,								VEXOLogMgr::LOG_ERROR,		"FILE SYSTEM: '%s' was not copied to '%s': %s; a file the copy would have replaced is left as it was" },
	{ VEXO_OutOfMemory_SS,					nullptr,								VEXOLogMgr::LOG_ERROR,		"OUT OF MEMORY: %s: the memory for %s could not be had" },
	{ VEXO_FileReadError_SS,				nullptr,								VEXOLogMgr::LOG_ERROR,		"Couldn't read file '%s': %s" },
	{ VEXO_FileOpenError_SS,				nullptr,								VEXOLogMgr::LOG_ERROR,		"Couldn't open file '%s': %s" },
	{ VEXO_FileWrittenInPlace_S,			nullptr,								VEXOLogMgr::LOG_WARNING,	"File '%s' was written in place, as its folder takes no new file: this save is not atomic" },
	{ VEXO_ParamNotCount_DFD,				nullptr,								VEXOLogMgr::LOG_ERROR,		"Param at position %d is %g, not a count from 0 to %d; nothing was done" },
	{ VEXO_ParamNotConstant_DSS,			nullptr,								VEXOLogMgr::LOG_ERROR,		"Param at position %d is %s, not %s; nothing was done" },
	{ VEXOGridSpace_NoCellForLoc_FFFF,		nullptr,								VEXOLogMgr::LOG_ERROR,		"GRID: no cell coordinate holds the location (%g, %g) on cells of %g x %g; no cell is answered" },
	{ VEXOLuaClass_ExtendRefused_SS,		nullptr,								VEXOLogMgr::LOG_ERROR,		"CLASS: no class was defined as '%s': %s" },
	{ VEXOGrid_TilesRefused_DDDD,			nullptr,								VEXOLogMgr::LOG_ERROR,		"GRID: %d x %d tiles are more than a grid holds (67108864 of them, 256 MB: 8192 x 8192); the grid keeps its %d x %d and its tiles" },
};

//----------------------------------------------------------------//
// Reduces a printf format to the way it reads its arguments, one letter per
// argument: 'i' int, 'l' long, 'd' double, 'D' long double, 's' string,
// 'p' pointer. False for what a script's format may never hold: "%n", a
// '*' width or precision, wide strings, or a conversion we do not know.
bool ReadArgClasses ( const char* format, STLString& classes ) {

	// On a false return, classes still holds the letters read up to the conversion that failed.
	classes.clear ();
	for ( const char* c = format; *c; ++c ) {

		if ( *c != '%' ) continue;
		// If the format ends right after the '%', c now stands on the terminator and the switch
		// below returns false before the loop can step past the end.
		++c;
		// "%%" prints a percent sign and reads no argument, so it adds no letter.
		if ( *c == '%' ) continue;

		while ( *c && strchr ( "-+ #0'", *c )) ++c;
		while ( *c >= '0' && *c <= '9' ) ++c;
		// A '*' takes an extra int from the arguments, which a single letter per conversion could
		// not show.
		if ( *c == '*' ) return false;
		if ( *c == '.' ) {
			++c;
			if ( *c == '*' ) return false;
			while ( *c >= '0' && *c <= '9' ) ++c;
		}

		int longs = 0;
		bool longDouble = false;
		bool isShort = false;
		// The test of *c comes first because strchr also finds the terminating zero, and the scan
		// would then run off the end of a truncated format.
		while ( *c && strchr ( "hlLqjzt", *c )) {
			if ( *c == 'l' ) longs++;
			else if ( *c == 'L' ) longDouble = true;
			else if ( *c == 'h' ) isShort = true;
			else longs = 2; // q, j, z and t are all 64-bit here
			++c;
		}

		switch ( *c ) {
			case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
				// "%hd" gives 'i' like "%d", since a short is promoted to int when passed through
				// "...". Signedness is not told apart either: "%u" may stand in for "%d".
				classes.push_back ( longs ? 'l' : 'i' );
				break;
			case 'c':
				if ( longs ) return false;
				// A char argument arrives as an int; "%lc" takes a wide character and was refused
				// above.
				classes.push_back ( 'i' );
				break;
			case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
				if ( isShort ) return false;
				// "%f" and "%lf" both give 'd': a float is promoted to double, and 'l' changes
				// nothing here.
				classes.push_back ( longDouble ? 'D' : 'd' );
				break;
			case 's':
				if ( longs || isShort ) return false;
				classes.push_back ( 's' );
				break;
			case 'p':
				classes.push_back ( 'p' );
				break;
			// A positional "%1$d" ends here as well: the 1 is skipped as a width and '$' is no
			// conversion.
			default:
				return false; // 'n', a truncated format or an unknown conversion
		}
	}
	// A format without conversions succeeds with no letters. "'%s' %10lu = %6.2fMB < %s" gives
	// "slds".
	return true;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOLogMgr, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOLogMgr.isDebugBuild ()
	static int _isDebugBuild ( lua_State* L ) {
		// A fixed false: no build setting or state is read.
		lua_pushboolean ( L, 0 );
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOLogMgr.log ( text ): written unchanged, never read as a format.
	static int _log ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "S" )

		size_t size;
		// The size comes along so that text with zero bytes inside is written whole. A value that
		// is neither string nor number gives null, and nothing is written.
		const char* text = lua_tolstring ( L, 1, &size );
		if ( text ) {
			// Goes to stdout whatever file is open, with no level check and no newline added.
			fwrite ( text, 1, size, stdout );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOLogMgr.openFile ( path )
	static int _openFile ( lua_State* L ) {
		VEXO_LUA_SETUP_SINGLETON ( VEXOLogMgr, "S" )

		self->OpenFile ( state.GetValue < const char* >( 1, nullptr ));
		// OpenFile's answer is not passed on: a script gets no result, whether or not the file was
		// opened.
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOLogMgr.registerLogMessage ( id [, format [, level ]] )
	static int _registerLogMessage ( lua_State* L ) {
		// Only the id is checked here; format and level may be left out.
		VEXO_LUA_SETUP_SINGLETON ( VEXOLogMgr, "N" )

		uint32_t id = state.GetValue < uint32_t >( 1, 0 );
		// Without a format the empty string is passed on, which removes the message:
		// registerLogMessage ( id ) silences that id.
		const char* format = state.GetValue < const char* >( 2, "" );
		uint32_t level = state.GetValue < uint32_t >( 3, LOG_STATUS );

		if ( !self->RegisterScriptMessage ( id, level, format )) {
			// Print asks for no level, so the refusal shows even while the log is set to LOG_NONE.
			self->Print ( "registerLogMessage: the format for message %u does not fit the arguments the engine passes with it; the message is unchanged\n", id );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOLogMgr.setLogLevel ( [ level ] ): nothing turns the log off; a
	// level that is none of the four is refused while the log still speaks.
	static int _setLogLevel ( lua_State* L ) {
		VEXO_LUA_SETUP_SINGLETON ( VEXOLogMgr, "" )

		uint32_t level = LOG_NONE;
		// LOG_STATUS + 1 is 4, one past the highest level. A level added after LOG_STATUS needs
		// this bound and the text beside it changed together.
		if ( VEXOLuaReadConstant ( state, 1, LOG_STATUS + 1, "LOG_NONE, LOG_ERROR, LOG_WARNING or LOG_STATUS (0 to 3)", level, LOG_NONE )) {
			self->SetLogLevel ( level );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOLogMgr.setTypeCheckLuaParams ( [ check ] )
	static int _setTypeCheckLuaParams ( lua_State* L ) {

		// There is no signature check here, so the switch can be reached whatever is passed.
		// Called with no argument it turns type checking off.
		VEXOLuaState state ( L );
		VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
		if ( runtime ) {
			runtime->SetTypeChecking ( state.GetValue < bool >( 1, false ));
		}
		return 0;
	}

	// Sorted by name, not by value: LOG_ERROR (1) stands before LOG_NONE (0). SetType's
	// static_assert stops the build on any other order.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( LOG_ERROR ),
		VEXO_CONST ( LOG_NONE ),
		VEXO_CONST ( LOG_STATUS ),
		VEXO_CONST ( LOG_WARNING ),
	};

	// A new row has to go in at its alphabetical place, or the same static_assert fails. closeFile
	// needs no handler, since CloseFile takes no arguments and returns nothing.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOLogMgr::CloseFile >( "closeFile" ),
		Handler ( "isDebugBuild", _isDebugBuild ),
		Handler ( "log", _log ),
		Handler ( "openFile", _openFile ),
		Handler ( "registerLogMessage", _registerLogMessage ),
		Handler ( "setLogLevel", _setLogLevel ),
		Handler ( "setTypeCheckLuaParams", _setTypeCheckLuaParams ),
	};

	//----------------------------------------------------------------//
	// The ids of the messages scripts may name, from the message table.
	static void AddToClassTable ( VEXOLuaState& state ) {
		// RegisterClassTable calls this after the constants and methods are in, so a message
		// constant sharing a name with one of them would replace it.
		for ( const BuiltInMessage& message : BUILT_IN_MESSAGES ) {
			// A null constant marks a message that is logged like the others but has no name in
			// the class table.
			if ( message.mConstant ) {
				state.SetField ( -1, message.mConstant, message.mID );
			}
		}
	}
};

//================================================================//
// VEXOLogMgr
//================================================================//

//----------------------------------------------------------------//
uint32_t VEXOLogMgr::CapCount ( uint32_t count, uint32_t most, uint32_t messageID, lua_State* L ) {

	// A count equal to most passes without a log line. With most at 64, a count of 100 is logged
	// as 100 and 64, and 64 is returned.
	if ( count <= most ) return count;
	// Both values go through "..." as uint32_t, so the message's format must read two 32-bit
	// integers, count first.
	VEXOLog ( L, messageID, count, most );
	return most;
}

//----------------------------------------------------------------//
bool VEXOLogMgr::CheckFileExists ( const char* fileName, lua_State* L ) {

	// A null name becomes the empty string, so the calls below are given a string in either case.
	if ( !fileName ) fileName = "";
	if ( TQFileSys::CheckFileExists ( fileName )) return true;
	// The report names the absolute path, which shows the folder a relative name was looked for
	// in.
	STLString path = TQFileSys::GetAbsoluteFilePath ( fileName );
	VEXOLog ( L, VEXO_FileNotFound_S, path.c_str ());
	return false;
}

//----------------------------------------------------------------//
// Reports the index and the valid range counted from 1, as scripts count.
bool VEXOLogMgr::CheckIndex ( uint32_t idx, uint32_t size, lua_State* L ) {

	// Tested first because an empty container has no valid range to report: it would read [1, 0].
	if ( size == 0 ) {
		VEXOLog ( L, VEXO_IndexNoReserved );
		return false;
	}
	if ( idx < size ) return true;
	// With size 5, idx 5 is reported as "Index 6 is out of acceptable range [1, 5]". An idx of
	// 4294967295, as a script's 0 becomes after subtracting 1, wraps back and is reported as 0.
	// The casts match the format's "%d".
	VEXOLog ( L, VEXO_IndexOutOfRange_DDD, ( int )( idx + 1 ), 1, ( int )size );
	return false;
}

//----------------------------------------------------------------//
void VEXOLogMgr::CloseFile () {

	// The flag tells a file this manager opened from stdout, so stdout is not closed here and a
	// second call does nothing.
	if ( this->mFileOpened ) {
		fclose ( this->mFile );
		// Puts back a usable stream at once, because the print methods use mFile without testing
		// it.
		this->mFile = stdout;
		this->mFileOpened = false;
	}
}

//----------------------------------------------------------------//
bool VEXOLogMgr::Format ( STLString& lines, uint32_t id, ... ) const {

	va_list args;
	va_start ( args, id );
	// The va_list belongs to this call: FormatVar reads from it, and va_end has to follow whether
	// or not a line came out.
	bool shown = this->FormatVar ( lines, id, args );
	va_end ( args );
	return shown;
}

//----------------------------------------------------------------//
bool VEXOLogMgr::FormatVar ( STLString& lines, uint32_t id, va_list args ) const {

	// The comparison below does not cover this case: a script can register a message at level 0,
	// and 0 is not greater than 0.
	if ( this->mLevel == LOG_NONE ) return false;
	const VEXOLogMessage* message = this->GetMessage ( id );
	// A message shows when its level is at or below the log's. At LOG_WARNING (2), errors (1) and
	// warnings (2) pass and status lines (3) are dropped.
	if ( !message || message->mLevel > this->mLevel ) return false;

	// A literal text bypasses the formatter, so its percent signs print as they are and args is
	// left unread.
	if ( message->mLiteral ) {
		lines.append ( message->mFormat );
	}
	else {
		lines.write_var ( message->mFormat.c_str (), args );
	}
	// The newline is added here for both kinds, which is why the formats in the table end without
	// one.
	lines.append ( "\n" );
	return true;
}

//----------------------------------------------------------------//
const VEXOLogMessage* VEXOLogMgr::GetMessage ( uint32_t id ) const {

	// Uses find, since operator [] would add an empty message for an unknown id and cannot be
	// called on a const map.
	std::map < uint32_t, VEXOLogMessage >::const_iterator it = this->mMessages.find ( id );
	// The pointer leads into the map: it stays good while other ids are added or removed, but not
	// once this id is erased.
	return it != this->mMessages.end () ? &it->second : nullptr;
}

//----------------------------------------------------------------//
void VEXOLogMgr::LogVar ( lua_State* L, uint32_t id, va_list args ) {

	// The line is built before anything is written, so a hidden message leaves no stray separator
	// or stack trace.
	STLString lines;
	if ( this->FormatVar ( lines, id, args )) {
		this->PrintReport ( L, 0, lines );
	}
}

//----------------------------------------------------------------//
bool VEXOLogMgr::OpenFile ( const char* path ) {

	// The new file is opened before the old one is closed, so a failure leaves the current output
	// untouched. Mode "w" empties a file that already exists.
	FILE* file = path ? fopen ( path, "w" ) : nullptr;
	if ( !file ) return false;
	// Must come before the two assignments below: CloseFile acts on mFile and resets both fields,
	// so called later it would close the file just opened.
	this->CloseFile ();
	this->mFile = file;
	this->mFileOpened = true;
	return true;
}

//----------------------------------------------------------------//
void VEXOLogMgr::Print ( const char* format, ... ) {

	va_list args;
	va_start ( args, format );
	this->PrintVar ( format, args );
	va_end ( args );
}

//----------------------------------------------------------------//
void VEXOLogMgr::PrintVar ( const char* format, va_list args ) {
	// Writes to the current output with no level check and no newline; the caller's format
	// supplies its own.
	vfprintf ( this->mFile, format, args );
}

//----------------------------------------------------------------//
void VEXOLogMgr::PrintReport ( lua_State* L, int level, const STLString& lines ) {

	FILE* file = this->mFile;
	// Without a Lua state there is no stack to show, and the report is the bare lines.
	if ( L ) {
		fputs ( SEPARATOR, file );
	}
	// The lines were formatted already and may hold percent signs from their arguments, so they
	// are written as bytes and not used as a format again.
	fwrite ( lines.data (), 1, lines.size (), file );
	if ( L ) {
		VEXOLuaState state ( L );
		state.PrintStackTrace ( file, level );
		fputs ( "\n", file );
	}
}

//----------------------------------------------------------------//
bool VEXOLogMgr::RegisterLogMessage ( uint32_t id, uint32_t level, const char* format ) {

	// Only the printed message goes. The record in mEngineMessages stays, so a script that
	// registers the id later is still held to the engine's arguments.
	if ( !format || !format [ 0 ]) {
		this->mMessages.erase ( id );
		return true;
	}
	std::map < uint32_t, EngineMessage >::const_iterator taken = this->mEngineMessages.find ( id );
	// The same format again is accepted, and the code below then restores the engine's text and
	// level over a script's replacement.
	if ( taken != this->mEngineMessages.end () && taken->second.mFormat != format ) {
		this->Print ( "LOG: message id %u is taken by \"%s\"; \"%s\" was not registered\n", id, taken->second.mFormat.c_str (), format );
		return false;
	}
	EngineMessage& engine = this->mEngineMessages [ id ];
	engine.mFormat = format;
	// The result is not used: for a format with a conversion ReadArgClasses refuses, the letters
	// before it are kept, and scripts' formats may read just those arguments.
	ReadArgClasses ( format, engine.mArgClasses );

	VEXOLogMessage& message = this->mMessages [ id ];
	message.mLevel = level;
	message.mFormat = format;
	// Needed when a script registered this id first, while the engine had not: its entry was
	// marked literal, and the engine's format would print unformatted.
	message.mLiteral = false;
	return true;
}

//----------------------------------------------------------------//
// A script's format is checked against what the engine passes with that id:
// reading fewer arguments is harmless, reading more or of another kind would
// read memory that is not there.
bool VEXOLogMgr::RegisterScriptMessage ( uint32_t id, uint32_t level, const char* format ) {

	// Silences the id for the log, engine messages included, until it is registered again.
	if ( !format || !format [ 0 ]) {
		this->mMessages.erase ( id );
		return true;
	}

	// Holds for an id with no engine record: nothing is known of its arguments, so the text may
	// not be read as a format.
	bool literal = true;
	std::map < uint32_t, EngineMessage >::const_iterator sent = this->mEngineMessages.find ( id );
	if ( sent != this->mEngineMessages.end ()) {
		const STLString& engineClasses = sent->second.mArgClasses;
		STLString classes;
		if ( !ReadArgClasses ( format, classes )) return false;
		// printf reads arguments in order, so a script's letters must be the first letters of the
		// engine's. Against "iii", "%d of %d" gives "ii" and passes, as does a text with no
		// conversions; "%s" gives "s" and is refused, and so is "iiii". Nothing has been changed
		// at this point.
		if ( engineClasses.compare ( 0, classes.size (), classes ) != 0 || classes.size () > engineClasses.size ()) return false;
		literal = false;
	}

	// Replaces the entry, or makes it anew if the id was removed before.
	VEXOLogMessage& message = this->mMessages [ id ];
	message.mLevel = level;
	message.mFormat = format;
	message.mLiteral = literal;
	return true;
}

//----------------------------------------------------------------//
VEXOLogMgr::VEXOLogMgr () {

	// Naming the block here also compiles SetType for this class, and with it the checks on the
	// order of its tables.
	LuaBinding::SetType ( this );

	// Going through RegisterLogMessage fills both maps, so scripts' replacements are checked from
	// the start. A refusal would print, which works here because mFile was set to stdout before
	// this body runs.
	for ( const BuiltInMessage& message : BUILT_IN_MESSAGES ) {
		this->RegisterLogMessage ( message.mID, message.mLevel, message.mFormat );
	}
}

//----------------------------------------------------------------//
VEXOLogMgr::~VEXOLogMgr () {
	// Closing flushes what is still buffered for an opened file; stdout is left open.
	this->CloseFile ();
}

//================================================================//
// free functions
//================================================================//

//----------------------------------------------------------------//
int VEXOAlertNewIsUnsupported ( lua_State* L ) {
	VEXOLog ( L, VEXO_NewIsUnsupported );
	// No results are pushed, so a script's call of "new" yields no value.
	return 0;
}

//----------------------------------------------------------------//
void VEXOLog ( lua_State* L, uint32_t id, ... ) {

	VEXOLogMgr* logMgr = GetGlobal < VEXOLogMgr >();
	// With no manager in the context the message is dropped without a trace.
	if ( !logMgr ) return;

	va_list args;
	// The format is found by id at run time, so the compiler cannot check these arguments: callers
	// must pass the exact types the message reads, such as three ints for
	// VEXO_IndexOutOfRange_DDD.
	va_start ( args, id );
	logMgr->LogVar ( L, id, args );
	va_end ( args );
}

//----------------------------------------------------------------//
bool VEXOLogFileWrite ( lua_State* L, const char* fileName, const TQFileWriteReport& report ) {

	if ( !report.mFailure.empty ()) {
		// A null name is replaced because "%s" must not be given a null pointer.
		VEXOLog ( L, VEXO_FileWriteError_SS, fileName ? fileName : "", report.mFailure.c_str ());
		return false;
	}
	// A write in place still counts as success: it draws a warning, and the function returns true.
	if ( report.mInPlace ) {
		VEXOLog ( L, VEXO_FileWrittenInPlace_S, fileName ? fileName : "" );
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOPrint ( const char* format, ... ) {

	VEXOLogMgr* logMgr = GetGlobal < VEXOLogMgr >();
	if ( !logMgr ) return;

	va_list args;
	va_start ( args, format );
	// Not tied to a message id, so the log level does not hide it.
	logMgr->PrintVar ( format, args );
	va_end ( args );
}

//----------------------------------------------------------------//
FILE* VEXOErrorFile ( FILE* console ) {

	VEXOLogMgr* logMgr = GetGlobal < VEXOLogMgr >();
	// GetFile alone would give stdout when no file is open, where the caller wants its own console
	// stream. The manager keeps ownership of its file: callers must not close it, nor hold it past
	// the next closeFile or openFile.
	return logMgr && logMgr->IsFileOpened () ? logMgr->GetFile () : console;
}

