// TQWhirlpool: the 10-round block cipher W in Miyaguchi-Preneel mode over
// 512-bit blocks. The state is an 8x8 byte matrix kept as eight 64-bit rows,
// first byte of a row in the high bits.
#include "foundation/TQWhirlpool.h"

#include <cstring>

namespace {

const int ROUNDS = 10;

// Lookup tables derived from the cipher's definition: the substitution box,
// the combined substitution, column shift and diffusion per column, and the
// round constants.
struct WhirlpoolTables {
	uint8_t		sbox [ 256 ];
	uint64_t	column [ 8 ][ 256 ];
	uint64_t	roundConstant [ ROUNDS + 1 ];

	WhirlpoolTables () {
		// The box is built from two 4-bit boxes: the exponential box E (with its
		// inverse) and the pseudo-random box R, in a small substitution network.
		static const uint8_t exponential [ 16 ]	= { 0x1, 0xB, 0x9, 0xC, 0xD, 0x6, 0xF, 0x3, 0xE, 0x8, 0x7, 0x4, 0xA, 0x2, 0x5, 0x0 };
		static const uint8_t pseudoRandom [ 16 ]	= { 0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF, 0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0 };
		uint8_t inverse [ 16 ];
		for ( uint8_t i = 0; i < 16; ++i ) {
			inverse [ exponential [ i ]] = i;
		}
		for ( int u = 0; u < 256; ++u ) {
			uint8_t high = exponential [ u >> 4 ];
			uint8_t low = inverse [ u & 0x0F ];
			uint8_t mix = pseudoRandom [ high ^ low ];
			this->sbox [ u ] = ( uint8_t )(( exponential [ high ^ mix ] << 4 ) | inverse [ low ^ mix ]);
		}

		// Diffusion multiplies each row by the circulant matrix cir ( 1, 1, 4, 1, 8, 5, 2, 9 )
		// over GF ( 2^8 ) with the reduction polynomial x^8 + x^4 + x^3 + x^2 + 1.
		static const uint8_t circulant [ 8 ] = { 1, 1, 4, 1, 8, 5, 2, 9 };
		for ( int x = 0; x < 256; ++x ) {
			uint64_t row = 0;
			for ( int j = 0; j < 8; ++j ) {
				row = ( row << 8 ) | Multiply ( this->sbox [ x ], circulant [ j ]);
			}
			// A byte in column k lands in the output with the circulant shifted by k.
			for ( int k = 0; k < 8; ++k ) {
				this->column [ k ][ x ] = k ? (( row >> ( 8 * k )) | ( row << ( 64 - 8 * k ))) : row;
			}
		}

		// Round r's constant is the box's entries 8 ( r - 1 ) to 8 r - 1 in row 0.
		this->roundConstant [ 0 ] = 0;
		for ( int r = 1; r <= ROUNDS; ++r ) {
			uint64_t row = 0;
			for ( int j = 0; j < 8; ++j ) {
				row = ( row << 8 ) | this->sbox [ 8 * ( r - 1 ) + j ];
			}
			this->roundConstant [ r ] = row;
		}
	}

	static uint8_t Multiply ( uint8_t a, uint8_t b ) {
		uint8_t product = 0;
		while ( b ) {
			if ( b & 1 ) product ^= a;
			a = ( uint8_t )(( a << 1 ) ^ (( a & 0x80 ) ? 0x1D : 0 ));
			b >>= 1;
		}
		return product;
	}

	// Substitution, column shift ( column k moves down by k rows ) and diffusion in one pass.
	void Round ( const uint64_t* in, uint64_t* out, const uint64_t* key ) const {
		for ( int i = 0; i < 8; ++i ) {
			uint64_t row = key [ i ];
			for ( int k = 0; k < 8; ++k ) {
				row ^= this->column [ k ][( in [( i - k ) & 7 ] >> ( 56 - 8 * k )) & 0xFF ];
			}
			out [ i ] = row;
		}
	}
};

const WhirlpoolTables& Tables () {
	static const WhirlpoolTables tables;
	return tables;
}

} // namespace

