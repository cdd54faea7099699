// tq_vfs: the procedural file and directory interface over the process-wide
// virtual file system; paths are relative to its working directory.
#pragma once

#include "foundation/TQVfsDirectoryItr.h"
#include "foundation/TQVfsFile.h"
#include "foundation/TQVfsFileSystem.h"

#include <cstddef>

// Called once by the first engine context, and by the core's final shutdown.
void				tq_vfs_init				();
void				tq_vfs_cleanup			();

int					tq_affirm_path			( const char* path );
int					tq_chdir				( const char* path );
int					tq_remove				( const char* path );
int					tq_rename				( const char* oldPath, const char* newPath );
int					tq_rmdir				( const char* path );
int					tq_stat					( const char* path, TQFileStat* stat );

// Null on failure.
TQVfsFile*			tq_fopen				( const char* path, const char* mode );
int					tq_fclose				( TQVfsFile* file );
int					tq_fflush				( TQVfsFile* file );
size_t				tq_fread				( void* buffer, size_t size, size_t count, TQVfsFile* file );
int					tq_fseek				( TQVfsFile* file, long offset, int origin );
long				tq_ftell				( TQVfsFile* file );
size_t				tq_fwrite				( const void* buffer, size_t size, size_t count, TQVfsFile* file );

// A listing of the working directory; null on failure.
TQVfsDirectoryItr*	tq_opendir				();
bool				tq_readdir				( TQVfsDirectoryItr* itr );
void				tq_closedir				( TQVfsDirectoryItr* itr );
const char*			tq_dir_entry_name		( TQVfsDirectoryItr* itr );
bool				tq_dir_entry_is_subdir	( TQVfsDirectoryItr* itr );
