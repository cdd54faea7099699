// spKeyTrack: frame layouts, curves, the frame searches and each kind's
// apply. A timeline's target is checked against the instance it poses, so
// one applied to another skeleton's instance changes nothing it lacks.
#include "skeletal/spKeyTrack.h"

#include "skeletal/spHooks.h"
#include "skeletal/spSkeletonInstance.h"
#include "skeletal/spSkeletonTemplate.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Builds the timelines of an animation, fills their frames and poses a skeleton instance from
// them. The four curve kinds share one record and go through Locate, which finds the two frames
// around a time and shapes the fraction between them with spGetCurvePercent. The attachment and
// draw order kinds hold the value of the last frame reached, and the event kind fires what lies
// between two times. Every record starts with a spKeyTrack head, whose operations table picks the
// apply and dispose functions. Frames must be in ascending time before an apply, since the
// searches are binary.
const int CURVE_FLOATS = 6;
// Zero is what NewValues fills the curves with, so a span whose curve was never set is linear.
const float CURVE_LINEAR = 0.0f;
// Both markers are compared with the first of a span's six floats, which otherwise holds the first
// x difference.
const float CURVE_STEPPED = -1.0f;
// Bézier samples walked by forward differences, after the first.
const int CURVE_STEPS = 8;
// The end of time for events of a clip that wrapped.
const float END_OF_TIME = 2147483648.0f;

//----------------------------------------------------------------//
int FloatsPerFrame ( int kind ) {
	// The stride of a curve timeline: one time plus its values. Scale and translate take the
	// default.
	switch ( kind ) {
		case SP_TIMELINE_ROTATE: return 2;
		case SP_TIMELINE_COLOR: return 5;
		default: return 3;
	}
}

//----------------------------------------------------------------//
template < typename VALUE >
VALUE* NewValues ( size_t count ) {
	// The zero fill matters: names, events and draw orders not yet set are null, so a partly
	// filled timeline can be disposed.
	return static_cast < VALUE* >( spAllocateZeroed ( count, sizeof ( VALUE )));
}

//----------------------------------------------------------------//
// Into -180 … 180 degrees with a remainder, so that no angle, however
// large or infinite, takes more than one step.
float WrapAngle ( float amount ) {
	// Both ends of the range pass unchanged. An angle of -340 is its own remainder and gains 360,
	// giving 20; 540 leaves a remainder of 180 and stays there.
	if (( amount > 180.0f ) || ( amount < -180.0f )) {
		amount = fmodf ( amount, 360.0f );
		if ( amount > 180.0f ) {
			amount -= 360.0f;
		}
		else if ( amount < -180.0f ) {
			amount += 360.0f;
		}
	}
	return amount;
}

//----------------------------------------------------------------//
// The first frame whose time is above time, for a time between the first
// and the last frame; stride floats per frame.
int SearchCurveFrame ( const float* frames, int frameCount, int stride, float time ) {

	// With times 0, 1, 2, 3 and time 1.5, current is 1 first and frame 2 is too late, so high
	// drops to 1; then current is 0 and frame 1 has passed, so low becomes 1. The result is frame
	// 2.
	int low = 0;
	int high = frameCount - 2;
	while ( low < high ) {
		int current = ( low + high ) / 2;
		if ( frames [( current + 1 ) * stride ] <= time ) {
			low = current + 1;
		}
		else {
			high = current;
		}
	}
	return low + 1;
}

//----------------------------------------------------------------//
// The last frame whose time is at or before time, among all but the last.
int SearchFrame ( const float* frames, int frameCount, float time ) {

	// The same halving as in SearchCurveFrame, but it yields the frame before the gap: times 0, 1,
	// 2, 3 and time 1.5 give 1 here and 2 there.
	int low = 0;
	int high = frameCount - 2;
	while ( low < high ) {
		int current = ( low + high ) / 2;
		if ( time >= frames [ current + 1 ]) {
			low = current + 1;
		}
		else {
			high = current;
		}
	}
	return low;
}

