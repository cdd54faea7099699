// VEXOLog: the message ids and the calls engine code reports through. The
// log manager (VEXOLogMgr) formats and prints them; code that only reports
// includes this header and stays clear of the manager's Lua class.
#pragma once

#include <lua.h>

#include <cstdint>
#include <cstdio>

// Message ids: one number per message across the whole engine, within the
// block of ids its layer was given; this is the one list of the blocks.
// Ids are never renumbered or given again, as games and their logs know
// them; a new message takes the next free id of its block.
//
//	  0 - 119	the core and the layers up to skeletal. The core's list is
//				this header (0 - 48, 60 - 64, 76 - 80 and 85); util and
//				physics declare theirs beside the class that logs them:
//				util/VEXODataBuffer.h (110), util/VEXOTask.h (86),
//				physics/VEXOBox2DBody.h (111),
//				util/VEXOXmlParser.h (68, 69, 112), util/VEXOTaskThread.h
//				(113), util/VEXOStreamCoder.h (118, also the
//				data buffer's). Inside the block, 45 is Game Center's
//				(vexo-iphone/VEXOGameCenterIOS.h), 50 - 57 are the platform
//				bridges' (below), and 36 was never given.
//	 50 -  57	the platform bridges: vexo-iphone/VEXOBrowserIOS.h (50, 51,
//				55 - 57) and vexo-iphone/VEXOAppIOS.h (52 - 54)
//	120 - 129	the HTTP tasks: http/VEXOHttpTaskBase.h (120 - 124)
//	130 - 159	the scene: scene/VEXOProp.h (130), scene/VEXOLayer.h (131,
//				132)
//	160 - 169	the bridges' shared Lua helpers and the social clients:
//				vexo-iphone/VEXOLib.h (160), VEXOFacebookIOS.h (165)
//	170 - 179	the movie player and the web view:
//				vexo-iphone/VEXOMoviePlayerIOS.h (170, 171, 179) and
//				vexo-iphone/VEXOWebViewIOS.h (172 - 178)
//	190 - 199	the host: host/VEXOHost.h
//	200 -		not given: the engine never sends them, and a game cannot
//				log by id (it prints its own lines with VEXOLogMgr.log)
//
// A script may replace the text and level of one of the engine's messages
// (VEXOLogMgr.registerLogMessage); an id the engine does not send takes
// the text and never prints it.

// The built-in messages; the suffix names the arguments each one takes
// (D integer, S string, F floating point, P pointer).
enum {
	// The position, the class found, then the class expected (the name
	// predates the last argument and stays, as scripts know it).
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
	VEXOImage_LoadError_S					= 22,
	VEXOImage_WriteError_S					= 23,
	VEXOGfxDevice_NoVertexFormat			= 24,
	VEXOGfxDevice_BatchOverflow_D			= 25,
	// What was being read or written, then what is wrong with it.
	VEXO_ParserError_SS						= 26,
	VEXOScissorRect_ParentLoop				= 27,
	// A script's count that is negative or too large to allocate.
	VEXO_ReserveRefused_F					= 28,
	// How many vertices were asked for, and how many fit one primitive.
	VEXODraw_TooManyVertices_DD				= 29,
	// Extra registers asked for, and how many a script can address.
	VEXOParticleSystem_RegisterCap_DD		= 30,
	// Links that would let a deck, or a layer, reach itself when drawn.
	VEXODeck_DeckLoop						= 31,
	VEXOLayer_PartitionLoop					= 32,
	// The factor refused; a physics world keeps the one it had.
	VEXOBox2DWorld_InvalidUnitsToMeters_F	= 33,
	// Why a joint factory made no joint of the bodies or joints it was given.
	VEXOBox2DWorld_InvalidJoint_S			= 34,
	// A joint's limits refused, lower then upper; the joint keeps its own.
	VEXOBox2DJoint_InvalidLimits_FF			= 35,
	// A skeleton data object loaded again while skeletons use what it holds.
	VEXOSpineSkeletonData_InUse				= 37,
	// The animation name a skeleton has no animation of.
	VEXOSpineSkeleton_UnknownAnimation_S	= 38,
	// A number argument that is NaN, an infinity or too large for a float:
	// its position, then the number.
	VEXO_ParamNotFinite_DF					= 39,
	// What the value is, the value, and what it must be.
	VEXOBox2D_InvalidValue_SFS				= 40,
	// The count asked for, and the most a step runs.
	VEXOBox2DWorld_IterationsCapped_FD		= 41,
	// The rate asked for, and the rate the output runs instead.
	VEXOKwobSystem_SampleRateClamped_FD		= 42,
	// A skeleton's method that needs the instance (or the player) init makes.
	VEXOSpineSkeleton_NotInitialized		= 43,
	// The line after a method's VEXO_ParamTypeMismatch_DSS: the method's Lua
	// form, its class, and the note on a call with '.' (or nothing).
	VEXO_ParamTypeMismatchForm_SSS			= 44,
	// The source, the destination, and why the one is not copied to the other.
	VEXOFileSystem_CopyRefused_SSS			= 48,
	// A count of particles asked for at once, and the system's reserve.
	VEXOParticleSystem_CountCapped_DD		= 46,
	// A list's pair count asked for, and the pairs the deck reserves.
	VEXOGfxQuadListDeck2D_PairsCapped_DD	= 47,
	// The file a whole-file write was for, and what failed and why.
	VEXO_FileWriteError_SS					= 60,
	// The source, the destination, and what failed in the copy and why.
	VEXOFileSystem_CopyFailed_SSS			= 61,
	// The file, and why its bytes did not all arrive.
	VEXO_FileReadError_SS					= 62,
	// The file, and why it was refused or could not be opened.
	VEXO_FileOpenError_SS					= 63,
	// A whole file written in place, where a write cut short leaves part of it.
	VEXO_FileWrittenInPlace_S				= 64,
	// A count a script gives that is no number of things from 0 to the most
	// taken: its position, the number, then that most.
	VEXO_ParamNotCount_DFD					= 76,
	// A value that is none of the constants a parameter takes: its position,
	// the value as text, then the constants it may be.
	VEXO_ParamNotConstant_DSS				= 77,
	// A location no cell coordinate holds (not finite, beyond the 32-bit
	// coordinates, or on cells of no size): the location, then the cell size.
	VEXOGridSpace_NoCellForLoc_FFFF			= 78,
	// The name a class was to be extended to, and why it was not.
	VEXOLuaClass_ExtendRefused_SS			= 79,
	// The columns and rows a grid was to hold, then those it keeps.
	VEXOGrid_TilesRefused_DDDD				= 80,
	// What ran short of memory, then what the memory was for; the call
	// answers as for any other failure.
	VEXO_OutOfMemory_SS						= 85,
};

struct TQFileWriteReport;

// Reports a message through the current context's log manager, with the
// Lua stack trace when L is given.
void	VEXOLog							( lua_State* L, uint32_t id, ... );
// The one report of a whole-file write: why it failed, or that it was
// written in place. True when it did not fail.
bool	VEXOLogFileWrite				( lua_State* L, const char* fileName, const TQFileWriteReport& report );
// Prints to the log file as it stands: no level, no newline added.
void	VEXOPrint						( const char* format, ... ) __attribute__ (( format ( printf, 1, 2 )));
// Where a script error and its trace are written: the log's file while a
// script has one open (so a game logging to a file finds its errors there),
// else the given console.
FILE*	VEXOErrorFile					( FILE* console );
// Registered as "new" by classes whose instances only the engine creates.
int		VEXOAlertNewIsUnsupported		( lua_State* L );
