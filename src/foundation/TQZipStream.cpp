// TQZipStream: reading stored and raw-deflated zip entries, whole or block by block.
#include "foundation/TQZipStream.h"

#include "foundation/TQLog.h"
#include "foundation/TQVfsFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Serves the uncompressed bytes of one zip entry through a file-like cursor. Open checks the
// entry, finds its data behind the local header and picks a path: entries up to CACHE_LIMIT are
// decoded and checksummed at once into mBuffer, larger ones on demand into two block slots. Seek
// just moves mUncompressedCursor; Read then copies from the cache or has AffirmBlock load the
// block under the cursor. Both paths rely on Open leaving mFile at the first data byte, and once
// mFailed is set, reads return 0.
const int RAW_DEFLATE_WINDOW_BITS = -15;

void ReportEntry ( const TQZipFileArchive& archive, const TQZipFileEntry& entry, const char* problem ) {
	TQLog::PrintFile ( stderr, "zip archive %s: entry %s: %s\n", archive.GetFilename ().c_str (), entry.mName.c_str (), problem );
}

} // namespace

//================================================================//
// TQZipStream
//================================================================//

TQZipStream::~TQZipStream () {
	this->Close ();
}

// Loads the block under mUncompressedCursor into its slot, even blocks in slot 0 and odd ones in
// slot 1. With the cursor at 5000 the block is 5000 / 2048 = 2, so slot 0 gets base 4096 and Read
// starts at offset 904. The cursor must be below the entry's length.
int TQZipStream::AffirmBlock () {

	int64_t blockID = mUncompressedCursor / BLOCK_SIZE;
	Block& block = mBlock [ blockID & 1 ];
	if ( block.mBlockID == blockID ) return 0;

	// The slot is claimed before its data arrives, so each failure path has to put mBlockID back
	// to -1; otherwise a later call would take the slot for a hit.
	block.mBlockID	= blockID;
	block.mBase		= ( uint32_t )( blockID * BLOCK_SIZE );
	block.mSize		= 0;

	// The last block may be short: in a 10000-byte entry, block 4 starts at 8192 and holds 1808
	// bytes.
	uint32_t expected = std::min < uint32_t >( BLOCK_SIZE, mEntry->mUncompressedSize - block.mBase );

	if ( mCompressed ) {

		// Deflate data can only be decoded forward: going back means starting over.
		if (( blockID <= mPrevBlockID ) && ( this->ResetInflate () != 0 )) {
			block.mBlockID = -1;
			return -1;
		}

		// Blocks on the way to the wanted one are inflated into the same slot and overwritten by
		// the next, since deflate cannot jump ahead. The other slot keeps its block.
		while ( mPrevBlockID < blockID ) {
			++mPrevBlockID;
			uint32_t base = ( uint32_t )( mPrevBlockID * BLOCK_SIZE );
			uint32_t size = std::min < uint32_t >( BLOCK_SIZE, mEntry->mUncompressedSize - base );
			if ( this->InflateBlock ( block.mCache, size ) != size ) {
				this->Fail ( "deflate data is corrupt or ends early" );
				block.mBlockID = -1;
				return -1;
			}
			block.mBase = base;
			block.mSize = size;
			this->VerifyBlock ( block );
			if ( mFailed ) {
				block.mBlockID = -1;
				return -1;
			}
		}
		return 0;
	}

	if (( fseeko ( mFile, ( off_t )mBaseAddr + block.mBase, SEEK_SET ) != 0 ) || ( fread ( block.mCache, 1, expected, mFile ) != expected )) {
		this->Fail ( "stored data ends early" );
		block.mBlockID = -1;
		return -1;
	}
	block.mSize = expected;
	this->VerifyBlock ( block );
	if ( mFailed ) {
		block.mBlockID = -1;
		return -1;
	}
	return 0;
}

void TQZipStream::Close () {
	if ( mFile ) {
		fclose ( mFile );
		mFile = nullptr;
	}
	if ( mInflating ) {
		inflateEnd ( &mZStream );
		mInflating = false;
	}
	delete [] mBuffer;
	mBuffer = nullptr;
	mBufferSize = 0;
	mInputChunk = nullptr;
	mInputChunkSize = 0;
	mBlock [ 0 ] = Block ();
	mBlock [ 1 ] = Block ();
	mEntry = nullptr;
	// Released after mEntry is cleared, because the entry belongs to the archive's tree. With
	// mEntry null, Read returns 0 and Seek returns -1, so calls on a closed stream do nothing.
	mArchive.reset ();
}

void TQZipStream::Fail ( const char* problem ) {
	if ( !mFailed ) {
		ReportEntry ( *mArchive, *mEntry, problem );
	}
	mFailed = true;
}