//----------------------------------------------------------------//
// The frame in force at time (one float per frame), or -1 before the first.
int FrameAt ( const float* frames, int frameCount, float time ) {
	// The negated test also sends a NaN time to -1.
	if ( !( time >= frames [ 0 ])) return -1;
	// The last frame is settled here because SearchFrame leaves it out.
	if ( time >= frames [ frameCount - 1 ]) return frameCount - 1;
	return SearchFrame ( frames, frameCount, time );
}

//----------------------------------------------------------------//
// Where a curve timeline stands at a time: its frame index into frames
// and the shaped percent from the frame before it, or the last frame.
struct CurvePosition {
	// An index of a float, not a frame number: frame 2 of a rotate timeline has index 4.
	int				frameIndex;
	// Left unset when last is true, as there is no later frame to move towards, so callers test
	// last first.
	float			percent;
	bool			last;
};

//----------------------------------------------------------------//
// False before the first frame.
bool Locate ( const spCurveKeyTrack* track, float time, CurvePosition* position ) {

	const float* frames = track->frames;
	int stride = FloatsPerFrame ( track->head.kind );
	int frameCount = track->framesLength / stride;

	// Written so that a NaN time poses nothing.
	if ( !( time >= frames [ 0 ])) return false;
	// A timeline with one frame is either before it or at its last, so the search below has at
	// least two frames to work with.
	position->last = time >= frames [( frameCount - 1 ) * stride ];
	if ( position->last ) {
		position->frameIndex = ( frameCount - 1 ) * stride;
		return true;
	}

	int frame = SearchCurveFrame ( frames, frameCount, stride, time );
	position->frameIndex = frame * stride;
	float prevTime = frames [ position->frameIndex - stride ];
	float frameTime = frames [ position->frameIndex ];
	// With frame times 1 and 3 and time 1.5, the quotient is -1.5 / -2 = 0.75, so percent is 0.25
	// of the way from the earlier frame.
	float percent = 1.0f - ( time - frameTime ) / ( prevTime - frameTime );
	// Frames out of time order can give NaN here; it counts as 0.
	if ( !( percent >= 0.0f )) percent = 0.0f;
	if ( percent > 1.0f ) percent = 1.0f;
	// A curve is stored under the frame its span starts at, hence frame - 1.
	position->percent = spGetCurvePercent ( track, frame - 1, percent );
	return true;
}

//----------------------------------------------------------------//
spBone* TargetBone ( const spCurveKeyTrack* track, spSkeletonInstance* skeleton ) {
	// The constructors leave target to whoever fills the timeline. An index this instance doesn't
	// have gives null, on which the apply functions return.
	int target = track->target;
	return (( target >= 0 ) && ( target < skeleton->boneCount )) ? skeleton->bones [ target ] : nullptr;
}

//----------------------------------------------------------------//
spSlot* TargetSlot ( int target, spSkeletonInstance* skeleton ) {
	return (( target >= 0 ) && ( target < skeleton->slotCount )) ? skeleton->slots [ target ] : nullptr;
}

//----------------------------------------------------------------//
void ApplyRotate ( const spKeyTrack* head, spSkeletonInstance* skeleton, float, float time, spEventBuffer*, float alpha ) {

	const spCurveKeyTrack* track = reinterpret_cast < const spCurveKeyTrack* >( head );
	spBone* bone = TargetBone ( track, skeleton );
	CurvePosition at;
	if ( !bone || !Locate ( track, time, &at )) return;

	const float* frames = track->frames;
	// Frame angles are offsets from the setup rotation, while alpha blends from the bone's current
	// rotation.
	float setup = bone->boneTemplate->rotation;
	float amount;
	if ( at.last ) {
		amount = WrapAngle ( setup + frames [ at.frameIndex + 1 ] - bone->rotation );
	}
	else {
		// With two floats per frame, the one just before this frame's time is the previous frame's
		// angle.
		float prevAngle = frames [ at.frameIndex - 1 ];
		// Wrapping the difference turns the short way round: from 170 to -170 the raw -340 becomes
		// 20, so halfway the angle is 180 and not 0.
		amount = WrapAngle ( frames [ at.frameIndex + 1 ] - prevAngle );
		// Wrapped again so that the blend from the current rotation also takes the short way.
		amount = WrapAngle ( setup + ( prevAngle + amount * at.percent ) - bone->rotation );
	}
	// At alpha 1 the bone reaches the target angle, give or take whole turns, since the stored
	// rotation is not wrapped itself.
	bone->rotation += amount * alpha;
}

