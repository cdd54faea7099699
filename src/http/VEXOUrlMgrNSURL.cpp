// VEXOUrlMgrNSURL: the connection map and the frame's drain of the loader.
#include "http/VEXOUrlMgrNSURL.h"

#include "core/VEXOLogMgr.h"
#include "http/VEXOHttpTaskNSURL.h"

//----------------------------------------------------------------//
void VEXOUrlMgrNSURL::AddConnection ( VEXOHttpTaskNSURL& task ) {

	// A task whose connection never started is neither latched nor mapped, so no completion will
	// come from here.
	if ( task.GetConnection () == VEXOUrlLoader::NO_CONNECTION ) return;
	// The map holds a bare pointer, so this latch keeps the task alive. End or OnGlobalsFinalize
	// releases it once per map entry, so a connection must be added only once.
	task.LatchRetain ();
	this->mConnectionMap [ task.GetConnection ()] = &task;
}

//----------------------------------------------------------------//
void VEXOUrlMgrNSURL::Deliver () {
	this->mLoader->Deliver ();
}

//----------------------------------------------------------------//
// The task leaves the map before it completes, so its callback may start
// the next request.
void VEXOUrlMgrNSURL::End ( Connection connection, bool failed ) {

	auto it = this->mConnectionMap.find ( connection );
	// A connection that has already ended is no longer in the map, so a late report does nothing
	// and the task isn't completed twice.
	if ( it == this->mConnectionMap.end ()) return;
	VEXOHttpTaskNSURL* task = it->second;
	this->mConnectionMap.erase ( it );
	task->Complete ( failed );
	// Released last, because this latch may be all that keeps the task alive during Complete.
	task->LatchRelease ();
}

//----------------------------------------------------------------//
VEXOHttpTaskNSURL* VEXOUrlMgrNSURL::Find ( Connection connection ) {

	auto it = this->mConnectionMap.find ( connection );
	return it == this->mConnectionMap.end () ? nullptr : it->second;
}

//----------------------------------------------------------------//
void VEXOUrlMgrNSURL::OnData ( Connection connection, const void* bytes, size_t length ) {

	VEXOHttpTaskNSURL* task = this->Find ( connection );
	// False means the task refuses to go on. If it refuses the second chunk, Stop removes the
	// entry, and a third chunk would find no task.
	if ( task && !task->OnData ( bytes, length )) {
		this->Stop ( connection, *task );
	}
}

//----------------------------------------------------------------//
void VEXOUrlMgrNSURL::OnFail ( Connection connection, const std::string& error ) {

	// Logged before the lookup in End, so the error shows even when no task is mapped to the
	// connection.
	VEXOLog ( nullptr, VEXOHttpTask_TransportError_S, error.c_str ());
	this->End ( connection, true );
}

//----------------------------------------------------------------//
void VEXOUrlMgrNSURL::OnFinish ( Connection connection ) {
	this->End ( connection, false );
}

//----------------------------------------------------------------//
// Connections still open are dropped without their callbacks while the
// Lua runtime is still open, so their tasks can go.
void VEXOUrlMgrNSURL::OnGlobalsFinalize () {

	std::map < Connection, VEXOHttpTaskNSURL* > open;
	// The member map is empty before any Cancel or release runs, so a call back into the manager
	// finds no task and can't disturb the loop.
	open.swap ( this->mConnectionMap );
	for ( auto& entry : open ) {
		this->mLoader->Cancel ( entry.first );
		entry.second->LatchRelease ();
	}
}

//----------------------------------------------------------------//
void VEXOUrlMgrNSURL::OnResponse ( Connection connection, const VEXOUrlResponse& response ) {

	VEXOHttpTaskNSURL* task = this->Find ( connection );
	if ( task && !task->OnResponse ( response )) {
		this->Stop ( connection, *task );
	}
}

//----------------------------------------------------------------//
void VEXOUrlMgrNSURL::SetLoader ( std::unique_ptr < VEXOUrlLoader > loader ) {

	// Open connections belong to the present loader, which must stay to cancel them. Null is
	// refused because Deliver dereferences mLoader.
	if ( loader && this->IsIdle ()) {
		this->mLoader = std::move ( loader );
	}
}

//----------------------------------------------------------------//
void VEXOUrlMgrNSURL::Stop ( Connection connection, VEXOHttpTaskNSURL& task ) {

	this->mLoader->Cancel ( connection );
	// Must come before End, which drops the latch and may leave the task reference dangling.
	task.LogSinkFailure ();
	this->End ( connection, true );
}

//----------------------------------------------------------------//
VEXOUrlMgrNSURL::VEXOUrlMgrNSURL () :
	mLoader ( VEXOUrlLoader::CreateCurl ()) {

	this->SetType < VEXOUrlMgrNSURL, VEXOObject >( this );
	VEXOFrameDeliveryList* deliveries = AffirmGlobal < VEXOFrameDeliveryList >();
	if ( deliveries ) {
		deliveries->AddFront ( *this );
	}
}

//----------------------------------------------------------------//
// The delivery list may already be gone: globals die from the newest down.
VEXOUrlMgrNSURL::~VEXOUrlMgrNSURL () {

	VEXOFrameDeliveryList* deliveries = GetGlobal < VEXOFrameDeliveryList >();
	if ( deliveries ) {
		// Undoes the constructor's AddFront, so a list that is still there doesn't deliver to a
		// destroyed manager.
		deliveries->Remove ( *this );
	}
}
