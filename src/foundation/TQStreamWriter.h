// TQStreamWriter: a stream that encodes into another stream while it is
// written. It never owns its destination, which must outlive the attachment.
#pragma once

#include "foundation/TQStream.h"

class TQStreamWriter : public TQStream {
public:
	// Writes out whatever the encoding still holds, then detaches.
	virtual void	Close	() = 0;
	// Closes first, then attaches to the destination; false when it cannot.
	virtual bool	Open	( TQStream& destination ) = 0;
};