int TQZipStream::FullyCache () {

	uint32_t size = mEntry->mUncompressedSize;

	// One spare byte shows deflate data that holds more than the entry claims.
	mBuffer = new uint8_t [ size + 1 ];
	mBufferSize = size;

	if ( mCompressed ) {
		z_stream zStream;
		memset ( &zStream, 0, sizeof ( zStream ));
		// Negative window bits tell zlib to expect bare deflate data without the zlib header and
		// trailer, which is how zip entries hold it.
		if ( inflateInit2 ( &zStream, RAW_DEFLATE_WINDOW_BITS ) != Z_OK ) return -1;

		uint8_t input [ INPUT_BUFFER_SIZE ];
		uint32_t remaining = mEntry->mCompressedSize;
		zStream.next_out = mBuffer;
		zStream.avail_out = size + 1;

		int result = Z_OK;
		while ( result == Z_OK ) {
			if ( zStream.avail_in == 0 ) {
				uint32_t chunk = std::min < uint32_t >( remaining, INPUT_BUFFER_SIZE );
				if (( chunk == 0 ) || ( fread ( input, 1, chunk, mFile ) != chunk )) break;
				remaining -= chunk;
				zStream.next_in = input;
				zStream.avail_in = chunk;
			}
			result = inflate ( &zStream, Z_NO_FLUSH );
		}
		// An entry claiming 100 bytes gets room for 101, so longer data either ends with total_out
		// at 101 or never reaches Z_STREAM_END, and is rejected both ways. Input that runs out
		// leaves result at Z_OK and is rejected too.
		bool complete = ( result == Z_STREAM_END ) && ( zStream.total_out == size );
		inflateEnd ( &zStream );

		if ( !complete ) {
			this->Fail ( "deflate data is corrupt or ends early" );
			return -1;
		}
	}
	else if ( fread ( mBuffer, 1, size, mFile ) != size ) {
		this->Fail ( "stored data ends early" );
		return -1;
	}

	fclose ( mFile );
	mFile = nullptr;

	if ( crc32 ( 0, mBuffer, size ) != mEntry->mCrc32 ) {
		this->Fail ( "CRC mismatch" );
		return -1;
	}
	mCrcCursor = size;
	mFullyCached = true;
	return 0;
}

// Returns the number of bytes produced; the caller treats anything short of size as corrupt data.
// Unused input stays in mZStream for the next call, so blocks must be inflated in order.
uint32_t TQZipStream::InflateBlock ( uint8_t* buffer, uint32_t size ) {

	mZStream.next_out = buffer;
	mZStream.avail_out = size;

	while ( mZStream.avail_out > 0 ) {
		if ( mZStream.avail_in == 0 ) {
			uint32_t chunk = std::min < uint32_t >( mInputChunkSize, mEntry->mCompressedSize - mCompressedCursor );
			size_t count = chunk ? fread ( mInputChunk, 1, chunk, mFile ) : 0;
			if ( count == 0 ) break;
			mCompressedCursor += ( uint32_t )count;
			mZStream.next_in = mInputChunk;
			mZStream.avail_in = ( uInt )count;
		}
		// Z_STREAM_END leaves the loop as well; the byte count alone decides, so a stream that
		// ends exactly with the last block succeeds.
		if ( inflate ( &mZStream, Z_SYNC_FLUSH ) != Z_OK ) break;
	}
	return size - mZStream.avail_out;
}

TQZipStream* TQZipStream::Open ( std::shared_ptr < const TQZipFileArchive > archive, const char* entryname ) {

	if ( !archive ) return nullptr;
	const TQZipFileEntry* entry = archive->FindEntry ( entryname );
	if ( !entry ) return nullptr;

	if ( entry->mFlag & TQZipFileEntry::FLAG_ENCRYPTED ) {
		ReportEntry ( *archive, *entry, "encrypted entries are not supported" );
		return nullptr;
	}
	if (( entry->mCompression != TQZipFileEntry::METHOD_STORED ) && ( entry->mCompression != TQZipFileEntry::METHOD_DEFLATE )) {
		ReportEntry ( *archive, *entry, "unsupported compression method" );
		return nullptr;
	}
	if (( entry->mCompression == TQZipFileEntry::METHOD_STORED ) && ( entry->mCompressedSize != entry->mUncompressedSize )) {
		ReportEntry ( *archive, *entry, "stored entry sizes disagree" );
		return nullptr;
	}

	// From here on, an early return destroys the stream, and its destructor closes the file and
	// frees what was set up.
	std::unique_ptr < TQZipStream > stream ( new TQZipStream ());
	stream->mArchive = archive;
	stream->mEntry = entry;
	stream->mCompressed = entry->mCompression != TQZipFileEntry::METHOD_STORED;

	stream->mFile = TQVfsFile::OpenPlainStream ( archive->GetFilename ().c_str (), "rb" );
	if ( !stream->mFile ) return nullptr;

	TQZipFileHeader fileHeader;
	if (( fseeko ( stream->mFile, entry->mFileHeaderAddr, SEEK_SET ) != 0 ) || ( fileHeader.Read ( stream->mFile ) != 0 )) {
		ReportEntry ( *archive, *entry, "bad local file header" );
		return nullptr;
	}

	// The lengths come from the local header, which may differ from the central directory's. With
	// the header at 1000, an 8-byte name and no extra field, data starts at 1000 + 30 + 8 = 1038.
	// Adding in 64 bits keeps large addresses and sizes from wrapping past the check below.
	uint64_t baseAddr = ( uint64_t )entry->mFileHeaderAddr + TQZipFileHeader::SIZE + fileHeader.mNameLength + fileHeader.mExtraFieldLength;
	if ( baseAddr + entry->mCompressedSize > archive->GetDataEnd ()) {
		ReportEntry ( *archive, *entry, "entry data lies outside the archive" );
		return nullptr;
	}
	if ( fseeko ( stream->mFile, ( off_t )baseAddr, SEEK_SET ) != 0 ) return nullptr;
	stream->mBaseAddr = ( uint32_t )baseAddr;

	int result = entry->mUncompressedSize <= CACHE_LIMIT ? stream->FullyCache () : stream->StartStreaming ();
	return result == 0 ? stream.release () : nullptr;
}

