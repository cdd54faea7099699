// VEXOHttpTaskNSURLDelegate: the connection's reports to the URL manager.
#include "http/VEXOHttpTaskNSURLDelegate.h"

#include "core/VEXOGlobals.h"
#include "http/VEXOUrlMgrNSURL.h"

//----------------------------------------------------------------//
void VEXOHttpTaskNSURLDelegate::OnData ( Connection connection, const void* bytes, size_t length ) {

	// The manager is looked up anew for every report, and a report that arrives when the context
	// has none is dropped.
	VEXOUrlMgrNSURL* urlMgr = GetGlobal < VEXOUrlMgrNSURL >();
	// The manager may cancel this connection and complete its task before this call returns, if
	// the task refuses the bytes.
	if ( urlMgr ) urlMgr->OnData ( connection, bytes, length );
}

//----------------------------------------------------------------//
void VEXOHttpTaskNSURLDelegate::OnFail ( Connection connection, const std::string& error ) {

	VEXOUrlMgrNSURL* urlMgr = GetGlobal < VEXOUrlMgrNSURL >();
	// The error text is only logged; the task itself just learns that it failed.
	if ( urlMgr ) urlMgr->OnFail ( connection, error );
}

//----------------------------------------------------------------//
void VEXOHttpTaskNSURLDelegate::OnFinish ( Connection connection ) {

	VEXOUrlMgrNSURL* urlMgr = GetGlobal < VEXOUrlMgrNSURL >();
	// The task's completion runs inside this call.
	if ( urlMgr ) urlMgr->OnFinish ( connection );
}

//----------------------------------------------------------------//
void VEXOHttpTaskNSURLDelegate::OnResponse ( Connection connection, const VEXOUrlResponse& response ) {

	VEXOUrlMgrNSURL* urlMgr = GetGlobal < VEXOUrlMgrNSURL >();
	// A refused response ends the connection here, before its body is taken.
	if ( urlMgr ) urlMgr->OnResponse ( connection, response );
}
