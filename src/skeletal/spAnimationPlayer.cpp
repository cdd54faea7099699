// spAnimationPlayer: tracks of playback entries. An entry is in at most one
// place at a time: a track, another entry's queue (next) or mix (previous);
// it is released once it is taken out of the last. Before a listener is
// called the entries in use are held, so that one the listener releases
// stays readable until the player lets go of it, and after the call the
// player checks that the track still has the entry it was working on.
#include "skeletal/spAnimationPlayer.h"

#include "core/VEXOConvert.h"
#include "skeletal/spAnimationClip.h"
#include "skeletal/spHooks.h"
#include "skeletal/spKeyTrack.h"
#include "skeletal/spMixTable.h"

#include <cmath>
#include <cstring>

namespace {

//----------------------------------------------------------------//
void Hold ( spPlaybackEntry* entry ) {
	++entry->holds;
}

//----------------------------------------------------------------//
void Drop ( spPlaybackEntry* entry ) {
	if (( --entry->holds == 0 ) && entry->released ) {
		spRelease ( entry );
	}
}

//----------------------------------------------------------------//
// One entry, already taken out of the player; not its queue or mix.
void Release ( spPlaybackEntry* entry ) {
	if ( !entry ) return;
	if ( entry->holds > 0 ) {
		entry->released = 1;
		return;
	}
	spRelease ( entry );
}

//----------------------------------------------------------------//
// The entry and every one queued after it, each cut from its next first.
void ReleaseQueue ( spPlaybackEntry* entry ) {
	while ( entry ) {
		spPlaybackEntry* next = entry->next;
		entry->next = nullptr;
		Release ( entry );
		entry = next;
	}
}

//----------------------------------------------------------------//
// An entry with its mixed-out entry and its queue.
void ReleaseTrackEntries ( spPlaybackEntry* entry ) {
	if ( !entry ) return;
	Release ( entry->previous );
	entry->previous = nullptr;
	ReleaseQueue ( entry );
}

//----------------------------------------------------------------//
spPlaybackEntry* NewEntry ( spAnimationClip* animation, bool loop ) {

	spPlaybackEntry* entry = spNewRecord < spPlaybackEntry >();
	if ( entry ) {
		entry->animation = animation;
		entry->loop = loop;
		entry->lastTime = -1.0f;
		entry->endTime = animation->duration;
	}
	return entry;
}

//----------------------------------------------------------------//
// The track's entry, which may be null; false for a track that cannot be
// there (out of range, or when the tracks cannot be allocated).
bool ExpandToIndex ( spAnimationPlayer* player, int track, spPlaybackEntry** entry ) {

	if (( track < 0 ) || ( track >= SP_PLAYER_TRACK_CAPACITY )) return false;
	if ( track >= player->trackCount ) {
		size_t count = ( size_t )track + 1;
		spPlaybackEntry** tracks = static_cast < spPlaybackEntry** >( spAllocateZeroed ( count, sizeof ( spPlaybackEntry* )));
		if ( !tracks ) return false;
		if ( player->trackCount > 0 ) {
			memcpy ( tracks, player->tracks, ( size_t )player->trackCount * sizeof ( spPlaybackEntry* ));
		}
		spRelease ( player->tracks );
		player->tracks = tracks;
		player->trackCount = ( int )count;
	}
	*entry = player->tracks [ track ];
	return true;
}

//----------------------------------------------------------------//
bool IsCurrent ( const spAnimationPlayer* player, int track, const spPlaybackEntry* entry ) {
	return ( track < player->trackCount ) && ( player->tracks [ track ] == entry );
}

//----------------------------------------------------------------//
void Notify ( spAnimationPlayer* player, int track, int type, spEventInstance* event = nullptr, int loopCount = 0 ) {
	if ( player->listener ) {
		player->listener ( player, track, type, event, loopCount );
	}
}

//----------------------------------------------------------------//
// Makes entry (with its queue) the track's current entry: the old one is
// ended and mixed out or released. A listener that changes the track on
// the old entry's end leaves a new state, which entry then replaces in
// turn. The entry, or null when it is no longer current afterwards.
spPlaybackEntry* SetCurrent ( spAnimationPlayer* player, int track, spPlaybackEntry* entry ) {

	Hold ( entry );
	spPlaybackEntry* current;
	while ( true ) {
		if ( !ExpandToIndex ( player, track, &current )) {
			ReleaseQueue ( entry );
			Drop ( entry );
			return nullptr;
		}
		if ( !current ) break;

		Release ( current->previous );
		current->previous = nullptr;
		Hold ( current );
		Notify ( player, track, SP_NOTIFY_END );
		if ( !IsCurrent ( player, track, current )) {
			Drop ( current );
			continue;
		}

		// Anything queued on the old entry meanwhile goes with it.
		ReleaseQueue ( current->next );
		current->next = nullptr;
		player->tracks [ track ] = entry;
		entry->mixDuration = spGetMix ( player->mixTable, current->animation, entry->animation );
		if ( entry->mixDuration > 0.0f ) {
			entry->mixTime = 0.0f;
			entry->previous = current;
		}
		else {
			Release ( current );
		}
		Drop ( current );
		break;
	}
	player->tracks [ track ] = entry;
	Notify ( player, track, SP_NOTIFY_START );
	spPlaybackEntry* result = IsCurrent ( player, track, entry ) ? entry : nullptr;
	Drop ( entry );
	return result;
}

//----------------------------------------------------------------//
// How often a completed entry has passed its end; 1 for one without length.
int LoopCount ( const spPlaybackEntry* entry, float time ) {
	return ( entry->endTime > 0.0f ) ? VEXOConvert::ToSigned < int >( time / entry->endTime ) : 1;
}

//----------------------------------------------------------------//
bool HasCompleted ( const spPlaybackEntry* entry, float time ) {
	if ( entry->loop ) {
		return ( entry->endTime > 0.0f ) && ( fmodf ( entry->lastTime, entry->endTime ) > fmodf ( time, entry->endTime ));
	}
	return ( entry->lastTime < entry->endTime ) && ( time >= entry->endTime );
}

//----------------------------------------------------------------//
float LimitedTime ( const spPlaybackEntry* entry ) {
	return ( !entry->loop && ( entry->time > entry->endTime )) ? entry->endTime : entry->time;
}

//----------------------------------------------------------------//
// Poses one track and notifies its events and completion, while the
// track keeps the entry.
void ApplyTrack ( spAnimationPlayer* player, int track, spPlaybackEntry* entry, spSkeletonInstance* skeleton ) {

	// On the stack rather than in the player: a listener may make the
	// player apply again while this track's events are being told.
	spEventInstance* fired [ SP_PLAYER_EVENT_CAPACITY ];
	spEventBuffer events = { fired, 0, SP_PLAYER_EVENT_CAPACITY };

	float time = LimitedTime ( entry );
	spPlaybackEntry* previous = entry->previous;
	if ( previous ) {
		float previousTime = LimitedTime ( previous );
		spApplyAnimation ( previous->animation, skeleton, previousTime, previousTime, previous->loop != 0, nullptr );
		float alpha = ( entry->mixDuration > 0.0f ) ? entry->mixTime / entry->mixDuration : 1.0f;
		if ( alpha >= 1.0f ) {
			alpha = 1.0f;
			Release ( previous );
			entry->previous = nullptr;
		}
		spMixAnimation ( entry->animation, skeleton, entry->lastTime, time, entry->loop != 0, &events, alpha );
	}
	else {
		spApplyAnimation ( entry->animation, skeleton, entry->lastTime, time, entry->loop != 0, &events );
	}

	for ( int i = 0; i < events.count; ++i ) {
		Notify ( player, track, SP_NOTIFY_EVENT, fired [ i ]);
		if ( !IsCurrent ( player, track, entry )) return;
	}
	if ( HasCompleted ( entry, time )) {
		Notify ( player, track, SP_NOTIFY_COMPLETE, nullptr, LoopCount ( entry, time ));
		if ( !IsCurrent ( player, track, entry )) return;
	}
	entry->lastTime = entry->time;
}

} // namespace

