// VEXOCoroutine: starting, resuming and ending the coroutine's thread, its
// error report and the Lua functions.
#include "sim/VEXOCoroutine.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRuntime.h"
#include "sim/VEXOActionMgr.h"

#include <cstdio>
#include <cstring>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOCoroutine, VEXOAction ) {

	//----------------------------------------------------------------//
	// "kind:name source:line", the text the action profiler prints.
	static STLString DescribeFunction ( lua_State* L, int idx ) {

		lua_Debug info;
		memset ( &info, 0, sizeof ( info ));
		lua_pushvalue ( L, idx );
		lua_getinfo ( L, ">Sn", &info );

		const char* what = info.what ? info.what : "??";
		const char* source = info.source ? info.source : ( strcmp ( what, "C" ) == 0 ? "@?" : "@<string>" );

		STLString text;
		if ( info.name ) {
			text.write ( "%s:%s%s:%d", what, info.name, source, info.linedefined );
		}
		else {
			text.write ( "%s:%s:%d", what, source, info.linedefined );
		}
		return text;
	}

	//----------------------------------------------------------------//
	// VEXOCoroutine.blockOnAction ( action ): from inside a running coroutine,
	// waits until the action stops; returns the step of the resuming update.
	static int _blockOnAction ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "U" )

		VEXOActionMgr* mgr = GetGlobal < VEXOActionMgr >();
		VEXOAction* current = mgr ? mgr->GetCurrentAction () : nullptr;
		VEXOAction* blocker = state.GetLuaObject < VEXOAction >( 1, true );

		if ( current && blocker && blocker->IsBusy ()) {
			current->SetBlocker ( blocker );
			return lua_yield ( L, 0 );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOCoroutine.currentThread ()
	static int _currentThread ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOActionMgr* mgr = GetGlobal < VEXOActionMgr >();
		VEXOAction* current = mgr ? mgr->GetCurrentAction () : nullptr;
		if ( !current ) return 0;
		state.Push ( current );
		return 1;
	}

	//----------------------------------------------------------------//
	// coroutine:run ( function, ... )
	static int _run ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOCoroutine, "UF" )

		VEXOActionMgr* mgr = GetGlobal < VEXOActionMgr >();
		if ( !mgr ) return 0;

		// Checked even with type checks off: anything else would reach Lua's
		// call path as a function.
		if ( !state.CheckParams ( 2, "F", true )) return 0;

		if ( mgr->IsThreadInfoEnabled ()) {
			self->mDebugInfo = DescribeFunction ( L, 2 );
		}

		int top = lua_gettop ( L );
		int argCount = top - 2;

		// The function and its arguments move over as they lie, so the calling
		// state needs room for the new thread and the local's bookkeeping only.
		lua_State* thread = lua_newthread ( L );
		if ( !lua_checkstack ( thread, argCount + 1 )) {
			VEXOPrint ( "ERROR: too many arguments (%d) for %s.run\n", argCount, self->TypeName ());
			return 0;
		}
		self->SetLocal ( state, -1, self->mThread );
		lua_pop ( L, 1 );
		if ( self->mThread.IsEmpty ()) {
			self->mThreadState = nullptr;
			return 0;
		}
		self->mThreadState = thread;

		lua_xmove ( L, thread, argCount + 1 );

		self->mArgCount = ( uint32_t )argCount;
		self->mNotYetResumed = true;
		self->Start ();
		return 0;
	}

	static constexpr VEXOLuaRow CLASS_FUNCTIONS [] = {
		Handler ( "blockOnAction", _blockOnAction ),
		Handler ( "currentThread", _currentThread ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "run", _run ),
	};

	//----------------------------------------------------------------//
	// Lua's own coroutine.create and coroutine.resume join the interface.
	static void AddToInterface ( VEXOLuaState& state ) {
		lua_State* L = state;
		lua_getglobal ( L, "coroutine" );
		if ( lua_istable ( L, -1 )) {
			lua_getfield ( L, -1, "create" );
			lua_setfield ( L, -3, "create" );
			lua_getfield ( L, -1, "resume" );
			lua_setfield ( L, -3, "resume" );
		}
		lua_pop ( L, 1 );
	}
};

