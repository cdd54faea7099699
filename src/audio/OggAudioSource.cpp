// OggAudioSource: opening, decoding and seeking Ogg Vorbis files.
#include "audio/OggAudioSource.h"
#include "audio/KWOBSystem.h"
#include "core/VEXOConvert.h"
#include "foundation/tq_vfs.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

namespace KWOB {

namespace {

size_t VfsRead ( void* buffer, size_t size, size_t count, void* file ) {
	return tq_fread ( buffer, size, count, static_cast < TQVfsFile* >( file ));
}

int VfsSeek ( void* file, ogg_int64_t offset, int whence ) {
	return tq_fseek ( static_cast < TQVfsFile* >( file ), ( long )offset, whence );
}

int VfsClose ( void* file ) {
	return tq_fclose ( static_cast < TQVfsFile* >( file ));
}

long VfsTell ( void* file ) {
	return tq_ftell ( static_cast < TQVfsFile* >( file ));
}

const ov_callbacks VFS_CALLBACKS = { VfsRead, VfsSeek, VfsClose, VfsTell };

//================================================================//
// ChainCheck
//================================================================//
// Vorbisfile opens a chained file (links of other serial numbers after the
// first) by bisecting it, and when a later link's headers do not decode it
// fails the open but loses the serial-number list it read for that link:
// every refused load of such a file leaks, and so does one where a page
// stands outside every link, as a page of an earlier link between later
// ones, of a serial number no link began with, or bytes that are no good
// page at all. The check reads the file through once, as the bisection
// would find its links, and refuses it first when a later link's Vorbis
// headers do not all decode or anything in it belongs to no link where it
// stands; a file whose last page belongs to its first link is not bisected
// and is left to vorbisfile, which reads past a damaged page of it.
class ChainCheck {
public:
	// False when the file is chained and a later link has no Vorbis stream
	// whose three headers decode, or a page or bytes of it belong to no link
	// where they stand, or memory ran out for the check. The file is back
	// at its start after.
	static bool		LaterLinksDecode	( TQVfsFile* file );

private:
	static constexpr long BLOCK = 1 << 16;

	ogg_sync_state	mSync;
	ogg_stream_state mStream;
	vorbis_info		mInfo;
	vorbis_comment	mComment;
	bool			mHasStream = false;
	int				mHeaders = 0;		// of the current link's Vorbis stream
	int				mLinks = 0;
	bool			mInHeadPages = false;
	// The serial numbers the current link began with.
	std::unordered_set < long > mLinkSerials;

					ChainCheck			();
					~ChainCheck			();

