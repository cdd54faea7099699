// VEXOPartitionResultBuffer: result storage, the sort keys of each mode, the
// radix sort and the ISO sort.
#include "scene/VEXOPartitionResultBuffer.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaState.h"
#include "foundation/RadixSort32.h"
#include "scene/VEXOProp.h"

#include <cstring>

namespace {

const uint32_t END_OF_LIST = UINT32_MAX;

//----------------------------------------------------------------//
// A singly linked list of result indices over a shared array of links.
struct IsoList {
	uint32_t	mHead = END_OF_LIST;
	uint32_t	mTail = END_OF_LIST;

	void Push ( uint32_t* next, uint32_t index ) {
		next [ index ] = END_OF_LIST;
		if ( this->mHead == END_OF_LIST ) {
			this->mHead = index;
		}
		else {
			next [ this->mTail ] = index;
		}
		this->mTail = index;
	}

	// Moves the other list onto this one's end, leaving it empty.
	void Append ( uint32_t* next, IsoList& other ) {
		if ( other.mHead == END_OF_LIST ) return;
		if ( this->mHead == END_OF_LIST ) {
			this->mHead = other.mHead;
		}
		else {
			next [ this->mTail ] = other.mHead;
		}
		this->mTail = other.mTail;
		other = IsoList ();
	}
};

} // namespace

//----------------------------------------------------------------//
bool VEXOPartitionResultBuffer::AffirmSwapBuffer () {

	if ( this->mSwapBuffer.Size () < this->mMainBuffer.Size ()) {
		this->mSwapBuffer.Init ( this->mMainBuffer.Size ());
	}
	return this->mSwapBuffer.Size () >= this->mTotalResults;
}

//----------------------------------------------------------------//
VEXOProp* VEXOPartitionResultBuffer::FindBest () const {

	const VEXOPartitionResult* best = nullptr;
	for ( uint32_t i = 0; i < this->mTotalResults; ++i ) {
		const VEXOPartitionResult& result = this->mMainBuffer [ i ];
		if ( !best || ( result.mKey > best->mKey )) {
			best = &result;
		}
	}
	return best ? best->mProp : nullptr;
}

//----------------------------------------------------------------//
uint32_t VEXOPartitionResultBuffer::FloatKey ( float value ) {

	uint32_t bits;
	memcpy ( &bits, &value, sizeof ( bits ));
	// Negative floats order backwards as integers: invert them all; lift the
	// positive ones above every negative one.
	return ( bits & 0x80000000 ) ? ~bits : ( bits | 0x80000000 );
}

//----------------------------------------------------------------//
void VEXOPartitionResultBuffer::PrepareResults ( uint32_t mode, float xScale, float yScale, float zScale, float priorityScale ) {

	bool descending = ( mode & SORT_DESCENDING ) != 0;
	uint32_t sign = descending ? ( uint32_t )-1 : 1;
	float floatSign = descending ? -1.0f : 1.0f;

	VEXOPartitionResult* results = this->mMainBuffer.Data ();
	uint32_t total = this->mTotalResults;

	switch ( mode & ~SORT_DESCENDING ) {

		case SORT_KEY_ASCENDING:
			for ( uint32_t i = 0; i < total; ++i ) {
				results [ i ].mKey *= sign;
			}
			break;

		case SORT_PRIORITY_ASCENDING:
			for ( uint32_t i = 0; i < total; ++i ) {
				results [ i ].mKey = (( uint32_t )results [ i ].mPriority * sign ) ^ 0x80000000;
			}
			break;

		case SORT_X_ASCENDING:
			for ( uint32_t i = 0; i < total; ++i ) {
				results [ i ].mKey = FloatKey ( floatSign * results [ i ].mLoc.mX );
			}
			break;

		case SORT_Y_ASCENDING:
			for ( uint32_t i = 0; i < total; ++i ) {
				results [ i ].mKey = FloatKey ( floatSign * results [ i ].mLoc.mY );
			}
			break;

		case SORT_Z_ASCENDING:
			for ( uint32_t i = 0; i < total; ++i ) {
				results [ i ].mKey = FloatKey ( floatSign * results [ i ].mLoc.mZ );
			}
			break;

		case SORT_VECTOR_ASCENDING:
			for ( uint32_t i = 0; i < total; ++i ) {
				const VEXOPartitionResult& result = results [ i ];
				float value = (( result.mLoc.mX * xScale ) + ( result.mLoc.mY * yScale )) + ( result.mLoc.mZ * zScale );
				value += ( float )result.mPriority * priorityScale;
				results [ i ].mKey = FloatKey ( floatSign * value );
			}
			break;

		default:
			break;
	}
}