//----------------------------------------------------------------//
// The x and y a translate or scale timeline poses at time; false before
// its first frame.
bool PairAt ( const spCurveKeyTrack* track, float time, float* x, float* y ) {

	CurvePosition at;
	if ( !Locate ( track, time, &at )) return false;

	const float* frames = track->frames;
	if ( at.last ) {
		*x = frames [ at.frameIndex + 1 ];
		*y = frames [ at.frameIndex + 2 ];
	}
	else {
		// Three floats per frame put the previous x and y two and one places before this frame's
		// time: at frameIndex 3 they are floats 1 and 2.
		float prevX = frames [ at.frameIndex - 2 ];
		float prevY = frames [ at.frameIndex - 1 ];
		*x = prevX + ( frames [ at.frameIndex + 1 ] - prevX ) * at.percent;
		*y = prevY + ( frames [ at.frameIndex + 2 ] - prevY ) * at.percent;
	}
	return true;
}

//----------------------------------------------------------------//
void ApplyTranslate ( const spKeyTrack* head, spSkeletonInstance* skeleton, float, float time, spEventBuffer*, float alpha ) {

	const spCurveKeyTrack* track = reinterpret_cast < const spCurveKeyTrack* >( head );
	spBone* bone = TargetBone ( track, skeleton );
	float x, y;
	if ( !bone || !PairAt ( track, time, &x, &y )) return;

	const spBoneTemplate* setup = bone->boneTemplate;
	// Frame values are offsets from the setup position. With setup x 10, frame x 4, the bone at 0
	// and alpha 0.5, the goal is 14 and the bone moves to 7.
	bone->x += ( setup->x + x - bone->x ) * alpha;
	bone->y += ( setup->y + y - bone->y ) * alpha;
}

//----------------------------------------------------------------//
// A frame value of 1 keeps the setup scale.
void ApplyScale ( const spKeyTrack* head, spSkeletonInstance* skeleton, float, float time, spEventBuffer*, float alpha ) {

	const spCurveKeyTrack* track = reinterpret_cast < const spCurveKeyTrack* >( head );
	spBone* bone = TargetBone ( track, skeleton );
	float x, y;
	if ( !bone || !PairAt ( track, time, &x, &y )) return;

	const spBoneTemplate* setup = bone->boneTemplate;
	// The frame value less 1 is added to the setup scale, not multiplied with it: a setup of 2 and
	// a frame value of 1.5 aim for 2.5, not 3.
	bone->scaleX += ( setup->scaleX - 1.0f + x - bone->scaleX ) * alpha;
	bone->scaleY += ( setup->scaleY - 1.0f + y - bone->scaleY ) * alpha;
}

//----------------------------------------------------------------//
void ApplyColor ( const spKeyTrack* head, spSkeletonInstance* skeleton, float, float time, spEventBuffer*, float alpha ) {

	const spCurveKeyTrack* track = reinterpret_cast < const spCurveKeyTrack* >( head );
	spSlot* slot = TargetSlot ( track->target, skeleton );
	CurvePosition at;
	if ( !slot || !Locate ( track, time, &at )) return;

	const float* frames = track->frames;
	// The order matches the four floats after a frame's time. Frame colours are absolute, so the
	// setup colour plays no part, unlike in the bone timelines.
	float* channels [ 4 ] = { &slot->r, &slot->g, &slot->b, &slot->a };
	for ( int i = 0; i < 4; ++i ) {
		// The last frame's colour is set outright, whatever alpha is.
		if ( at.last ) {
			*channels [ i ] = frames [ at.frameIndex + 1 + i ];
			continue;
		}
		// Five floats per frame put the previous frame's channels four to one places before this
		// frame's time.
		float prev = frames [ at.frameIndex - 4 + i ];
		float value = prev + ( frames [ at.frameIndex + 1 + i ] - prev ) * at.percent;
		*channels [ i ] = ( alpha < 1.0f ) ? *channels [ i ] + ( value - *channels [ i ]) * alpha : value;
	}
}

