// TQStreamWriter: a stream that encodes into another stream while it is
// written. It never owns its destination, which must outlive the attachment.
#pragma once

#include "foundation/TQStream.h"

class TQStreamWriter : public TQStream {
public:
	// Writes out whatever the encoding still holds, then detaches; an override
	// releases what its writer holds, then calls this.
	virtual void	Close		();
	// Closes first, then attaches to the destination; false when it cannot.
	virtual bool	Open		( TQStream& destination );

	uint32_t		GetCaps		() override;
	// Both count the input bytes accepted since Open, so callers can measure
	// what a write took.
	uint32_t		GetCursor	() override;
	uint32_t		GetLength	() override;

protected:
	TQStream*		mDestination = nullptr;
	uint32_t		mAccepted = 0;
};
