// VEXOPlatformModule: the module opened by its full path in the program's
// folder, and its entry point looked up.
#include "platform/VEXOPlatformModule.h"

#include <climits>
#include <dlfcn.h>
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
		// A path with a slash: the loader takes it as it stands and searches
		// nowhere else. Every symbol at once, so that a module that does not
		// fit this program fails here rather than at some later call.
		this->mHandle = dlopen (( folder + this->mFileName ).c_str (), RTLD_NOW | RTLD_LOCAL );
		if ( !this->mHandle ) {
			const char* error = dlerror ();
			this->Fail ( error ? error : this->mFileName + " cannot be opened" );
			return nullptr;
		}
	}
	void* entry = dlsym ( this->mHandle, name );
	if ( !entry ) {
		this->Fail ( this->mFileName + " has no entry point " + name );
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
