// VEXOStreamCoder: what a stream reader and a stream writer share: a
// foundation coder (a TQStreamReader or TQStreamWriter) stacked on another
// Lua stream, which it holds while attached, and the opening and closing
// of that pair. The coder works through a link, and once the stream
// underneath has been closed or reopened this one closes itself at its next
// use instead of reaching a foundation stream that may be gone.
#pragma once

#include "core/VEXOLogMgr.h"
#include "util/VEXOStream.h"
#include "util/VEXOStreamLink.h"

// Log messages of the deflate coders (the stream reader's and writer's, the
// data buffer's), registered by VXHUtilContextInit.
enum {
	VEXODeflate_SettingsRefused		= 118,
};

template < typename CODER >
class VEXOStreamCoder : public VEXOStream {
public:

	//----------------------------------------------------------------//
	VEXOStreamCoder () {
		this->template SetType < VEXOStreamCoder < CODER >, VEXOStream >( this );
	}

	//----------------------------------------------------------------//
	~VEXOStreamCoder () override {
		this->Close ();
	}

	//----------------------------------------------------------------//
	// A writer's coder writes what it still holds before it goes.
	void Close () {
		if ( this->mCoder ) {
			this->mCoder->Close ();
			delete this->mCoder;
			this->mCoder = nullptr;
		}
		this->SetStream ( nullptr );
		this->mLink.Unlink ();
		if ( this->mAttached ) {
			this->LuaRelease ( this->mAttached );
			this->mAttached = nullptr;
		}
	}

	//----------------------------------------------------------------//
	TQStream* GetStream () override {
		if ( this->mCoder && !this->mLink.Target ()) {
			this->Close ();
		}
		return VEXOStream::GetStream ();
	}

	//----------------------------------------------------------------//
	// Attaches the coder to the stream at idx and pushes whether it could: a
	// closed stream cannot take a coder, nor can a coder that cannot start
	// (zlib refusing its level or window bits), which would move no bytes.
	// Pushes nothing (and stays closed) when the argument is no stream.
	int Open ( VEXOLuaState& state, int idx, CODER* coder ) {
		VEXOStream* stream = state.GetLuaObject < VEXOStream >( idx, true );
		this->Close ();
		if ( !stream ) {
			delete coder;
			return 0;
		}
		if ( !stream->GetStream ()) {
			delete coder;
			state.Push ( false );
			return 1;
		}
		this->LuaRetain ( stream );
		this->mAttached = stream;
		this->mLink.Link ( *stream );
		this->mCoder = coder;
		if ( !coder->Open ( this->mLink )) {
			VEXOLog ( state, VEXODeflate_SettingsRefused );
			this->Close ();
			state.Push ( false );
			return 1;
		}
		this->SetStream ( coder );
		state.Push ( true );
		return 1;
	}

private:
	VEXOStream*		mAttached = nullptr;
	CODER*			mCoder = nullptr;
	VEXOStreamLink	mLink;
};
