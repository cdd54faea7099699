// tq_vfs: the procedural interface, forwarding to the single file system.
#include "foundation/tq_vfs.h"

// Gives callers plain functions over the virtual file system: path calls go to the one
// TQVfsFileSystem instance, while file and listing calls go to the object the caller holds.
// Objects from tq_fopen and tq_opendir belong to the caller, who must hand them back to tq_fclose
// or tq_closedir.
void tq_vfs_init () {
	TQVfsFileSystem::Get ().Init ();
}

void tq_vfs_cleanup () {
	TQVfsFileSystem::Get ().Cleanup ();
}

int tq_affirm_path ( const char* path ) {
	return TQVfsFileSystem::Get ().AffirmPath ( path );
}

int tq_chdir ( const char* path ) {
	return TQVfsFileSystem::Get ().ChangeDir ( path );
}

void tq_closedir ( TQVfsDirectoryItr* itr ) {
	delete itr;
}

const char* tq_dir_entry_name ( TQVfsDirectoryItr* itr ) {
	return itr ? itr->GetEntryName () : nullptr;
}

bool tq_dir_entry_is_subdir ( TQVfsDirectoryItr* itr ) {
	return itr && itr->IsSubdir ();
}

int tq_fclose ( TQVfsFile* file ) {
	if ( !file ) return -1;
	// The object is deleted whatever Close returns, so the pointer is dead even when the result
	// reports a failure.
	int result = file->Close ();
	delete file;
	return result;
}

int tq_fflush ( TQVfsFile* file ) {
	return file ? file->Flush () : 0;
}

TQVfsFile* tq_fopen ( const char* path, const char* mode ) {
	TQVfsFile* file = new TQVfsFile ();
	// A file that did not open is deleted here, so callers only ever hold opened ones.
	if ( file->Open ( path, mode ) != 0 ) {
		delete file;
		return nullptr;
	}
	return file;
}

size_t tq_fread ( void* buffer, size_t size, size_t count, TQVfsFile* file ) {
	return file ? file->Read ( buffer, size, count ) : 0;
}

int tq_fseek ( TQVfsFile* file, long offset, int origin ) {
	return file ? file->Seek ( offset, origin ) : -1;
}

long tq_ftell ( TQVfsFile* file ) {
	return file ? file->Tell () : -1;
}

size_t tq_fwrite ( const void* buffer, size_t size, size_t count, TQVfsFile* file ) {
	return file ? file->Write ( buffer, size, count ) : 0;
}

TQVfsDirectoryItr* tq_opendir () {
	TQVfsDirectoryItr* itr = new TQVfsDirectoryItr ();
	if ( itr->Open () != 0 ) {
		delete itr;
		return nullptr;
	}
	return itr;
}

// Returns false for a null iterator, so a loop over a failed tq_opendir simply does not run.
bool tq_readdir ( TQVfsDirectoryItr* itr ) {
	return itr && itr->ReadEntry ();
}

int tq_remove ( const char* path ) {
	return TQVfsFileSystem::Get ().Remove ( path );
}

int tq_rename ( const char* oldPath, const char* newPath ) {
	return TQVfsFileSystem::Get ().Rename ( oldPath, newPath );
}

int tq_rmdir ( const char* path ) {
	return TQVfsFileSystem::Get ().RemoveDir ( path );
}

int tq_stat ( const char* path, TQFileStat* stat ) {
	// The check comes first because the pointer is turned into a reference for the call.
	if ( !stat ) return -1;
	return TQVfsFileSystem::Get ().Stat ( path, *stat );
}