//================================================================//
// VEXOCoroutine
//================================================================//

//----------------------------------------------------------------//
STLString VEXOCoroutine::GetDebugInfo () {
	return this->mDebugInfo;
}

//----------------------------------------------------------------//
bool VEXOCoroutine::IsDone () {
	return this->mThreadState == nullptr;
}

//----------------------------------------------------------------//
// Stopped from outside its own update, the coroutine drops its thread at
// once; stopping itself, it keeps it until its resume has returned.
void VEXOCoroutine::OnStop () {

	VEXOAction::OnStop ();
	if ( !this->IsCurrent ()) {
		this->ReleaseThread ();
	}
}

//----------------------------------------------------------------//
void VEXOCoroutine::OnUpdate ( float step ) {

	if ( !this->mThreadState ) return;
	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !runtime ) return;

	// The thread stays on the main stack while it runs: its own function may
	// stop the coroutine or run another function on it, which lets go of the
	// thread, and the collector must not take it mid-resume. When the local no
	// longer gives the thread, the coroutine's Lua side was deleted or
	// collected and the thread may be gone with it: it stops untouched.
	VEXOScopedLuaState state = runtime->State ();
	lua_State* thread = this->mThreadState;
	if ( !this->PushLocal ( state, this->mThread ) || lua_tothread ( state, -1 ) != thread ) {
		this->ReleaseThread ();
		this->Stop ();
		return;
	}

	int status;
	if ( this->mNotYetResumed ) {
		int argCount = ( int )this->mArgCount;
		this->mArgCount = 0;
		this->mNotYetResumed = false;
		status = lua_resume ( thread, argCount );
	}
	else {
		lua_pushnumber ( thread, step );
		status = lua_resume ( thread, 1 );
	}

	if ( status != 0 && status != LUA_YIELD ) {
		VEXOCoroutine::ReportError ( thread );
	}

	// Its function ran another one on this coroutine, which takes over.
	if ( thread != this->mThreadState ) return;

	if ( !this->IsActive ()) {
		this->ReleaseThread ();
		return;
	}
	if ( status == LUA_YIELD ) return;

	this->Stop ();
}

//----------------------------------------------------------------//
void VEXOCoroutine::ReleaseThread () {

	this->ClearLocal ( this->mThread );
	this->mThreadState = nullptr;
}

//----------------------------------------------------------------//
// The error value is on top of the dead thread, whose frames are still in
// place for the stack trace. The runtime's traceback function reports it;
// without one, the message and the trace are printed all the same and the
// error observer hears of it, as the traceback function would have told it.
void VEXOCoroutine::ReportError ( lua_State* thread ) {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( runtime && runtime->UnwoundToEngine ( thread )) {
		lua_pop ( thread, 1 );
		return;
	}
	if ( lua_checkstack ( thread, 2 ) && runtime && runtime->PushTraceback ( thread )) {
		lua_pushvalue ( thread, -2 );
		if ( lua_pcall ( thread, 1, 0, 0 ) != 0 ) {
			const char* message = lua_tostring ( thread, -1 );
			fprintf ( VEXOErrorFile ( stdout ), "%s\n", message ? message : "(error object is not a string)" );
			lua_pop ( thread, 1 );
		}
	}
	else {
		const char* message = lua_tostring ( thread, -1 );
		FILE* file = VEXOErrorFile ( stdout );
		fprintf ( file, "%s\n", message ? message : "(error object is not a string)" );
		VEXOLuaState ( thread ).PrintStackTrace ( file, 0 );
		fputs ( "\n", file );
		if ( runtime ) {
			runtime->NotifyError ( thread );
		}
	}
	lua_pop ( thread, 1 );
}

//----------------------------------------------------------------//
VEXOCoroutine::VEXOCoroutine () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOCoroutine::~VEXOCoroutine () {
}