//----------------------------------------------------------------//
spAnimationPlayer* spNewAnimationPlayer ( spMixTable* mixTable ) {

	spAnimationPlayer* player = spNewRecord < spAnimationPlayer >();
	if ( player ) {
		player->mixTable = mixTable;
	}
	return player;
}

//----------------------------------------------------------------//
void spDisposeAnimationPlayer ( spAnimationPlayer* player ) {

	if ( !player ) return;
	for ( int i = 0; i < player->trackCount; ++i ) {
		ReleaseTrackEntries ( player->tracks [ i ]);
	}
	spRelease ( player->tracks );
	spRelease ( player );
}

//----------------------------------------------------------------//
void spUpdatePlayer ( spAnimationPlayer* player, float delta ) {

	// The count is read again each time: listeners may add or clear tracks.
	for ( int i = 0; i < player->trackCount; ++i ) {
		spPlaybackEntry* entry = player->tracks [ i ];
		if ( !entry ) continue;

		entry->time += delta;
		if ( entry->previous ) {
			entry->previous->time += delta;
			entry->mixTime += delta;
		}

		spPlaybackEntry* next = entry->next;
		if ( next ) {
			if ( next->delay <= entry->lastTime ) {
				// The rest of the queue goes on with next.
				entry->next = nullptr;
				SetCurrent ( player, i, next );
			}
		}
		else if ( !entry->loop && ( entry->lastTime >= entry->endTime )) {
			spClearTrack ( player, i );
		}
	}
}