//----------------------------------------------------------------//
void TQWhirlpool::Add ( const void* buffer, size_t size ) {

	const uint8_t* bytes = ( const uint8_t* )buffer;
	this->AddBitCount ( size );

	while ( size ) {
		size_t chunk = BLOCK_SIZE - this->mBufferPos;
		if ( chunk > size ) chunk = size;
		memcpy ( this->mBuffer + this->mBufferPos, bytes, chunk );
		this->mBufferPos += ( uint32_t )chunk;
		bytes += chunk;
		size -= chunk;
		if ( this->mBufferPos == BLOCK_SIZE ) {
			this->ProcessBuffer ();
			this->mBufferPos = 0;
		}
	}
}

//----------------------------------------------------------------//
void TQWhirlpool::AddBitCount ( uint64_t bytes ) {

	// bytes * 8 can need 67 bits: add the low 64 bits, then the top three, with carry.
	uint64_t low = bytes << 3;
	uint64_t high = bytes >> 61;
	uint32_t carry = 0;
	for ( int i = 31; i >= 0; --i ) {
		uint32_t addend = 0;
		if ( i >= 24 ) {
			addend = ( uint32_t )(( low >> ( 8 * ( 31 - i ))) & 0xFF );
		}
		else if ( i == 23 ) {
			addend = ( uint32_t )high;
		}
		uint32_t sum = this->mBitLength [ i ] + addend + carry;
		this->mBitLength [ i ] = ( uint8_t )sum;
		carry = sum >> 8;
		if ( i < 23 && !carry ) break;
	}
}

//----------------------------------------------------------------//
void TQWhirlpool::Finalize ( uint8_t* digest ) {

	// One 1 bit, zeros up to the last 32 bytes of a block, then the 256-bit length.
	this->mBuffer [ this->mBufferPos++ ] = 0x80;
	if ( this->mBufferPos > BLOCK_SIZE - 32 ) {
		memset ( this->mBuffer + this->mBufferPos, 0, BLOCK_SIZE - this->mBufferPos );
		this->ProcessBuffer ();
		this->mBufferPos = 0;
	}
	memset ( this->mBuffer + this->mBufferPos, 0, BLOCK_SIZE - 32 - this->mBufferPos );
	memcpy ( this->mBuffer + BLOCK_SIZE - 32, this->mBitLength, 32 );
	this->ProcessBuffer ();

	for ( int i = 0; i < 8; ++i ) {
		for ( int j = 0; j < 8; ++j ) {
			digest [ 8 * i + j ] = ( uint8_t )( this->mHash [ i ] >> ( 56 - 8 * j ));
		}
	}
	this->mBufferPos = 0;
}

//----------------------------------------------------------------//
void TQWhirlpool::Init () {

	memset ( this->mBitLength, 0, sizeof ( this->mBitLength ));
	memset ( this->mBuffer, 0, sizeof ( this->mBuffer ));
	this->mBufferPos = 0;
	memset ( this->mHash, 0, sizeof ( this->mHash ));
}

//----------------------------------------------------------------//
void TQWhirlpool::ProcessBuffer () {

	const WhirlpoolTables& tables = Tables ();

	uint64_t block [ 8 ];
	uint64_t key [ 8 ];
	uint64_t state [ 8 ];
	uint64_t next [ 8 ];
	static const uint64_t NO_KEY [ 8 ] = {};

	for ( int i = 0; i < 8; ++i ) {
		uint64_t row = 0;
		for ( int j = 0; j < 8; ++j ) {
			row = ( row << 8 ) | this->mBuffer [ 8 * i + j ];
		}
		block [ i ] = row;
		key [ i ] = this->mHash [ i ];
		state [ i ] = row ^ key [ i ];
	}

	for ( int r = 1; r <= ROUNDS; ++r ) {
		// The key schedule is the same round function keyed by the round constant.
		tables.Round ( key, next, NO_KEY );
		next [ 0 ] ^= tables.roundConstant [ r ];
		memcpy ( key, next, sizeof ( key ));
		tables.Round ( state, next, key );
		memcpy ( state, next, sizeof ( state ));
	}

	for ( int i = 0; i < 8; ++i ) {
		this->mHash [ i ] ^= state [ i ] ^ block [ i ];
	}
}