	void			EndStream			();
	// False when the link ending here is a later one whose headers failed.
	bool			EndLink				() const { return ( this->mLinks < 2 ) || ( this->mHeaders == 3 ); }
	bool			IsChained			( TQVfsFile* file );
	// False when a page shows a later link's headers failed, or belongs to
	// no stream of the current link.
	bool			Read				( ogg_page& page );
	bool			ReadPages			( TQVfsFile* file, long from, long to, std::vector < long >* firstSerials, long* lastSerial );
	bool			Walk				( TQVfsFile* file );
};

//----------------------------------------------------------------//
ChainCheck::ChainCheck () {
	ogg_sync_init ( &this->mSync );
}

//----------------------------------------------------------------//
ChainCheck::~ChainCheck () {
	this->EndStream ();
	ogg_sync_clear ( &this->mSync );
}

//----------------------------------------------------------------//
void ChainCheck::EndStream () {

	if ( !this->mHasStream ) return;
	ogg_stream_clear ( &this->mStream );
	vorbis_comment_clear ( &this->mComment );
	vorbis_info_clear ( &this->mInfo );
	this->mHasStream = false;
	this->mHeaders = 0;
}

//----------------------------------------------------------------//
// Vorbisfile bisects when the serial number of the file's last page is not
// among those its first link began with.
bool ChainCheck::IsChained ( TQVfsFile* file ) {

	if ( tq_fseek ( file, 0, SEEK_END ) != 0 ) return false;
	long end = tq_ftell ( file );
	std::vector < long > firstSerials;
	long lastSerial = -1;
	if ( !this->ReadPages ( file, 0, std::min ( end, BLOCK ), &firstSerials, nullptr )) return false;
	ogg_sync_reset ( &this->mSync );
	if ( !this->ReadPages ( file, std::max ( 0L, end - BLOCK ), end, nullptr, &lastSerial )) return false;
	ogg_sync_reset ( &this->mSync );
	return ( lastSerial != -1 ) && !firstSerials.empty () && ( std::find ( firstSerials.begin (), firstSerials.end (), lastSerial ) == firstSerials.end ());
}

//----------------------------------------------------------------//
bool ChainCheck::LaterLinksDecode ( TQVfsFile* file ) {

	bool decodes = false;
	try {
		ChainCheck check;
		decodes = !check.IsChained ( file ) || check.Walk ( file );
	}
	catch ( const std::bad_alloc& ) {
		decodes = false;
	}
	tq_fseek ( file, 0, SEEK_SET );
	return decodes;
}

//----------------------------------------------------------------//
// A link is the run of beginning-of-stream pages that starts it and the
// pages after, up to the next such run; its Vorbis stream is the first of
// those beginnings whose first packet is a Vorbis identification header.
bool ChainCheck::Read ( ogg_page& page ) {

	long serial = ogg_page_serialno ( &page );
	if ( !ogg_page_bos ( &page )) {
		this->mInHeadPages = false;
		if ( this->mLinkSerials.count ( serial ) == 0 ) return false;
		if ( !this->mHasStream || ( this->mHeaders == 3 ) || ( serial != this->mStream.serialno )) return true;
		ogg_stream_pagein ( &this->mStream, &page );
		ogg_packet packet;
		while (( this->mHeaders < 3 ) && ( ogg_stream_packetout ( &this->mStream, &packet ) == 1 )) {
			if ( vorbis_synthesis_headerin ( &this->mInfo, &this->mComment, &packet ) != 0 ) break;
			++this->mHeaders;
		}
		return true;
	}
	if ( !this->mInHeadPages ) {
		if ( !this->EndLink ()) return false;
		this->EndStream ();
		this->mInHeadPages = true;
		this->mLinkSerials.clear ();
		++this->mLinks;
	}
	this->mLinkSerials.insert ( serial );
	if ( this->mHasStream ) return true;

	ogg_stream_init ( &this->mStream, serial );
	ogg_stream_pagein ( &this->mStream, &page );
	ogg_packet packet;
	if (( ogg_stream_packetout ( &this->mStream, &packet ) != 1 ) || !vorbis_synthesis_idheader ( &packet )) {
		ogg_stream_clear ( &this->mStream );
		return true;
	}
	vorbis_info_init ( &this->mInfo );
	vorbis_comment_init ( &this->mComment );
	this->mHasStream = true;
	this->mHeaders = vorbis_synthesis_headerin ( &this->mInfo, &this->mComment, &packet ) == 0 ? 1 : 0;
	return true;
}

//----------------------------------------------------------------//
// The pages from one offset to another; the serial numbers of the run of
// beginning pages at the start, or that of the last page. False when the
// file could not be read there.
bool ChainCheck::ReadPages ( TQVfsFile* file, long from, long to, std::vector < long >* firstSerials, long* lastSerial ) {

	if ( tq_fseek ( file, from, SEEK_SET ) != 0 ) return false;
	for ( long at = from; at < to; ) {
		char* buffer = ogg_sync_buffer ( &this->mSync, BLOCK );
		if ( !buffer ) return false;
		size_t read = tq_fread ( buffer, 1, ( size_t )std::min ( BLOCK, to - at ), file );
		if ( read == 0 ) break;
		ogg_sync_wrote ( &this->mSync, ( long )read );
		at += ( long )read;
		ogg_page page;
		int found;
		while (( found = ogg_sync_pageout ( &this->mSync, &page )) != 0 ) {
			if ( found < 0 ) continue;
			if ( lastSerial ) *lastSerial = ogg_page_serialno ( &page );
			if ( firstSerials ) {
				if ( !ogg_page_bos ( &page )) return true;
				firstSerials->push_back ( ogg_page_serialno ( &page ));
			}
		}
	}
	return true;
}

//----------------------------------------------------------------//
bool ChainCheck::Walk ( TQVfsFile* file ) {

	if ( tq_fseek ( file, 0, SEEK_SET ) != 0 ) return true;
	for ( ;; ) {
		char* buffer = ogg_sync_buffer ( &this->mSync, BLOCK );
		if ( !buffer ) return true;
		size_t read = tq_fread ( buffer, 1, BLOCK, file );
		if ( read == 0 ) break;
		ogg_sync_wrote ( &this->mSync, ( long )read );
		ogg_page page;
		int found;
		while (( found = ogg_sync_pageout ( &this->mSync, &page )) != 0 ) {
			// Bytes that are no good page belong to no link either.
			if (( found < 0 ) || !this->Read ( page )) return false;
		}
	}
	// Nor does a page cut short at the end.
	if ( this->mSync.fill > this->mSync.returned ) return false;
	return this->EndLink ();
}

} // namespace

typedef std::lock_guard < RCriticalSection > ScopedLock;

//----------------------------------------------------------------//
OggAudioSource::~OggAudioSource () {
	this->Close ();
}

//----------------------------------------------------------------//
void OggAudioSource::Close () {

	BufferedAudioSource::Close ();
	if ( this->mFile ) {
		// Closes the file through the callbacks as well.
		ov_clear ( &this->mVorbisFile );
		this->mFile = nullptr;
		this->mInfo = nullptr;
	}
}

//----------------------------------------------------------------//
long OggAudioSource::DecodeFrames ( void* source, float* out, long frames ) {

	OggAudioSource* self = static_cast < OggAudioSource* >( source );
	int channels = self->mInfo->channels;
	float** blocks = nullptr;
	int stream = 0;
	// A hole (a lost or corrupt page) is a gap in the sound, not its end:
	// the decoder picks up again at the next good page.
	long read;
	do {
		read = ov_read_float ( &self->mVorbisFile, &blocks, ( int )std::min < long >( frames, 1 << 30 ), &stream );
	} while ( read == OV_HOLE );
	if ( read < 1 ) return read;

	// A chained file may change its channel count; what follows cannot be
	// played as this sound.
	vorbis_info* info = ov_info ( &self->mVorbisFile, stream );
	if ( !info || ( info->channels != channels )) return 0;

	for ( int c = 0; c < channels; ++c ) {
		const float* block = blocks [ c ];
		for ( long k = 0; k < read; ++k ) {
			out [ k * channels + c ] = block [ k ];
		}
	}
	return read;
}

//----------------------------------------------------------------//
uint32_t OggAudioSource::GetBitsPerSample () {
	return this->mInfo ? VEXOConvert::ToUnsigned < uint32_t >(( double )this->mInfo->bitrate_upper ) : 0;
}

//----------------------------------------------------------------//
double OggAudioSource::GetLength () {
	if ( !this->mFile ) return 0.0;
	double length = ov_time_total ( &this->mVorbisFile, -1 );
	return length > 0.0 ? length : 0.0;
}

//----------------------------------------------------------------//
uint32_t OggAudioSource::GetNumChannels () {
	return this->mInfo && ( this->mInfo->channels > 0 ) ? ( uint32_t )this->mInfo->channels : 0;
}

//----------------------------------------------------------------//
double OggAudioSource::GetSampleRate () {
	return this->mInfo ? this->mOutputRate : 0.0;
}

//----------------------------------------------------------------//
bool OggAudioSource::Init ( const char* path, bool loadIntoMemory ) {

	if ( this->mLoadedInMemory && loadIntoMemory ) return true;

	this->mPath = path;
	this->mFile = tq_fopen ( path, "rb" );
	if ( !this->mFile ) {
		fprintf ( stderr, "Cannot open %s for reading...\n", path );
		return false;
	}
	if ( !ChainCheck::LaterLinksDecode ( this->mFile ) || ( ov_open_callbacks ( this->mFile, &this->mVorbisFile, nullptr, 0, VFS_CALLBACKS ) != 0 )) {
		// On failure the file is still ours to close.
		tq_fclose ( this->mFile );
		this->mFile = nullptr;
		fprintf ( stderr, "Error opening %s for decoding...\n", path );
		return false;
	}
	this->mInfo = ov_info ( &this->mVorbisFile, -1 );

	System* system = System::get ();
	double streamRate = this->mInfo ? ( double )this->mInfo->rate : 0.0;
	this->mOutputRate = system ? ( double )system->getSampleRate () : streamRate;
	if ( !this->mInfo || !this->mConverter.Init ( this->GetNumChannels (), streamRate, this->mOutputRate, DecodeFrames, this )) {
		fprintf ( stderr, "Error opening %s for decoding...\n", path );
		this->Close ();
		return false;
	}
	return BufferedAudioSource::Init ( path, loadIntoMemory );
}

//----------------------------------------------------------------//
int64_t OggAudioSource::ReadSourceFrames ( float* out, int64_t frames ) {

	ScopedLock lock ( this->mDecoderLock );
	// A stream the decoder cannot read on from is at its end.
	long read = this->mConverter.Read ( out, ( long )std::min < int64_t >( frames, 1 << 30 ));
	return read < 1 ? 0 : read;
}

//----------------------------------------------------------------//
void OggAudioSource::SeekSource ( int64_t frame ) {

	ScopedLock lock ( this->mDecoderLock );
	if ( !this->mFile ) return;
	ov_pcm_seek ( &this->mVorbisFile, ( ogg_int64_t )(( double )frame / this->mConverter.GetRatio ()));
	this->mConverter.Reset ();
}

} // namespace KWOB