//----------------------------------------------------------------//
void ApplyAttachment ( const spKeyTrack* head, spSkeletonInstance* skeleton, float, float time, spEventBuffer*, float ) {

	const spAttachmentKeyTrack* track = reinterpret_cast < const spAttachmentKeyTrack* >( head );
	spSlot* slot = TargetSlot ( track->target, skeleton );
	// A name holds from its frame until the next one. Nothing is blended, so alpha is ignored.
	int frame = FrameAt ( track->frames, track->frameCount, time );
	if ( !slot || ( frame < 0 )) return;

	const char* name = track->attachmentNames [ frame ];
	// A null name passes on a null attachment. The call is made on every apply from the first
	// frame on, not just when the frame changes.
	spSetAttachment ( slot, name ? spGetAttachmentForSlotIndex ( skeleton, track->target, name ) : nullptr );
}

//----------------------------------------------------------------//
// Fires the events keyed in (lastTime, time], in frame order.
void FireEvents ( const spEventKeyTrack* track, float lastTime, float time, spEventBuffer* events ) {

	const float* frames = track->frames;
	int frameCount = track->frameCount;
	// Once lastTime has reached the last frame, no later event remains to fire.
	if ( lastTime >= frames [ frameCount - 1 ]) return;
	if ( time < frames [ 0 ]) return;

	int frame = 0;
	if ( !( lastTime < frames [ 0 ])) {
		// The search gives the last frame at or before lastTime, which belongs to the previous
		// interval, so firing starts one later. With times 0, 0.5, 1, lastTime 0.5 and time 1, it
		// gives 1 and only frame 2 fires.
		frame = SearchFrame ( frames, frameCount, lastTime ) + 1;
		while (( frame > 0 ) && ( frames [ frame - 1 ] == frames [ frame ])) --frame;
	}
	for ( ; ( frame < frameCount ) && ( time >= frames [ frame ]); ++frame ) {
		// count is not reset here, so several timelines can append to one buffer. The stored
		// pointers still belong to the timeline and last only as long as its frames keep them.
		if ( events->count < events->capacity ) {
			events->events [ events->count++ ] = track->events [ frame ];
		}
	}
}

//----------------------------------------------------------------//
void ApplyEvent ( const spKeyTrack* head, spSkeletonInstance*, float lastTime, float time, spEventBuffer* events, float ) {

	if ( !events ) return;
	const spEventKeyTrack* track = reinterpret_cast < const spEventKeyTrack* >( head );
	if ( lastTime > time ) {
		// The clip wrapped: the end of the last pass, then the start of this one.
		FireEvents ( track, lastTime, END_OF_TIME, events );
		// The interval leaves out its start, so a start of 0 would skip an event keyed at 0. Going
		// from 0.9 to 0.1 fires what follows 0.9, then everything from the first frame up to 0.1.
		lastTime = -1.0f;
	}
	FireEvents ( track, lastTime, time, events );
}

//----------------------------------------------------------------//
void ApplyDrawOrder ( const spKeyTrack* head, spSkeletonInstance* skeleton, float, float time, spEventBuffer*, float ) {

	const spDrawOrderKeyTrack* track = reinterpret_cast < const spDrawOrderKeyTrack* >( head );
	int frame = FrameAt ( track->frames, track->frameCount, time );
	if ( frame < 0 ) return;

	const int* drawOrder = track->drawOrders [ frame ];
	// An order made for another slot count could name slots this instance lacks or leave positions
	// unfilled, so the setup order stands in for it.
	if ( !drawOrder || ( track->slotCount != skeleton->slotCount )) {
		memcpy ( skeleton->drawOrder, skeleton->slots, ( size_t )skeleton->slotCount * sizeof ( spSlot* ));
		return;
	}
	// An order of 2, 0, 1 puts slot 2 at draw position 0. The entries index slots directly, so
	// each must lie between 0 and slotCount - 1.
	for ( int i = 0; i < track->slotCount; ++i ) {
		skeleton->drawOrder [ i ] = skeleton->slots [ drawOrder [ i ]];
	}
}

