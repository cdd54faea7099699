// VEXOPlatformModule: a backend built as a shared module beside the program
// (the movie player over GStreamer, the web view over WebKitGTK), opened the
// first time a game needs it, so that a game that never does loads none of
// its libraries. The module is looked for in the running program's own
// folder only, never along a search path, and stays loaded for the rest of
// the process: the type systems and plug-in registries of the libraries it
// brings cannot be unloaded.
#pragma once

#include <functional>
#include <string>

typedef struct _GModule GModule;

class VEXOPlatformModule {
public:

	// Hears once why the module cannot be used.
	typedef std::function < void ( const std::string& reason )> FailureObserver;

	//----------------------------------------------------------------//
					VEXOPlatformModule		( std::string fileName, FailureObserver onFailure );

	// The module's entry point, the module opened at the first call; null,
	// the failure heard once, when either cannot be had.
	template < typename ENTRY >
	ENTRY*			Entry					( const char* name ) { return reinterpret_cast < ENTRY* >( this->FindEntry ( name )); }

private:

	// The folder the running program's file is in, with a trailing slash;
	// empty when it cannot be read.
	static std::string	ProgramFolder		();

	void*			FindEntry				( const char* name );
	void			Fail					( const std::string& reason );

	std::string		mFileName;
	FailureObserver	mOnFailure;
	GModule*		mHandle = nullptr;
	bool			mFailed = false;
};
