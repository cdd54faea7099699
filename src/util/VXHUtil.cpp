// VXHUtil: the data layer's start-up, its globals and the registration of its
// Lua classes.
#include "util/VXHUtil.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "util/VEXODataBuffer.h"
#include "util/VEXODataBufferStream.h"
#include "util/VEXODataIOTask.h"
#include "util/VEXOFileStream.h"
#include "util/VEXOFileSystem.h"
#include "util/VEXOHashWriter.h"
#include "util/VEXOMainThreadTaskSubscriber.h"
#include "util/VEXOJsonParser.h"
#include "util/VEXOMath.h"
#include "util/VEXOMemStream.h"
#include "util/VEXOParser.h"
#include "util/VEXOStreamCoder.h"
#include "util/VEXOStreamReader.h"
#include "util/VEXOStreamWriter.h"
#include "util/VEXOTaskQueue.h"
#include "util/VEXOTaskThread.h"
#include "util/VEXOXmlParser.h"

#include <openssl/conf.h>
#include <openssl/ssl.h>

namespace {

// The TLS and crypto library is set up once per process, not per context.
bool sIsInitialized = false;

// In name order.
// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXODataBuffer ),
	VEXO_LUA_CLASS_ROW ( VEXODataBufferStream ),
	VEXO_LUA_CLASS_ROW ( VEXODataIOTask ),
	VEXO_LUA_CLASS_ROW ( VEXOFileStream ),
	VEXO_LUA_CLASS_ROW ( VEXOFileSystem ),
	VEXO_LUA_CLASS_ROW ( VEXOHashWriter ),
	VEXO_LUA_CLASS_ROW ( VEXOMath ),
	VEXO_LUA_CLASS_ROW ( VEXOMemStream ),
	VEXO_LUA_CLASS_ROW ( VEXOStreamReader ),
	VEXO_LUA_CLASS_ROW ( VEXOStreamWriter ),
	VEXO_LUA_CLASS_ROW ( VEXOTaskQueue ),
	VEXO_LUA_CLASS_ROW ( VEXOTaskThread ),
};

// The parsers come after the rest, as scripts and serialized files expect.
// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow PARSERS [] = {
	VEXO_LUA_CLASS_ROW ( VEXOJsonParser ),
	VEXO_LUA_CLASS_ROW ( VEXOParser ),
	VEXO_LUA_CLASS_ROW ( VEXOXmlParser ),
};

} // namespace

//----------------------------------------------------------------//
void VXHUtilContextInit () {

	if ( !sIsInitialized ) {
		OPENSSL_init_ssl ( OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr );
		sIsInitialized = true;
	}

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	logMgr->RegisterLogMessage ( VEXOXmlParser_AttributeBudget_DDD, VEXOLogMgr::LOG_ERROR, "XML: a document whose attributes cost more than %d lookups for its length refused (line %d, column %d)" );
	logMgr->RegisterLogMessage ( VEXOXmlParser_BadCharacterReference_SDD, VEXOLogMgr::LOG_ERROR, "XML: a character reference to no character refused: %s (line %d, column %d)" );
	logMgr->RegisterLogMessage ( VEXOXmlParser_TooManyAttributes_DDD, VEXOLogMgr::LOG_ERROR, "XML: an element with more than %d attributes refused (line %d, column %d)" );
	logMgr->RegisterLogMessage ( VEXODeflate_SettingsRefused, VEXOLogMgr::LOG_ERROR, "DEFLATE: zlib refused the settings (a level of -1 to 9; window bits of 9 to 15, negated for raw data, 16 more for gzip, 32 more when inflating to take either); nothing was coded, and a stream is left closed" );
	logMgr->RegisterLogMessage ( VEXOTask_ExecuteFailed_SS, VEXOLogMgr::LOG_ERROR, "TASK: a %s ended before its work was done (%s); it is published as a failure" );
	logMgr->RegisterLogMessage ( VEXOTaskThread_StuckAtEnd_F, VEXOLogMgr::LOG_ERROR, "TASK THREAD: a task still ran %g s after the game asked to end (stuck in a file or network call); the game ends without it" );
	VEXOTaskThread::BoundJoins ( -1.0 );

	if ( !VEXOLuaRuntime::GetOpen ()) return;

	logMgr->RegisterLogMessage ( VEXODataBuffer_QueueNotRun, VEXOLogMgr::LOG_ERROR, "DATA BUFFER: no thread runs a plain VEXOTaskQueue, so nothing was started; pass a VEXOTaskThread" );

	AffirmGlobal < VEXOMainThreadTaskSubscriber >();
	AffirmGlobal < VEXOMath >();
	AffirmGlobal < VEXOXmlParser >();

	VEXOLuaStartup startup;
	startup.Add ( CLASSES );
	startup.Add ( PARSERS, VEXOLuaStartup::LATER_CLASSES );
}

//----------------------------------------------------------------//
// The library frees its own state at process exit; cleaning it up by hand
// would keep a later start-up in this process from setting it up again, so
// only the configuration modules are unloaded.
void VXHUtilFinalize () {

	// The task threads go as the core closes Lua, which comes next.
	VEXOTaskThread::BoundJoins ( VEXOTaskThread::END_DEADLINE );
	if ( !sIsInitialized ) return;
	CONF_modules_unload ( 1 );
	sIsInitialized = false;
}
