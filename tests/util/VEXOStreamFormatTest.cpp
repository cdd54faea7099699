// The format-string tokenizer behind readFormat and writeFormat.
#include "util/VEXOStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector < uint32_t > Tokens ( const char* format ) {
	std::vector < uint32_t > types;
	for ( const char* next = format; next; ) {
		uint32_t type;
		next = VEXOStream::NextFormatToken ( next, type );
		types.push_back ( type );
	}
	return types;
}

} // namespace

TEST ( VEXOStreamFormat, TokensFollowTheTokenizerRules ) {

	const uint32_t NONE = VEXOStream::VALUE_NONE;
	const uint32_t S8 = VEXOStream::VALUE_S8;
	const uint32_t U8 = VEXOStream::VALUE_U8;
	const uint32_t S16 = VEXOStream::VALUE_S16;
	const uint32_t U16 = VEXOStream::VALUE_U16;
	const uint32_t S32 = VEXOStream::VALUE_S32;
	const uint32_t U32 = VEXOStream::VALUE_U32;
	const uint32_t F = VEXOStream::VALUE_FLOAT;
	const uint32_t D = VEXOStream::VALUE_DOUBLE;

	struct Case {
		const char*				mFormat;
		std::vector < uint32_t >	mTypes;		// the last entry is what ends the walk
	} cases [] = {
		{ "",				{ NONE }},
		{ "s",				{ NONE }},
		{ "u",				{ NONE }},
		{ "u8,u16,s32",		{ U8, U16, S32 }},
		{ "u8 u16 s32",		{ U8, U16, S32 }},
		{ "u8u16s32",		{ U8, U16, S32 }},
		{ "8,16,32",		{ S8, S16, S32 }},
		{ "d8",				{ D, S8 }},
		{ "f,",				{ F, NONE }},
		{ "u8,,,u8",		{ U8, U8 }},
		// Only the first digit of a width counts; the one after it is skipped unread.
		{ "u19",			{ U16 }},
		{ "s3x8",			{ S32, S8 }},
		{ "u32 s16",		{ U32, S16 }},
		{ "u1",				{ U16 }},
		// Anything that is no sign, width or float letter is passed over.
		{ "X0 u8 Q",		{ U8, NONE }},
		{ "us8",			{ S8 }},
		{ "uf",				{ F }},
	};

	for ( const Case& c : cases ) {
		EXPECT_EQ ( Tokens ( c.mFormat ), c.mTypes ) << '"' << c.mFormat << '"';
	}
}
