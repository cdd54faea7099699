// VEXOPlatformModule: a backend built as a shared module beside the program
// (the movie player over GStreamer, the web view over WebKitGTK), opened the
// first time a game needs it, so that a game that never does loads none of
// its libraries. The module is looked for in the running program's own
// folder only, never along a search path, and stays loaded for the rest of
// the process: the type systems and plug-in registries of the libraries it
// brings cannot be unloaded. It can be opened on a thread of its own, so
// that mapping its libraries holds no frame.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

typedef struct _GModule GModule;

class VEXOPlatformModule {
public:

	// Hears once why the module cannot be used.
	typedef std::function < void ( const std::string& reason )> FailureObserver;

	//----------------------------------------------------------------//
					VEXOPlatformModule		( std::string fileName, FailureObserver onFailure );
					~VEXOPlatformModule		();

	// The module's entry point, the module opened at the first call (or the
	// opening begun by OpenAhead waited for); null, the failure heard once,
	// when either cannot be had.
	template < typename ENTRY >
	ENTRY*			Entry					( const char* name ) { return reinterpret_cast < ENTRY* >( this->FindEntry ( name )); }
	// Begins opening the module on a thread of its own, the first time;
	// true once Entry answers without waiting (the module open, or failed).
	bool			OpenAhead				();

	// The folder the running program's file is in, with a trailing slash;
	// empty when it cannot be read.
	static std::string	ProgramFolder		();

private:

	void*			FindEntry				( const char* name );
	void			Fail					( const std::string& reason );
	// Any thread: the module, or null and why not.
	static GModule*	Open					( const std::string& fileName, std::string& reason );
	// The opening thread's result taken on the caller's thread, once it is done.
	void			TakeOpened				();

	std::string		mFileName;
	FailureObserver	mOnFailure;
	GModule*		mHandle = nullptr;
	bool			mFailed = false;

	// The opening thread writes these, then mOpened.
	std::thread			mOpener;
	std::atomic < bool >	mOpened { false };
	GModule*			mOpenedHandle = nullptr;
	std::string			mOpenFailure;
};
