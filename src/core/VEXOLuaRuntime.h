// VEXOLuaRuntime: owner of a context's Lua virtual machine. It counts what Lua
// allocates, keeps the strong and weak reference tables, holds the traceback
// function of every protected call, counts the live Lua-visible objects and
// offers diagnostics (class histogram, leak report, value dumps).
#pragma once

#include "core/VEXOInlineAtLink.h"
#include "core/VEXOLuaRef.h"
#include "core/VEXOLuaRefTable.h"
#include "core/VEXOLuaState.h"
#include "core/VEXOObject.h"
#include "foundation/STLString.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

class VEXOLuaObject;

class VEXOLuaRuntime : public virtual VEXOObject {
public:
	// The chunk name of the scripts the engine runs itself (VXHLuaRunData's
	// text, the host's start-up script), which a script's error skips.
	static constexpr const char* ENGINE_CHUNK = "=(engine)";

	typedef std::map < STLString, uint32_t > Histogram;
	// Told of every error that reaches the engine's protection uncaught by
	// Lua itself, whatever traceback function is installed.
	typedef void ( *ErrorObserver )( lua_State* L );

	VEXOLuaRuntime ();
	~VEXOLuaRuntime () override;

	void				Close						();
	void				ForceGarbageCollection		();
	lua_State*			GetMainState				() const { return this->mMainState.mState; }
	uint32_t			GetMemoryUsage				() const { return this->mAllocatedBytes; }
	uint32_t			GetObjectCount				() const { return this->mObjectCount; }
	VEXOLuaRefTable&	GetRefTable					( bool weak ) { return weak ? this->mWeakRefTable : this->mStrongRefTable; }
	bool				IsOpen						() const { return this->mMainState.mState != nullptr; }
	// The current context's runtime while its Lua state is open; null otherwise.
	static VEXOLuaRuntime* GetOpen				();
	// Off, every handler takes its arguments unchecked.
	bool				IsTypeChecking				() const { return this->mTypeChecking; }
	// The runtime whose state L is (or a coroutine of it), whichever context
	// is current; null for a state the engine did not open.
	VEXO_INLINE_AT_LINK static VEXOLuaRuntime* OwnerOf ( lua_State* L );
	// Opens the standard libraries and the runtime module under the name,
	// and installs the built-in traceback function.
	void				LoadLibs					( const char* name );
	VEXOScopedLuaState	Open						();
	// The seed of the string hash of every state opened from now on, so that
	// the order of pairs, and all that follows it, repeats from run to run;
	// null gives each state a random one from the kernel (the default).
	static void			SetHashSeed					( const uint64_t* seed );
	// True when the value at idx is the error UnwindScripts raises.
	static bool			IsUnwindError				( lua_State* L, int idx );
	// Tells the error observer of the error on top of the stack.
	void				NotifyError					( lua_State* L );
	// Pushes the traceback function; false (nothing pushed) when protection is off.
	bool				PushTraceback				( lua_State* L );
	VEXOScopedLuaState	State						();
	// For a traceback function written in C: the level its trace starts at,
	// past itself and the engine's protection when that called it, or the
	// level given when a script called it directly.
	static int			TraceLevel					( lua_State* L, int level );
	// The level of the innermost Lua function of the script's own: past
	// the running C function and the engine's scripts; 0 when there is none.
	static int			ScriptLevel					( lua_State* L );
	const char*			TypeName					() const override { return "VEXOLuaRuntime"; }

	void				SetErrorObserver			( ErrorObserver observer ) { this->mErrorObserver = observer; }
	// Stores the value at idx as the traceback function; nil switches
	// protection off. It is called under protection of its own: when it
	// fails, both its error and the one it was called for are printed.
	void				SetTraceback				( lua_State* L, int idx );
	void				SetAllocLogEnabled			( bool enabled ) { this->mAllocLog = enabled; }
	void				SetTypeChecking				( bool check ) { this->mTypeChecking = check; }
	// Ends the script running on L at once, as when the application ends
	// under it: raises an error nobody hears of, and while it unwinds any Lua
	// run on any thread of the state raises it again, so no pcall of the
	// script's own goes on past it. The engine's protection ends the
	// unwinding once no script is left running on the main thread.
	int					UnwindScripts				( lua_State* L );
	// Where an error reached the engine's protection: true, leaving the error
	// unreported, when it is the one nobody hears of (the unwinding's, which
	// ends once nothing runs, or a stop's after its first report).
	bool				UnwoundToEngine				( lua_State* L );

