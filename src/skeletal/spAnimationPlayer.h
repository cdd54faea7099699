// spAnimationPlayer: decides which animation poses a skeleton instance on
// each of several tracks, advances their times, crossfades from one
// animation to the next for a duration from its mix table, runs queued
// animations after a delay, and reports start, end, completion and keyed
// events to a listener. Tracks are applied in index order, so a higher
// track poses over a lower one.
//
// The listener may change or clear any track, or queue and replace
// entries, while it is told about one: entries are held while the player
// works on them and released once it lets go.
#pragma once

struct spAnimationClip;
struct spAnimationPlayer;
struct spEventInstance;
struct spMixTable;
struct spSkeletonInstance;

enum {
	SP_NOTIFY_START			= 0,
	SP_NOTIFY_END			= 1,
	SP_NOTIFY_COMPLETE		= 2,
	SP_NOTIFY_EVENT			= 3,
};

// Events fired by one track's apply beyond this many are dropped.
const int SP_PLAYER_EVENT_CAPACITY = 64;
// Tracks 0 to SP_PLAYER_TRACK_CAPACITY - 1 exist; the player refuses any
// other index, as every step walks every track up to the highest one used.
const int SP_PLAYER_TRACK_CAPACITY = 64;

// event: the fired event (SP_NOTIFY_EVENT), else null. loopCount: the
// completed loops (SP_NOTIFY_COMPLETE), else 0.
typedef void ( *spPlayerListener )( spAnimationPlayer* player, int trackIndex, int type, spEventInstance* event, int loopCount );

// One animation on a track.
struct spPlaybackEntry {
	spPlaybackEntry*	next;		// queued to follow this one
	spPlaybackEntry*	previous;	// being mixed out
	spAnimationClip*	animation;
	int				loop;
	float			delay;			// the current entry's time at which a queued one takes over
	float			time;			// seconds since the entry started
	float			lastTime;		// time at the last apply; -1 before the first
	float			endTime;		// the animation's duration
	float			mixTime;		// seconds mixed so far
	float			mixDuration;	// length of the crossfade from previous
	// The player's own: how many of its calls work on the entry, and
	// whether it was let go meanwhile (it is freed when the last lets go).
	int				holds;
	int				released;
};

struct spAnimationPlayer {
	spMixTable*		mixTable;		// not owned
	spPlayerListener	listener;	// or null
	void*			userData;		// the owner's
	int				trackCount;
	spPlaybackEntry**	tracks;		// the current entry of each track, or null
};

// Null when an allocation fails.
spAnimationPlayer*	spNewAnimationPlayer	( spMixTable* mixTable );
// Releases every entry (current, queued and mixed out); not the mix table.
// Never from inside the player's own listener.
void				spDisposeAnimationPlayer	( spAnimationPlayer* player );

// Advances times, starts queued entries, ends finished ones.
void				spUpdatePlayer			( spAnimationPlayer* player, float delta );
// Poses the instance from every track and notifies what happened.
void				spApplyPlayer			( spAnimationPlayer* player, spSkeletonInstance* skeleton );

// The new current entry, or null: for a track out of range, a null animation,
// a failed allocation, or an entry a listener replaced at once.
spPlaybackEntry*	spSetAnimation			( spAnimationPlayer* player, int track, spAnimationClip* animation, bool loop );
// Queued after the track's last entry, or current on an empty track
// (without a start notification). A delay of 0 or less takes over when the
// entry before ends, less the crossfade, plus the delay.
spPlaybackEntry*	spAddAnimation			( spAnimationPlayer* player, int track, spAnimationClip* animation, bool loop, float delay );
void				spClearTrack			( spAnimationPlayer* player, int track );
// Every track, then no tracks.
void				spClearTracks			( spAnimationPlayer* player );
