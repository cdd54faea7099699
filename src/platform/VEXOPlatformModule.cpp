// VEXOPlatformModule: the module opened by its full path in the program's
// folder, and its entry point looked up.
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

	if ( this->mFailed ) return nullptr;
	if ( !this->mHandle ) {
		std::string folder = ProgramFolder ();
		if ( folder.empty ()) {
			this->Fail ( "the program's folder cannot be read" );
			return nullptr;
		}
		// Through GModule, which holds its lock while the loader holds its
		// own: the order GStreamer's plug-in loads take on their threads.
		// A plain dlopen takes the loader's lock alone, and a library whose
		// constructor opens a module (libsoup's does) would then wait for
		// GModule's lock while a plug-in load holding it waits for the
		// loader's. A path with a slash: the loader takes it as it stands
		// and searches nowhere else. Every symbol at once, so that a module
		// that does not fit this program fails here rather than at some
		// later call.
		GError* error = nullptr;
		this->mHandle = g_module_open_full (( folder + this->mFileName ).c_str (), G_MODULE_BIND_LOCAL, &error );
		if ( !this->mHandle ) {
			std::string reason = error ? error->message : this->mFileName + " cannot be opened";
			g_clear_error ( &error );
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
std::string VEXOPlatformModule::ProgramFolder () {

	char path [ PATH_MAX ];
	ssize_t length = readlink ( "/proc/self/exe", path, sizeof ( path ));
	if ( length <= 0 || length >= ( ssize_t )sizeof ( path )) return "";
	std::string program ( path, ( size_t )length );
	size_t slash = program.rfind ( '/' );
	return slash == std::string::npos ? "" : program.substr ( 0, slash + 1 );
}

//----------------------------------------------------------------//
VEXOPlatformModule::VEXOPlatformModule ( std::string fileName, FailureObserver onFailure ) :
	mFileName ( std::move ( fileName )),
	mOnFailure ( std::move ( onFailure )) {
}