//----------------------------------------------------------------//
void DisposeCurve ( spKeyTrack* head ) {
	// NewCurveKeyTrack also calls this for a half-built record, so curves or frames may be null.
	// The record goes last because it holds both pointers.
	spCurveKeyTrack* track = reinterpret_cast < spCurveKeyTrack* >( head );
	spRelease ( track->curves );
	spRelease ( track->frames );
	spRelease ( track );
}

//----------------------------------------------------------------//
// A timeline of one float per frame with one owned value per frame.
template < typename RECORD, typename VALUE >
void DisposeTimed ( spKeyTrack* head, VALUE* RECORD::*values, void ( *disposeValue )( VALUE )) {
	RECORD* track = reinterpret_cast < RECORD* >( head );
	VALUE* array = track->*values;
	// The array is null when NewTimedKeyTrack could not allocate it. frameCount is already set by
	// then, so without this test the loop would read through null.
	if ( array ) {
		for ( int i = 0; i < track->frameCount; ++i ) {
			disposeValue ( array [ i ]);
		}
	}
	spRelease ( array );
	spRelease ( track->frames );
	spRelease ( track );
}

//----------------------------------------------------------------//
void DisposeAttachment ( spKeyTrack* head ) {
	// The plus turns the lambda into a plain function pointer, without which the template could
	// not deduce VALUE from it.
	DisposeTimed ( head, &spAttachmentKeyTrack::attachmentNames, +[]( char* name ) { spRelease ( name ); });
}

//----------------------------------------------------------------//
void DisposeEvent ( spKeyTrack* head ) {
	DisposeTimed ( head, &spEventKeyTrack::events, spDisposeEventInstance );
}

//----------------------------------------------------------------//
void DisposeDrawOrder ( spKeyTrack* head ) {
	DisposeTimed ( head, &spDrawOrderKeyTrack::drawOrders, +[]( int* drawOrder ) { spRelease ( drawOrder ); });
}

// The functions in a table cast the head back to their own record type. That works because head is
// the first member of each record and each constructor pairs a record with its matching table.
const spKeyTrackOps SCALE_OPS = { ApplyScale, DisposeCurve };
const spKeyTrackOps ROTATE_OPS = { ApplyRotate, DisposeCurve };
const spKeyTrackOps TRANSLATE_OPS = { ApplyTranslate, DisposeCurve };
const spKeyTrackOps COLOR_OPS = { ApplyColor, DisposeCurve };
const spKeyTrackOps ATTACHMENT_OPS = { ApplyAttachment, DisposeAttachment };
const spKeyTrackOps EVENT_OPS = { ApplyEvent, DisposeEvent };
const spKeyTrackOps DRAW_ORDER_OPS = { ApplyDrawOrder, DisposeDrawOrder };

//----------------------------------------------------------------//
spCurveKeyTrack* NewCurveKeyTrack ( int kind, const spKeyTrackOps* operations, int frameCount ) {

	if ( frameCount < 1 ) return nullptr;
	spCurveKeyTrack* track = spNewRecord < spCurveKeyTrack >();
	if ( !track ) return nullptr;
	track->head.kind = kind;
	track->head.operations = operations;

	// Counted in 64 bits because the product can pass the int range: a colour timeline fits up to
	// 429496729 frames. Beyond that both arrays stay null and the failure branch below frees the
	// record.
	long long framesLength = ( long long )frameCount * FloatsPerFrame ( kind );
	if ( framesLength <= INT32_MAX ) {
		track->framesLength = ( int )framesLength;
		track->frames = NewValues < float >(( size_t )track->framesLength );
		// A curve leads to the next frame, so there is one fewer than there are frames.
		track->curves = NewValues < float >(( size_t )( frameCount - 1 ) * CURVE_FLOATS );
	}
	if ( !track->frames || !track->curves ) {
		DisposeCurve ( &track->head );
		return nullptr;
	}
	return track;
}