size_t TQZipStream::Read ( void* buffer, size_t size ) {

	if ( !mEntry || mFailed || ( mUncompressedCursor >= mEntry->mUncompressedSize )) return 0;
	size = std::min < size_t >( size, mEntry->mUncompressedSize - mUncompressedCursor );
	uint8_t* out = static_cast < uint8_t* >( buffer );

	if ( mFullyCached ) {
		memcpy ( out, mBuffer + mUncompressedCursor, size );
		mUncompressedCursor += ( uint32_t )size;
		return size;
	}

	// A 100-byte read at 2000 takes 48 bytes from block 0 and 52 from block 1. If a block fails,
	// the bytes already copied are still returned.
	size_t copied = 0;
	while ( copied < size ) {
		if ( this->AffirmBlock () != 0 ) break;
		const Block& block = mBlock [( mUncompressedCursor / BLOCK_SIZE ) & 1 ];
		uint32_t offset = mUncompressedCursor - block.mBase;
		if ( offset >= block.mSize ) break;
		size_t count = std::min < size_t >( size - copied, block.mSize - offset );
		memcpy ( out + copied, block.mCache + offset, count );
		copied += count;
		mUncompressedCursor += ( uint32_t )count;
	}
	return copied;
}

// Takes the file, the decoder and the cursors back to the start together. Buffered input is
// dropped because it belongs to the old position; the checksum state stays, as VerifyBlock skips
// blocks it has already counted.
int TQZipStream::ResetInflate () {
	if ( fseeko ( mFile, ( off_t )mBaseAddr, SEEK_SET ) != 0 ) return -1;
	if ( inflateReset ( &mZStream ) != Z_OK ) return -1;
	mZStream.next_in = nullptr;
	mZStream.avail_in = 0;
	mCompressedCursor = 0;
	mPrevBlockID = -1;
	return 0;
}

int TQZipStream::Seek ( long offset, int origin ) {
	if ( !mEntry ) return -1;

	int64_t target;
	switch ( origin ) {
		case SEEK_SET:	target = offset;									break;
		case SEEK_CUR:	target = ( int64_t )mUncompressedCursor + offset;	break;
		case SEEK_END:	target = ( int64_t )mEntry->mUncompressedSize + offset;	break;
		default:
			mUncompressedCursor = 0;
			return 0;
	}
	if (( target < 0 ) || ( target > ( int64_t )mEntry->mUncompressedSize )) return -1;
	mUncompressedCursor = ( uint32_t )target;
	return 0;
}

int TQZipStream::StartStreaming () {

	uint32_t inputSize = 0;
	if ( mCompressed ) {
		memset ( &mZStream, 0, sizeof ( mZStream ));
		if ( inflateInit2 ( &mZStream, RAW_DEFLATE_WINDOW_BITS ) != Z_OK ) return -1;
		mInflating = true;
		inputSize = std::min < uint32_t >( mEntry->mCompressedSize, INPUT_BUFFER_SIZE );
	}

	// One allocation: the compressed input, then the even and the odd block.
	mBufferSize = inputSize + BLOCK_SIZE * 2;
	mBuffer = new uint8_t [ mBufferSize ];
	mInputChunk = mBuffer;
	mInputChunkSize = inputSize;
	mBlock [ 0 ].mCache = mBuffer + inputSize;
	mBlock [ 1 ].mCache = mBuffer + inputSize + BLOCK_SIZE;
	mPrevBlockID = -1;
	return 0;
}

void TQZipStream::VerifyBlock ( Block& block ) {
	// Only bytes met in order from the start extend the checksum; once it covers
	// the whole entry it is compared, so a forward read always gets checked.
	if (( block.mBase != mCrcCursor ) || ( mCrcCursor >= mEntry->mUncompressedSize )) return;
	// If a stored entry is first read at block 3, mCrcCursor stays at 0 and nothing is summed
	// until block 0 is loaded.
	mCrc32 = crc32 ( mCrc32, block.mCache, block.mSize );
	mCrcCursor += block.mSize;
	if (( mCrcCursor == mEntry->mUncompressedSize ) && ( mCrc32 != mEntry->mCrc32 )) {
		this->Fail ( "CRC mismatch" );
	}
}