//----------------------------------------------------------------//
void spApplyPlayer ( spAnimationPlayer* player, spSkeletonInstance* skeleton ) {

	for ( int i = 0; i < player->trackCount; ++i ) {
		spPlaybackEntry* entry = player->tracks [ i ];
		if ( !entry ) continue;
		Hold ( entry );
		ApplyTrack ( player, i, entry, skeleton );
		Drop ( entry );
	}
}

//----------------------------------------------------------------//
spPlaybackEntry* spSetAnimation ( spAnimationPlayer* player, int track, spAnimationClip* animation, bool loop ) {

	spPlaybackEntry* current;
	if ( !animation || !ExpandToIndex ( player, track, &current )) return nullptr;
	spPlaybackEntry* entry = NewEntry ( animation, loop );
	if ( !entry ) return nullptr;
	if ( current ) {
		ReleaseQueue ( current->next );
		current->next = nullptr;
	}
	return SetCurrent ( player, track, entry );
}

//----------------------------------------------------------------//
spPlaybackEntry* spAddAnimation ( spAnimationPlayer* player, int track, spAnimationClip* animation, bool loop, float delay ) {

	spPlaybackEntry* current;
	if ( !animation || !ExpandToIndex ( player, track, &current )) return nullptr;
	spPlaybackEntry* entry = NewEntry ( animation, loop );
	if ( !entry ) return nullptr;

	spPlaybackEntry* last = current;
	if ( last ) {
		while ( last->next ) last = last->next;
		last->next = entry;
	}
	else {
		player->tracks [ track ] = entry;
	}

	if ( delay <= 0.0f ) {
		// After the entry before, less the crossfade into this one.
		delay = last ? delay + last->endTime - spGetMix ( player->mixTable, last->animation, animation ) : 0.0f;
	}
	entry->delay = delay;
	return entry;
}

//----------------------------------------------------------------//
void spClearTrack ( spAnimationPlayer* player, int track ) {

	if (( track < 0 ) || ( track >= player->trackCount )) return;
	spPlaybackEntry* entry = player->tracks [ track ];
	if ( !entry ) return;

	Hold ( entry );
	Notify ( player, track, SP_NOTIFY_END );
	// A listener that changed the track has taken care of the entry.
	if ( IsCurrent ( player, track, entry )) {
		player->tracks [ track ] = nullptr;
		ReleaseTrackEntries ( entry );
	}
	Drop ( entry );
}

//----------------------------------------------------------------//
void spClearTracks ( spAnimationPlayer* player ) {

	for ( int i = 0; i < player->trackCount; ++i ) {
		spClearTrack ( player, i );
	}
	// What listeners set on tracks already cleared goes without notice.
	for ( int i = 0; i < player->trackCount; ++i ) {
		ReleaseTrackEntries ( player->tracks [ i ]);
		player->tracks [ i ] = nullptr;
	}
	player->trackCount = 0;
}
