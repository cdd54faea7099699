// TQDirectoryItr: filtering a virtual directory listing by entry kind.
#include "foundation/TQDirectoryItr.h"

#include "foundation/TQVfsDirectoryItr.h"

TQDirectoryItr::TQDirectoryItr () = default;

TQDirectoryItr::~TQDirectoryItr () {
	this->Finish ();
}

const char* TQDirectoryItr::Current () const {
	return this->mHasCurrent ? this->mCurrent.c_str () : nullptr;
}

void TQDirectoryItr::Finish () {
	this->mItr.reset ();
	this->mCurrent.clear ();
	this->mHasCurrent = false;
}

const char* TQDirectoryItr::Next ( bool directories ) {
	this->mHasCurrent = false;
	this->mCurrent.clear ();
	if ( !this->mItr ) return nullptr;

	while ( this->mItr->ReadEntry ()) {
		if ( this->mItr->IsSubdir () == directories ) {
			this->mCurrent = this->mItr->GetEntryName ();
			// Archive folders keep the slash of their entry; a listing gives
			// names, the same on disk and in archives.
			if ( directories && ( this->mCurrent.size () > 1 ) && ( this->mCurrent.back () == '/' )) {
				this->mCurrent.pop_back ();
			}
			this->mHasCurrent = true;
			return this->mCurrent.c_str ();
		}
	}
	return nullptr;
}

const char* TQDirectoryItr::NextDirectory () {
	return this->Next ( true );
}

const char* TQDirectoryItr::NextFile () {
	return this->Next ( false );
}

bool TQDirectoryItr::Start ( const char* path ) {
	this->Finish ();
	std::unique_ptr < TQVfsDirectoryItr > itr ( new TQVfsDirectoryItr ());
	if ( itr->Open ( path ) != 0 ) return false;
	this->mItr = std::move ( itr );
	return true;
}