	// The one call another thread may make: stops whatever script the main
	// thread is running in the last runtime opened, on whichever Lua thread
	// runs it (the main state, a coroutine the engine resumed or one a
	// script made), at its next jump back, call or return, with an error
	// naming the reason and the script's line. The stop stays in force until
	// CancelInterrupt: whatever Lua runs meanwhile, a pcall of the script's
	// own going on past the error, an error handler that gets it or a
	// callback of a later frame, is stopped at its first instruction, with
	// the same error until one has reached the engine and then with an error
	// nobody hears of. The traceback function gets half a second to report
	// the stop before it is stopped too. Lua that runs where hooks are off (a
	// __gc metamethod, a debug hook) is not stopped, nor is a call into C
	// until it returns.
	static void			InterruptRunning			( const char* reason );
	// Lifts the stop, and no interrupt stops anything after it until the
	// runtime is opened again: the end of the application runs its scripts.
	static void			CancelInterrupt				();
	// Whether an interrupt stopped a script of this runtime.
	bool				WasInterrupted				() const { return this->mInterrupted; }

	// object bookkeeping, called by every VEXOLuaObject
	void				DeregisterObject			( VEXOLuaObject& object );
	void				RegisterObject				( VEXOLuaObject& object );

	// histogram of live objects by class
	void				BuildHistogram				( Histogram& histogram );
	bool				IsHistogramEnabled			() const { return this->mHistogramEnabled; }
	void				PushHistogram				( lua_State* L );
	void				ReportHistogram				( FILE* file );
	void				SetHistogramEnabled			( bool enabled );

	// allocation traces and the leak report
	void				ClearObjectStackTrace		( VEXOLuaObject* object );
	bool				IsLeakTrackingEnabled		() const { return this->mLeakTrackingEnabled; }
	void				ReportLeaksFormatted		( FILE* file );
	void				ResetLeakTracking			();
	void				SetLeakTrackingEnabled		( bool enabled ) { this->mLeakTrackingEnabled = enabled; }
	void				SetObjectStackTrace			( VEXOLuaObject* object );

private:
	static void*		Alloc						( void* userData, void* ptr, size_t oldSize, size_t newSize );
	// Clears the state's interrupt when neither unwinding nor a stop needs
	// it; under sInterruptLock.
	void				ClearUnneededInterrupt		();
	bool				IsCaughtByLoad				( lua_State* L ) const;
	static int			Panic						( lua_State* L );

	struct Handlers;

	bool									mHistogramEnabled = false;
	std::set < VEXOLuaObject* >				mTrackedObjects;
	bool									mLeakTrackingEnabled = false;
	std::map < VEXOLuaObject*, STLString >	mLeakStackTraces;
	VEXOLuaRefTable							mWeakRefTable;
	VEXOLuaRefTable							mStrongRefTable;
	VEXOLuaRef								mTraceback;
	ErrorObserver							mErrorObserver = nullptr;
	// load, loadstring and loadfile as the base library made them.
	lua_CFunction							mLoaders [ 3 ] = {};
	VEXOLuaState							mMainState;
	uint32_t								mAllocatedBytes = 0;
	uint32_t								mObjectCount = 0;
	bool									mAllocLog = false;
	bool									mTypeChecking = true;
	bool									mUnwinding = false;
	// The stop in force: its reason, set from the signal's thread; the text
	// of its first error, raised again until that has reached the engine.
	// Set and lifted under sInterruptLock, with the state's interrupt.
	std::atomic < const char* >				mInterruptReason { nullptr };
	STLString								mStopMessage;
	bool									mStopReported = false;
	bool									mInterruptsClosed = false;
	bool									mInterrupted = false;
	// Traceback functions running, and since when: a stop lets them report
	// it for a grace time.
	int										mTracing = 0;
	std::chrono::steady_clock::time_point	mTracingSince;

	static bool								sHashSeeded;
	static uint64_t							sHashSeed;

	static std::mutex						sInterruptLock;
	static VEXOLuaRuntime*					sInterruptible;
};
