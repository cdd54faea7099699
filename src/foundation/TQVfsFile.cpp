// TQVfsFile: plain files through the C library, archive entries through TQZipStream.
#include "foundation/TQVfsFile.h"

#include "foundation/TQVfsFileSystem.h"
#include "foundation/TQZipStream.h"

#include <cstdint>
#include <cstring>

TQVfsFile::~TQVfsFile () {
	this->Close ();
}

int TQVfsFile::Close () {
	int result = 0;
	if ( this->mFile ) {
		result = fclose ( this->mFile );
		this->mFile = nullptr;
	}
	delete this->mZipStream;
	this->mZipStream = nullptr;
	this->mIsArchive = false;
	return result;
}

int TQVfsFile::Flush () {
	return this->mFile ? fflush ( this->mFile ) : 0;
}

int TQVfsFile::Open ( const char* path, const char* mode ) {
	this->Close ();
	if ( !path || !mode ) return -1;

	TQVfsFileSystem& fileSystem = TQVfsFileSystem::Get ();
	STLString absolutePath = fileSystem.GetAbsoluteFilePath ( path );

	TQVirtualPath mount = fileSystem.FindBestVirtualPath ( absolutePath.c_str ());
	if ( mount.mArchive ) {
		// "r+" would promise writes an archive cannot take.
		if (( mode [ 0 ] != 'r' ) || strchr ( mode, '+' )) return -1;
		STLString localPath;
		if ( !TQVfsFileSystem::GetLocalPath ( mount, absolutePath.c_str (), localPath )) return -1;
		this->mZipStream = TQZipStream::Open ( mount.mArchive, localPath.c_str ());
		if ( !this->mZipStream ) return -1;
		this->mIsArchive = true;
		return 0;
	}

	this->mFile = fopen ( absolutePath.c_str (), mode );
	return this->mFile ? 0 : -1;
}

size_t TQVfsFile::Read ( void* buffer, size_t size, size_t count ) {
	if ( this->mIsArchive ) {
		if ( size == 0 ) return 0;
		size_t bytes = count > SIZE_MAX / size ? SIZE_MAX : size * count;
		return this->mZipStream->Read ( buffer, bytes ) / size;
	}
	return this->mFile ? fread ( buffer, size, count, this->mFile ) : 0;
}

int TQVfsFile::Seek ( long offset, int origin ) {
	if ( this->mIsArchive ) return this->mZipStream->Seek ( offset, origin );
	return this->mFile ? fseek ( this->mFile, offset, origin ) : -1;
}

long TQVfsFile::Tell () {
	if ( this->mIsArchive ) return ( long )this->mZipStream->Tell ();
	return this->mFile ? ftell ( this->mFile ) : -1;
}

size_t TQVfsFile::Write ( const void* buffer, size_t size, size_t count ) {
	return this->mFile ? fwrite ( buffer, size, count, this->mFile ) : 0;
}