//----------------------------------------------------------------//
// The record with frameCount times and frameCount values in its array
// values; null, with what it had freed, without the memory.
template < typename RECORD, typename VALUE >
RECORD* NewTimedKeyTrack ( int kind, const spKeyTrackOps* operations, int frameCount, VALUE* RECORD::*values ) {

	if ( frameCount < 1 ) return nullptr;
	RECORD* track = spNewRecord < RECORD >();
	if ( !track ) return nullptr;
	track->head.kind = kind;
	track->head.operations = operations;
	// Set before the allocations, because dispose uses it to walk the values if only the times
	// could not be allocated.
	track->frameCount = frameCount;
	track->frames = NewValues < float >(( size_t )frameCount );
	track->*values = NewValues < VALUE >(( size_t )frameCount );
	if ( !track->frames || !( track->*values )) {
		operations->dispose ( &track->head );
		return nullptr;
	}
	return track;
}

//----------------------------------------------------------------//
// The last frame time of a timeline with one float per frame.
template < typename RECORD >
float LastTime ( const spKeyTrack* head ) {
	const RECORD* track = reinterpret_cast < const RECORD* >( head );
	// The constructors refuse a frameCount below 1, so there is a last frame to read.
	return track->frames [ track->frameCount - 1 ];
}

//----------------------------------------------------------------//
void SetCurveFrame ( spCurveKeyTrack* track, int frameIndex, float time, const float* values, int count ) {

	int stride = FloatsPerFrame ( track->head.kind );
	// The values plus the time must fill a frame exactly. An x and y sent to a rotate timeline
	// make 3 against a stride of 2 and are ignored; copied, they would spill into the next frame.
	if (( count + 1 != stride ) || ( frameIndex < 0 ) || ( frameIndex >= track->framesLength / stride )) return;
	float* frame = track->frames + frameIndex * stride;
	frame [ 0 ] = time;
	memcpy ( frame + 1, values, ( size_t )count * sizeof ( float ));
}

//----------------------------------------------------------------//
bool HasCurve ( const spCurveKeyTrack* track, int frameIndex ) {
	int stride = FloatsPerFrame ( track->head.kind );
	// The last frame starts no span: of three frames, only 0 and 1 have a curve.
	return ( frameIndex >= 0 ) && ( frameIndex < track->framesLength / stride - 1 );
}

} // namespace

//----------------------------------------------------------------//
spCurveKeyTrack* spNewScaleKeyTrack ( int frameCount ) {
	return NewCurveKeyTrack ( SP_TIMELINE_SCALE, &SCALE_OPS, frameCount );
}

//----------------------------------------------------------------//
spCurveKeyTrack* spNewRotateKeyTrack ( int frameCount ) {
	return NewCurveKeyTrack ( SP_TIMELINE_ROTATE, &ROTATE_OPS, frameCount );
}

//----------------------------------------------------------------//
spCurveKeyTrack* spNewTranslateKeyTrack ( int frameCount ) {
	return NewCurveKeyTrack ( SP_TIMELINE_TRANSLATE, &TRANSLATE_OPS, frameCount );
}

//----------------------------------------------------------------//
spCurveKeyTrack* spNewColorKeyTrack ( int frameCount ) {
	return NewCurveKeyTrack ( SP_TIMELINE_COLOR, &COLOR_OPS, frameCount );
}

//----------------------------------------------------------------//
spAttachmentKeyTrack* spNewAttachmentKeyTrack ( int frameCount ) {
	return NewTimedKeyTrack ( SP_TIMELINE_ATTACHMENT, &ATTACHMENT_OPS, frameCount, &spAttachmentKeyTrack::attachmentNames );
}

//----------------------------------------------------------------//
spEventKeyTrack* spNewEventKeyTrack ( int frameCount ) {
	return NewTimedKeyTrack ( SP_TIMELINE_EVENT, &EVENT_OPS, frameCount, &spEventKeyTrack::events );
}

//----------------------------------------------------------------//
spDrawOrderKeyTrack* spNewDrawOrderKeyTrack ( int frameCount, int slotCount ) {

	spDrawOrderKeyTrack* track = NewTimedKeyTrack ( SP_TIMELINE_DRAW_ORDER, &DRAW_ORDER_OPS, frameCount, &spDrawOrderKeyTrack::drawOrders );
	if ( track ) {
		// This count fixes how many indices spSetFrame copies per frame. A negative one becomes 0,
		// so it can't turn into a huge size there.
		track->slotCount = ( slotCount > 0 ) ? slotCount : 0;
	}
	return track;
}

