// TQAtomicFileWriter: writes a whole file so that the old one stays whole
// until the new one is complete: the bytes go to a temporary beside the
// target (unnamed until the commit where the file system allows it), which
// is flushed to the disk and renamed over the target.
#pragma once

#include "foundation/STLString.h"
#include "foundation/TQStream.h"

#include <cstdio>

struct stat;

// What a whole-file write came to, for its caller to report: why it failed
// (empty when it did not), and whether the file was written in place, where
// a write cut short leaves part of the new file.
struct TQFileWriteReport {
	STLString	mFailure;
	bool		mInPlace	= false;
};

class TQAtomicFileWriter : public TQStream {
public:
					TQAtomicFileWriter		() = default;
					TQAtomicFileWriter		( const TQAtomicFileWriter& ) = delete;
	TQAtomicFileWriter&	operator=			( const TQAtomicFileWriter& ) = delete;
	// A writer never committed is abandoned.
					~TQAtomicFileWriter		() override;

	// Resolves the path through the virtual file system (a path inside a
	// mounted archive is refused) and its links, a dangling one included,
	// makes the missing folders, and creates the temporary beside where the
	// links point. Refused at once: a FIFO or a socket, a folder, and a file
	// the game may not write (no write bit in its mode, whoever the game
	// runs as). A device is written as it stands. Where the folder takes no
	// new file but the file there may be written, it is written in place.
	// False, with the reason, when a step fails.
	bool			Open					( const char* path );
	// Flushes every byte to the disk and renames the temporary over the
	// target. False when a write, the flush or the rename failed: the
	// temporary is then removed and the target left as it was.
	bool			Commit					();
	// Closes and removes the temporary; the target is left as it was.
	void			Abandon					();
	// What failed and why ("the write failed: No space left on device");
	// empty while nothing failed.
	const STLString&	GetFailure			() const { return this->mReport.mFailure; }
	const TQFileWriteReport&	GetReport	() const { return this->mReport; }
	// The sibling's file name for a target's: hidden, with the engine's mark
	// and a random part (".slot.sav.vexo~0123456789ab.tmp"), and never longer
	// than a file name may be, however long the target's is. Only names of
	// that form, with one link, are swept when their writer is gone.
	static STLString	MakeSiblingName		( const STLString& fileName );
	// Whether O_TMPFILE is tried first; off, every temporary is a named
	// sibling, as on a file system without it (which is how tests reach it).
	static void		SetUnnamedTemporaries	( bool use );

	bool			Flush					() override;
	uint32_t		GetCaps					() override;
	uint32_t		GetCursor				() override;
	uint32_t		GetLength				() override;
	uint32_t		WriteBytes				( const void* buffer, uint32_t size ) override;

private:
	enum Kind {
		// A device: written where it is, nothing to rename or sync.
		DEVICE,
		IN_PLACE,
		NAMED_SIBLING,
		UNNAMED,
	};

	void			Fail					( const char* what, int error );
	void			FailWith				( const char* reason );
	bool			NameUnnamed				();
	// targetStat is the status of the file replaced, null for a new one.
	bool			OpenTemporary			( int targetHandle, const struct stat* targetStat );
	int				OpenNamedSibling		( const STLString& folder, const STLString& fileName );
	static void		SweepStaleSiblings		( const STLString& folder, const STLString& fileName );

	FILE*			mFile					= nullptr;
	Kind			mKind					= DEVICE;
	STLString		mTarget;
	// The named sibling, while there is one to remove if the write fails.
	STLString		mSibling;
	uint32_t		mLength					= 0;
	TQFileWriteReport	mReport;
};
