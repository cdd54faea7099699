// TQStreamReader: a stream that decodes another stream while it is read.
// It never owns its source, which must outlive the attachment.
#pragma once

#include "foundation/TQStream.h"

class TQStreamReader : public TQStream {
public:
	// Finishes and detaches from the source; an override releases what its
	// reader holds, then calls this.
	virtual void	Close		();
	// True once the source turned out to be malformed (a corrupt or truncated
	// stream), so that a short read is not mistaken for the whole data.
	virtual bool	HasError	() const { return false; }
	// Closes first, then attaches to the source; false when it cannot.
	virtual bool	Open		( TQStream& source );

	uint32_t		GetCaps		() override;
	// The position in the decoded data.
	uint32_t		GetCursor	() override;

protected:
	// The caps while attached.
	explicit		TQStreamReader	( uint32_t caps ) : mOpenCaps ( caps ) {}

	void			Attach		( TQStream& source );

	TQStream*		mSource = nullptr;
	// Where the encoded data starts in the source.
	uint32_t		mBase = 0;
	uint32_t		mCursor = 0;

private:
	uint32_t		mOpenCaps;
};