//----------------------------------------------------------------//
void spSetFrame ( spCurveKeyTrack* track, int frameIndex, float time, float angle ) {
	SetCurveFrame ( track, frameIndex, time, &angle, 1 );
}

//----------------------------------------------------------------//
void spSetFrame ( spCurveKeyTrack* track, int frameIndex, float time, float x, float y ) {
	const float values [ 2 ] = { x, y };
	SetCurveFrame ( track, frameIndex, time, values, 2 );
}

//----------------------------------------------------------------//
void spSetFrame ( spCurveKeyTrack* track, int frameIndex, float time, float r, float g, float b, float a ) {
	const float values [ 4 ] = { r, g, b, a };
	SetCurveFrame ( track, frameIndex, time, values, 4 );
}

//----------------------------------------------------------------//
bool spSetFrame ( spAttachmentKeyTrack* track, int frameIndex, float time, const char* name ) {

	if (( frameIndex < 0 ) || ( frameIndex >= track->frameCount )) return false;
	track->frames [ frameIndex ] = time;
	spReplaceString ( &track->attachmentNames [ frameIndex ], name );
	// A null name needs no copy and counts as success. The time is stored either way, even when
	// the result is false.
	return !name || track->attachmentNames [ frameIndex ];
}

//----------------------------------------------------------------//
void spSetFrame ( spEventKeyTrack* track, int frameIndex, float time, spEventInstance* event ) {

	if (( frameIndex < 0 ) || ( frameIndex >= track->frameCount )) {
		// The call takes ownership even when it refuses the index, so the event is released here
		// and the caller must not use it again.
		spDisposeEventInstance ( event );
		return;
	}
	track->frames [ frameIndex ] = time;
	spDisposeEventInstance ( track->events [ frameIndex ]);
	track->events [ frameIndex ] = event;
}

//----------------------------------------------------------------//
bool spSetFrame ( spDrawOrderKeyTrack* track, int frameIndex, float time, const int* drawOrder ) {

	if (( frameIndex < 0 ) || ( frameIndex >= track->frameCount )) return false;
	track->frames [ frameIndex ] = time;
	// The old order goes and the entry is nulled before the copy is tried, so a failure leaves the
	// frame on the setup order instead of pointing at freed memory.
	spRelease ( track->drawOrders [ frameIndex ]);
	track->drawOrders [ frameIndex ] = nullptr;
	if ( !drawOrder ) return true;

	int* copy = NewValues < int >(( size_t )track->slotCount );
	if ( !copy ) return false;
	memcpy ( copy, drawOrder, ( size_t )track->slotCount * sizeof ( int ));
	track->drawOrders [ frameIndex ] = copy;
	return true;
}

//----------------------------------------------------------------//
void spSetStepped ( spCurveKeyTrack* track, int frameIndex ) {
	if ( HasCurve ( track, frameIndex )) {
		// Marking the first float is enough, since spGetCurvePercent returns before it reads the
		// other five.
		track->curves [ frameIndex * CURVE_FLOATS ] = CURVE_STEPPED;
	}
}

