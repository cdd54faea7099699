// TQAtomicFileWriter: writes a whole file so that the old one stays whole
// until the new one is complete: the bytes go to a uniquely named sibling,
// which is flushed to the disk and renamed over the target.
#pragma once

#include "foundation/STLString.h"
#include "foundation/TQStream.h"

#include <cstdio>

class TQAtomicFileWriter : public TQStream {
public:
					TQAtomicFileWriter		() = default;
					TQAtomicFileWriter		( const TQAtomicFileWriter& ) = delete;
	TQAtomicFileWriter&	operator=			( const TQAtomicFileWriter& ) = delete;
	// A writer never committed is abandoned.
					~TQAtomicFileWriter		() override;

	// Resolves the path through the virtual file system (a path inside a
	// mounted archive is refused), makes the missing folders, and creates
	// the sibling beside where a link at the path points. A target that is
	// there and no plain file (a device, a pipe) cannot be renamed over and
	// is written as it stands. False, with the reason, when a step fails.
	bool			Open					( const char* path );
	// Flushes every byte to the disk and renames the sibling over the
	// target. False when a write, the flush or the rename failed: the
	// sibling is then removed and the target left as it was.
	bool			Commit					();
	// Closes and removes the sibling; the target is left as it was.
	void			Abandon					();
	// What failed and why ("the write failed: No space left on device");
	// empty while nothing failed.
	const STLString&	GetFailure			() const { return this->mFailure; }
	// The sibling's file name for a target's: hidden, with a random part, and
	// never longer than a file name may be, however long the target's is.
	static STLString	MakeSiblingName		( const STLString& fileName );

	bool			Flush					() override;
	uint32_t		GetCaps					() override;
	uint32_t		GetCursor				() override;
	uint32_t		GetLength				() override;
	uint32_t		WriteBytes				( const void* buffer, uint32_t size ) override;

private:
	void			Fail					( const char* what, int error );
	bool			OpenSibling				( int mode, bool keepMode );

	FILE*			mFile					= nullptr;
	STLString		mTarget;
	// Empty while the target itself is written (a device or a pipe).
	STLString		mSibling;
	uint32_t		mLength					= 0;
	STLString		mFailure;
};
