// VEXOPlatformModule: the module opened by its full path in the program's
// folder, on the caller's thread or ahead on a thread of its own, and its
// entry point looked up.
#include "platform/VEXOPlatformModule.h"

#include <gmodule.h>

#include <climits>
#include <unistd.h>

//----------------------------------------------------------------//
void VEXOPlatformModule::Fail ( const std::string& reason ) {

	this->mFailed = true;
	if ( this->mOnFailure ) {
		this->mOnFailure ( reason );
	}
}

//----------------------------------------------------------------//
void* VEXOPlatformModule::FindEntry ( const char* name ) {

	this->TakeOpened ();
	if ( this->mFailed ) return nullptr;
	if ( !this->mHandle ) {
		std::string reason;
		this->mHandle = Open ( this->mFileName, reason );
		if ( !this->mHandle ) {
			this->Fail ( reason );
			return nullptr;
		}
	}
	gpointer entry = nullptr;
	if ( !g_module_symbol ( this->mHandle, name, &entry ) || !entry ) {
		this->Fail ( this->mFileName + " has no entry point " + name );
		return nullptr;
	}
	return entry;
}

//----------------------------------------------------------------//
GModule* VEXOPlatformModule::Open ( const std::string& fileName, std::string& reason ) {

	std::string folder = ProgramFolder ();
	if ( folder.empty ()) {
		reason = "the program's folder cannot be read";
		return nullptr;
	}
	// Through GModule, which holds its lock while the loader holds its
	// own: the order GStreamer's plug-in loads take on their threads. A
	// plain dlopen takes the loader's lock alone, and a library whose
	// constructor opens a module (libsoup's does) would then wait for
	// GModule's lock while a plug-in load holding it waits for the
	// loader's. A path with a slash: the loader takes it as it stands and
	// searches nowhere else. Every symbol at once, so that a module that
	// does not fit this program fails here rather than at some later call.
	GError* error = nullptr;
	GModule* module = g_module_open_full (( folder + fileName ).c_str (), G_MODULE_BIND_LOCAL, &error );
	if ( !module ) {
		reason = error ? error->message : fileName + " cannot be opened";
	}
	g_clear_error ( &error );
	return module;
}

//----------------------------------------------------------------//
bool VEXOPlatformModule::OpenAhead () {

	if ( this->mHandle || this->mFailed ) return true;
	if ( !this->mOpener.joinable ()) {
		this->mOpener = std::thread ([ this ]() {
			this->mOpenedHandle = Open ( this->mFileName, this->mOpenFailure );
			this->mOpened = true;
		});
		return false;
	}
	if ( !this->mOpened ) return false;
	this->TakeOpened ();
	return true;
}

//----------------------------------------------------------------//
std::string VEXOPlatformModule::ProgramFolder () {

	char path [ PATH_MAX ];
	ssize_t length = readlink ( "/proc/self/exe", path, sizeof ( path ));
	if ( length <= 0 || length >= ( ssize_t )sizeof ( path )) return "";
	std::string program ( path, ( size_t )length );
	size_t slash = program.rfind ( '/' );
	return slash == std::string::npos ? "" : program.substr ( 0, slash + 1 );
}

//----------------------------------------------------------------//
void VEXOPlatformModule::TakeOpened () {

	if ( !this->mOpener.joinable ()) return;
	this->mOpener.join ();
	this->mHandle = this->mOpenedHandle;
	if ( !this->mHandle ) {
		this->Fail ( this->mOpenFailure );
	}
}

//----------------------------------------------------------------//
VEXOPlatformModule::VEXOPlatformModule ( std::string fileName, FailureObserver onFailure ) :
	mFileName ( std::move ( fileName )),
	mOnFailure ( std::move ( onFailure )) {
}

//----------------------------------------------------------------//
VEXOPlatformModule::~VEXOPlatformModule () {

	if ( this->mOpener.joinable ()) {
		this->mOpener.join ();
	}
}