//----------------------------------------------------------------//
// A result that cannot be stored (no memory for a larger buffer) is dropped.
// The capacity doubles, in whole blocks: a first gather of tens of thousands
// of props copies its results a few times, not once per block.
bool VEXOPartitionResultBuffer::Grow ( uint32_t index ) {

	uint64_t wanted = ( uint64_t )index + 1;
	uint64_t doubled = ( uint64_t )this->mMainBuffer.Size () * 2;
	uint64_t capacity = (( wanted > doubled ? wanted : doubled ) + BLOCK_SIZE - 1 ) & ~( uint64_t )( BLOCK_SIZE - 1 );
	if ( capacity > UINT32_MAX ) capacity = wanted;
	if ( capacity > UINT32_MAX ) return false;
	this->mMainBuffer.Resize (( uint32_t )capacity );
	return index < this->mMainBuffer.Size ();
}

//----------------------------------------------------------------//
int VEXOPartitionResultBuffer::PushResultProps ( lua_State* L ) const {

	// One slot to spare for whatever the caller pushes next.
	uint32_t total = this->mTotalResults;
	int top = lua_gettop ( L );
	uint32_t room = top < LUAI_MAXCSTACK ? ( uint32_t )( LUAI_MAXCSTACK - top ) : 0;
	if (( total >= room ) || !lua_checkstack ( L, ( int )total + 1 )) {
		VEXOLog ( L, VEXO_IndexOutOfRange_DDD, ( int )total, 0, ( int )room - 1 );
		return 0;
	}

	VEXOLuaState state ( L );
	const VEXOPartitionResult* results = this->GetResults ();
	for ( uint32_t i = 0; i < total; ++i ) {
		state.Push ( results [ i ].mProp );
	}
	return ( int )total;
}

//----------------------------------------------------------------//
void VEXOPartitionResultBuffer::Reset () {

	this->mResults = nullptr;
	this->mTotalResults = 0;
}

//----------------------------------------------------------------//
uint32_t VEXOPartitionResultBuffer::Sort ( uint32_t mode ) {

	this->mResults = this->mMainBuffer.Data ();
	if ( mode == SORT_NONE ) return this->mTotalResults;
	if ( mode == SORT_ISO ) return this->SortResultsIso ();
	return this->SortResultsLinear ();
}

//----------------------------------------------------------------//
// Each new result A walks the ordered list: items that must be drawn before
// A go ahead of it, items that must come after go behind it, and items that
// are neither (or both) travel with the next item that is decided, so that
// runs of undecided items keep their place relative to their neighbours.
uint32_t VEXOPartitionResultBuffer::SortResultsIso () {

	uint32_t total = this->mTotalResults;
	if ( !this->AffirmSwapBuffer ()) return total;
	if (( this->mIsoLinks.Size () < total ) && !this->mIsoLinks.TryInit ( this->mMainBuffer.Size ())) return total;

	const VEXOPartitionResult* results = this->mMainBuffer.Data ();
	uint32_t* next = this->mIsoLinks.Data ();
	IsoList ordered;

	for ( uint32_t a = 0; a < total; ++a ) {

		const TQBox& boxA = results [ a ].mBounds;
		IsoList front;
		IsoList back;
		IsoList pending;

		for ( uint32_t b = ordered.mHead; b != END_OF_LIST; ) {
			uint32_t following = next [ b ];
			const TQBox& boxB = results [ b ].mBounds;

			bool inFront =	( boxB.mMax.mX < boxA.mMin.mX ) || ( boxB.mMax.mY < boxA.mMin.mY ) || ( boxB.mMax.mZ < boxA.mMin.mZ );
			bool behind =	( boxA.mMax.mX < boxB.mMin.mX ) || ( boxA.mMax.mY < boxB.mMin.mY ) || ( boxA.mMax.mZ < boxB.mMin.mZ );

			if ( inFront == behind ) {
				pending.Push ( next, b );
			}
			else if ( inFront ) {
				front.Append ( next, pending );
				front.Push ( next, b );
			}
			else {
				back.Append ( next, pending );
				back.Push ( next, b );
			}
			b = following;
		}

		front.Push ( next, a );
		front.Append ( next, back );
		front.Append ( next, pending );
		ordered = front;
	}

	VEXOPartitionResult* sorted = this->mSwapBuffer.Data ();
	uint32_t position = 0;
	for ( uint32_t index = ordered.mHead; index != END_OF_LIST; index = next [ index ]) {
		sorted [ position ] = results [ index ];
		sorted [ position ].mKey = position;
		++position;
	}
	this->mResults = sorted;
	return total;
}

//----------------------------------------------------------------//
uint32_t VEXOPartitionResultBuffer::SortResultsLinear () {

	if ( !this->AffirmSwapBuffer ()) return this->mTotalResults;
	this->mResults = RadixSort32 ( this->mMainBuffer.Data (), this->mSwapBuffer.Data (), this->mTotalResults );
	return this->mTotalResults;
}
