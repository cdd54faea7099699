// VXHHttp: libcurl's process-wide set-up, the context's URL managers, the
// HTTP log messages and the registration of the HTTP task classes.
#include "http/VXHHttp.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "http/VEXOHttpTaskCurl.h"
#include "http/VEXOHttpTaskNSURL.h"
#include "http/VEXOUrlMgrCurl.h"
#include "http/VEXOUrlMgrNSURL.h"

#include <curl/curl.h>

namespace {

// libcurl is set up once per process, not per context.
bool sIsInitialized = false;

// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow CURL_CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOHttpTaskCurl ),
};

// The platform's HTTP task registers with the platform classes.
// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow PLATFORM_CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOHttpTaskNSURL ),
};

} // namespace

//----------------------------------------------------------------//
void VXHHttpContextInit () {

	if ( !sIsInitialized ) {
		curl_global_init ( CURL_GLOBAL_ALL );
		sIsInitialized = true;
	}

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	logMgr->RegisterLogMessage ( VEXOHttpTask_Busy_S, VEXOLogMgr::LOG_ERROR, "%s: a request is already running on this task" );
	logMgr->RegisterLogMessage ( VEXOHttpTask_BadHeader_S, VEXOLogMgr::LOG_ERROR, "HTTP header '%s' refused: a name and its value must not hold CR, LF or (in the name) ':'" );
	logMgr->RegisterLogMessage ( VEXOHttpTask_TransportError_S, VEXOLogMgr::LOG_WARNING, "HTTP request: %s" );
	logMgr->RegisterLogMessage ( VEXOHttpTask_BodyTooLarge_D, VEXOLogMgr::LOG_WARNING, "HTTP request: the response body is longer than the %d bytes a task keeps in memory; a stream set with setStream takes longer bodies" );
	logMgr->RegisterLogMessage ( VEXOHttpTask_OutOfMemory_S, VEXOLogMgr::LOG_WARNING, "HTTP request: memory ran out for %s" );

	AffirmGlobal < VEXOUrlMgrCurl >();

	if ( !VEXOLuaRuntime::GetOpen ()) return;
	VEXOLuaStartup startup;
	startup.Add ( CURL_CLASSES );
}

//----------------------------------------------------------------//
void VXHHttpPlatformContextInit () {

	AffirmGlobal < VEXOUrlMgrNSURL >();

	if ( !VEXOLuaRuntime::GetOpen ()) return;
	VEXOLuaStartup startup;
	startup.Add ( PLATFORM_CLASSES );
}
