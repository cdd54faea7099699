// VEXOStream: the base of every stream scripts read and write. Each concrete
// stream owns a foundation stream and points the base at it while open; the
// base gives scripts raw and typed reads and writes, format strings, seeks
// and copies through whichever foundation stream is current.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"

#include <cstdint>

class TQStream;

class VEXOStream : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:

	// What one token of a format string stands for.
	enum {
		VALUE_NONE,
		VALUE_S8,
		VALUE_U8,
		VALUE_S16,
		VALUE_U16,
		VALUE_S32,
		VALUE_U32,
		VALUE_FLOAT,
		VALUE_DOUBLE,
	};

	//----------------------------------------------------------------//
					VEXOStream			();
					~VEXOStream			() override;

	// Null while the stream is closed. A stream stacked on another one closes
	// itself here once that one has been closed or reopened.
	virtual TQStream* GetStream			();
	// Changes whenever the current stream is set, so that a stream stacked on
	// this one can tell that what it was opened on is gone or replaced.
	uint32_t		GetStreamVersion	() const { return this->mStreamVersion; }
	// The position after the token and its trailing commas, or null when no
	// token follows; type is VALUE_NONE for a token that is no value type.
	static const char* NextFormatToken	( const char* format, uint32_t& type );
	int				ReadFormat			( VEXOLuaState& state, int idx );
	// Pushes one value, or nil when its bytes did not all arrive; returns the bytes read.
	template < typename TYPE >
	uint32_t		ReadValue			( VEXOLuaState& state );
	template < typename TYPE >
	int				ReadValues			( VEXOLuaState& state, int idx );
	uint32_t		WriteFormat			( VEXOLuaState& state, int idx );
	template < typename TYPE >
	uint32_t		WriteValues			( VEXOLuaState& state, int idx );

protected:
	void			SetStream			( TQStream* stream );

private:
	TQStream*		mStream = nullptr;
	uint32_t		mStreamVersion = 0;
};
