// TQStreamReader: a stream that decodes another stream while it is read.
// It never owns its source, which must outlive the attachment.
#pragma once

#include "foundation/TQStream.h"

class TQStreamReader : public TQStream {
public:
	// Finishes and detaches from the source.
	virtual void	Close	() = 0;
	// True once the source turned out to be malformed (a corrupt or truncated
	// stream), so that a short read is not mistaken for the whole data.
	virtual bool	HasError	() const { return false; }
	// Closes first, then attaches to the source; false when it cannot.
	virtual bool	Open	( TQStream& source ) = 0;
};
