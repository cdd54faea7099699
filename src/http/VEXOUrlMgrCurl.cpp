// VEXOUrlMgrCurl: the per-frame pump of the multi handle.
#include "http/VEXOUrlMgrCurl.h"

#include "http/VEXOHttpTaskCurl.h"

#include <vector>

//----------------------------------------------------------------//
bool VEXOUrlMgrCurl::AddHandle ( VEXOHttpTaskCurl& task ) {

	CURL* easy = task.GetEasy ();
	if ( !easy || !this->mMultiHandle ) return false;
	if ( curl_multi_add_handle ( this->mMultiHandle, easy ) != CURLM_OK ) return false;

	task.LatchRetain ();
	task.SetPump ( this );
	this->mHandleMap [ easy ] = &task;
	this->mMore = true;
	return true;
}

//----------------------------------------------------------------//
// Requests still in flight are dropped without their callbacks while the
// Lua runtime is still open, so their tasks can go.
void VEXOUrlMgrCurl::OnGlobalsFinalize () {

	std::map < CURL*, VEXOHttpTaskCurl* > inFlight;
	inFlight.swap ( this->mHandleMap );
	for ( auto& entry : inFlight ) {
		curl_multi_remove_handle ( this->mMultiHandle, entry.first );
		entry.second->SetPump ( nullptr );
		entry.second->LatchRelease ();
	}
	this->mMore = false;
}

//----------------------------------------------------------------//
// A finished handle leaves the multi handle before its task completes, so
// the task's callback may start the next request on it.
void VEXOUrlMgrCurl::Process () {

	if ( !this->mMore ) return;
	this->mMore = false;
	if ( !this->mMultiHandle ) return;

	// A paused transfer hands over what it holds as it resumes.
	this->mPumpEnd = Clock::now () + PUMP_TIME;
	for ( auto& entry : this->mHandleMap ) {
		entry.second->Resume ();
	}
	int running = 0;
	while ( curl_multi_perform ( this->mMultiHandle, &running ) == CURLM_CALL_MULTI_PERFORM );

	std::vector < std::pair < CURL*, CURLcode > > done;
	int queued = 0;
	while ( CURLMsg* message = curl_multi_info_read ( this->mMultiHandle, &queued )) {
		if ( message->msg == CURLMSG_DONE ) {
			done.emplace_back ( message->easy_handle, message->data.result );
		}
	}

	for ( auto& entry : done ) {
		auto it = this->mHandleMap.find ( entry.first );
		if ( it == this->mHandleMap.end ()) continue;
		VEXOHttpTaskCurl* task = it->second;
		this->mHandleMap.erase ( it );
		curl_multi_remove_handle ( this->mMultiHandle, entry.first );
		task->SetPump ( nullptr );
		task->Complete ( entry.second );
		task->LatchRelease ();
	}

	if ( running ) {
		this->mMore = true;
	}
}

//----------------------------------------------------------------//
VEXOUrlMgrCurl::VEXOUrlMgrCurl () {

	this->SetType < VEXOUrlMgrCurl, VEXOObject >( this );
	this->mMultiHandle = curl_multi_init ();
	VEXOFrameDeliveryList* deliveries = AffirmGlobal < VEXOFrameDeliveryList >();
	if ( deliveries ) {
		deliveries->AddFront ( *this );
	}
}

//----------------------------------------------------------------//
// The delivery list may already be gone: globals die from the newest down.
VEXOUrlMgrCurl::~VEXOUrlMgrCurl () {

	VEXOFrameDeliveryList* deliveries = GetGlobal < VEXOFrameDeliveryList >();
	if ( deliveries ) {
		deliveries->Remove ( *this );
	}
	if ( this->mMultiHandle ) {
		curl_multi_cleanup ( this->mMultiHandle );
	}
}
