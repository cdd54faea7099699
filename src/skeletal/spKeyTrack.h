// spKeyTrack: one timeline of an animation, which poses one aspect of a
// skeleton instance at a given time: a bone's rotation, translation or
// scale, a slot's colour or attachment, the draw order, or the events that
// fire. Applying is allocation-free: frames and curves are made with the
// timeline, and fired events go into the caller's buffer.
#pragma once

struct spEventInstance;
struct spKeyTrack;
struct spSkeletonInstance;

enum {
	SP_TIMELINE_SCALE		= 0,
	SP_TIMELINE_ROTATE		= 1,
	SP_TIMELINE_TRANSLATE	= 2,
	SP_TIMELINE_COLOR		= 3,
	SP_TIMELINE_ATTACHMENT	= 4,
	SP_TIMELINE_EVENT		= 5,
	SP_TIMELINE_DRAW_ORDER	= 6,
};

// Where an apply puts the events it fires; those past capacity are dropped.
struct spEventBuffer {
	spEventInstance**	events;
	int				count;
	int				capacity;
};

struct spKeyTrackOps {
	// events may be null: nothing fires then.
	void			( *apply )( const spKeyTrack* track, spSkeletonInstance* skeleton, float lastTime, float time, spEventBuffer* events, float alpha );
	void			( *dispose )( spKeyTrack* track );
};

struct spKeyTrack {
	int				kind;
	const spKeyTrackOps*	operations;
};

// Kinds 0 to 3. Frames: time, then x, y (scale, translate), an angle in
// degrees (rotate) or r, g, b, a (colour). The six curve floats of frame i,
// at curves [ 6 × i ], shape the way to frame i + 1: 0 linear, -1 stepped,
// else Bézier forward differences.
struct spCurveKeyTrack {
	spKeyTrack		head;
	float*			curves;			// 6 × (frame count - 1)
	int				framesLength;	// frame count × floats per frame
	float*			frames;			// by ascending time
	int				target;			// bone (kinds 0 to 2) or slot (kind 3) index
};

struct spAttachmentKeyTrack {
	spKeyTrack		head;
	int				frameCount;
	float*			frames;			// times
	int				target;			// slot index
	char**			attachmentNames;	// each owned, or null
};

struct spEventKeyTrack {
	spKeyTrack		head;
	int				frameCount;
	float*			frames;
	spEventInstance**	events;		// owned
};

struct spDrawOrderKeyTrack {
	spKeyTrack		head;
	int				frameCount;
	float*			frames;
	// Each null (the setup order) or slotCount setup slot indices, one per
	// draw position.
	int**			drawOrders;
	int				slotCount;
};

// Each null when frameCount is below 1 or an allocation fails.
spCurveKeyTrack*		spNewScaleKeyTrack		( int frameCount );
spCurveKeyTrack*		spNewRotateKeyTrack		( int frameCount );
spCurveKeyTrack*		spNewTranslateKeyTrack	( int frameCount );
spCurveKeyTrack*		spNewColorKeyTrack		( int frameCount );
spAttachmentKeyTrack*	spNewAttachmentKeyTrack	( int frameCount );
spEventKeyTrack*		spNewEventKeyTrack		( int frameCount );
spDrawOrderKeyTrack*	spNewDrawOrderKeyTrack	( int frameCount, int slotCount );

// A frame of a curve timeline takes as many values as its kind has (one
// angle, x and y, or four channels); a call with another count, or a frame
// index out of range, changes nothing.
void				spSetFrame				( spCurveKeyTrack* track, int frameIndex, float time, float angle );
void				spSetFrame				( spCurveKeyTrack* track, int frameIndex, float time, float x, float y );
void				spSetFrame				( spCurveKeyTrack* track, int frameIndex, float time, float r, float g, float b, float a );
// A copy of the name, or null. False when the copy cannot be made.
bool				spSetFrame				( spAttachmentKeyTrack* track, int frameIndex, float time, const char* name );
// Takes the event instance, releasing the frame's previous one.
void				spSetFrame				( spEventKeyTrack* track, int frameIndex, float time, spEventInstance* event );
// A copy of slotCount indices, or null. False when the copy cannot be made.
bool				spSetFrame				( spDrawOrderKeyTrack* track, int frameIndex, float time, const int* drawOrder );

void				spSetStepped			( spCurveKeyTrack* track, int frameIndex );
// The curve from (0, 0) through (cx1, cy1) and (cx2, cy2) to (1, 1).
void				spSetCurve				( spCurveKeyTrack* track, int frameIndex, float cx1, float cy1, float cx2, float cy2 );
float				spGetCurvePercent		( const spCurveKeyTrack* track, int frameIndex, float percent );

// The time of the last frame.
float				spGetLastFrameTime		( const spKeyTrack* track );
void				spApplyKeyTrack			( const spKeyTrack* track, spSkeletonInstance* skeleton, float lastTime, float time, spEventBuffer* events, float alpha );
void				spDisposeKeyTrack		( spKeyTrack* track );