//----------------------------------------------------------------//
// Ten equal steps of the curve's parameter, kept as forward differences.
void spSetCurve ( spCurveKeyTrack* track, int frameIndex, float cx1, float cy1, float cx2, float cy2 ) {

	if ( !HasCurve ( track, frameIndex )) return;

	// As a polynomial in t, x is 3·cx1·t + 3·tmp1x·t² + tmp2x·t³, and y likewise. The factors
	// below come from putting in a step of 0.1.
	float tmp1x = -2.0f * cx1 + cx2;
	float tmp1y = -2.0f * cy1 + cy2;
	float tmp2x = 3.0f * ( cx1 - cx2 ) + 1.0f;
	float tmp2y = 3.0f * ( cy1 - cy2 ) + 1.0f;

	float* curve = track->curves + frameIndex * CURVE_FLOATS;
	// The first difference is the curve's value at t = 0.1. With cx1 0.25 and cx2 0.75, tmp1x is
	// 0.25 and tmp2x is -0.5, so x is 0.075 + 0.0075 - 0.0005 = 0.082.
	curve [ 0 ] = 0.3f * cx1 + 0.03f * tmp1x + 0.001f * tmp2x;
	curve [ 1 ] = 0.3f * cy1 + 0.03f * tmp1y + 0.001f * tmp2y;
	// The second differences change from step to step, while the third ones in the last two floats
	// stay constant, as for any cubic.
	curve [ 2 ] = 0.06f * tmp1x + 0.006f * tmp2x;
	curve [ 3 ] = 0.06f * tmp1y + 0.006f * tmp2y;
	curve [ 4 ] = 0.006f * tmp2x;
	curve [ 5 ] = 0.006f * tmp2y;
}

//----------------------------------------------------------------//
float spGetCurvePercent ( const spCurveKeyTrack* track, int frameIndex, float percent ) {

	// Covers the last frame and indices out of range, whose curve floats don't exist.
	if ( !HasCurve ( track, frameIndex )) return percent;
	const float* curve = track->curves + frameIndex * CURVE_FLOATS;

	float dfx = curve [ 0 ];
	if ( dfx == CURVE_LINEAR ) return percent;
	// A percent of 0 holds the earlier frame's value until the next frame's time is reached.
	if ( dfx == CURVE_STEPPED ) return 0.0f;

	float dfy = curve [ 1 ];
	float ddfx = curve [ 2 ];
	float ddfy = curve [ 3 ];
	float dddfx = curve [ 4 ];
	float dddfy = curve [ 5 ];
	float x = dfx;
	float y = dfy;
	for ( int step = 0; ; ++step ) {
		// The first sample at or beyond percent closes the segment that holds it; taking the
		// differences off again gives the segment's start. With samples at 0.2 and 0.3, a percent
		// of 0.25 lands halfway between their y values.
		if ( x >= percent ) {
			float prevX = x - dfx;
			float prevY = y - dfy;
			return prevY + ( y - prevY ) * ( percent - prevX ) / ( x - prevX );
		}
		// The samples run from t = 0.1 at step 0 to t = 0.9 at step 8.
		if ( step == CURVE_STEPS ) break;
		// The order matters: each difference must be advanced before it is added to the sum above
		// it.
		dfx += ddfx;
		dfy += ddfy;
		ddfx += dddfx;
		ddfy += dddfy;
		x += dfx;
		y += dfy;
	}
	// The final segment runs from the sample at t = 0.9 to the fixed end point (1, 1), which needs
	// no stored sample.
	return y + ( 1.0f - y ) * ( percent - x ) / ( 1.0f - x );
}

//----------------------------------------------------------------//
float spGetLastFrameTime ( const spKeyTrack* head ) {

	switch ( head->kind ) {
		case SP_TIMELINE_ATTACHMENT: return LastTime < spAttachmentKeyTrack >( head );
		case SP_TIMELINE_EVENT: return LastTime < spEventKeyTrack >( head );
		case SP_TIMELINE_DRAW_ORDER: return LastTime < spDrawOrderKeyTrack >( head );
	}
	const spCurveKeyTrack* track = reinterpret_cast < const spCurveKeyTrack* >( head );
	// The last frame begins one stride before the end: three rotate frames make 6 floats, and
	// their last time is float 4.
	return track->frames [ track->framesLength - FloatsPerFrame ( head->kind )];
}

//----------------------------------------------------------------//
void spApplyKeyTrack ( const spKeyTrack* track, spSkeletonInstance* skeleton, float lastTime, float time, spEventBuffer* events, float alpha ) {
	// Only event timelines read lastTime and events, and only the four curve kinds read alpha.
	track->operations->apply ( track, skeleton, lastTime, time, events, alpha );
}

//----------------------------------------------------------------//
void spDisposeKeyTrack ( spKeyTrack* track ) {
	if ( track ) track->operations->dispose ( track );
}
