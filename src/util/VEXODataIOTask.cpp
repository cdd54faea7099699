// VEXODataIOTask: the file work on the worker and the callback on the main thread.
#include "util/VEXODataIOTask.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRuntime.h"
#include "util/VEXODataBuffer.h"

//----------------------------------------------------------------//
// Touches only the buffer, through its locked operations, and the virtual
// file system, which resolves a relative name against the working directory
// of the moment.
void VEXODataIOTask::Execute () {

	if ( !this->mDataBuffer ) return;

	switch ( this->mAction ) {
		case SAVE:
			this->mSucceeded = this->mDataBuffer->Save ( this->mFileName.c_str (), &this->mReport );
			break;
		case LOAD:
			this->mSucceeded = this->mDataBuffer->LoadFile ( this->mFileName.c_str (), &this->mReport.mFailure );
			if ( this->mSucceeded && this->mInflate && this->mInflateOnWorker ) {
				this->mDataBuffer->Inflate ( this->mWindowBits, &this->mReport.mFailure );
			}
			break;
	}
}

VEXO_LUA_FACTORY ( VEXODataIOTask, VEXOTask ) {
};

//----------------------------------------------------------------//
void VEXODataIOTask::Init ( const char* fileName, VEXODataBuffer* buffer, uint32_t action ) {

	this->mFileName = fileName ? fileName : "";
	this->LuaReplace ( this->mDataBuffer, buffer );
	this->mAction = action;
}

//----------------------------------------------------------------//
// The callback gets the buffer and whether the load or save worked. A failed
// read never inflates: the buffer still holds its previous contents. What
// failed on the worker is logged here, on the main thread.
void VEXODataIOTask::Publish () {

	if ( this->mAction == LOAD && this->mSucceeded && this->mInflate && !this->mInflateOnWorker ) {
		this->mDataBuffer->Inflate ( this->mWindowBits, &this->mReport.mFailure );
	}
	if ( this->mAction == SAVE ) {
		VEXOLogFileWrite ( nullptr, this->mFileName.c_str (), this->mReport );
	}
	else if ( !this->mReport.mFailure.empty ()) {
		VEXOLog ( nullptr, VEXO_FileReadError_SS, this->mFileName.c_str (), this->mReport.mFailure.c_str ());
	}
	if ( this->mCallback.IsEmpty ()) return;

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !runtime ) return;

	VEXOScopedLuaState state = runtime->State ();
	this->PushLocal ( state, this->mCallback );
	if ( this->mDataBuffer ) {
		this->mDataBuffer->PushLuaUserdata ( state );
	}
	else {
		state.Push ();
	}
	state.Push ( this->mSucceeded );
	state.DebugCall ( 2, 0 );
}

//----------------------------------------------------------------//
void VEXODataIOTask::SetCallback ( VEXOLuaState& state, int idx ) {

	this->SetLocal ( state, idx, this->mCallback );
}

//----------------------------------------------------------------//
void VEXODataIOTask::SetInflateOnLoad ( bool inflate, bool inflateOnWorker, int windowBits ) {

	this->mInflate = inflate;
	this->mInflateOnWorker = inflateOnWorker;
	this->mWindowBits = windowBits;
}

//----------------------------------------------------------------//
VEXODataIOTask::VEXODataIOTask () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXODataIOTask::~VEXODataIOTask () {

	this->LuaRelease ( this->mDataBuffer );
}
