// VEXOStreamLink: the foundation stream a coder or hash writer works on when
// it is stacked on a Lua stream. It passes everything on to the Lua stream's
// current foundation stream as it was when linked; once that stream has been
// closed or reopened the link reads and writes nothing, so a coder never
// reaches a foundation stream that is gone.
#pragma once

#include "foundation/TQStream.h"

class VEXOStream;

class VEXOStreamLink : public TQStream {
public:
	// The caller keeps the Lua stream alive while linked.
	void			Link			( VEXOStream& stream );
	void			Unlink			();
	// Null when unlinked, or when the Lua stream's current stream has changed.
	TQStream*		Target			() const;

	bool			Flush			() override;
	uint32_t		GetCaps			() override;
	uint32_t		GetCursor		() override;
	uint32_t		GetLength		() override;
	bool			IsAtEnd			() override;
	uint32_t		ReadBytes		( void* buffer, uint32_t size ) override;
	int				SetCursor		( uint32_t position ) override;
	uint32_t		WriteBytes		( const void* buffer, uint32_t size ) override;

private:
	VEXOStream*		mStream = nullptr;
	uint32_t		mVersion = 0;
};
