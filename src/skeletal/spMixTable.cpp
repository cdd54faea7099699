// spMixTable: a list of "from" entries, each with a list of (to, duration)
// pairs, both newest first.
#include "skeletal/spMixTable.h"

#include "skeletal/spHooks.h"

// Stores crossfade durations for ordered pairs of clips in two levels of linked lists. spSetMix
// finds or adds the outer entry and then its inner pair, and spGetMix walks the same way. A
// duration set from one clip to another says nothing about the opposite direction. The table owns
// its list nodes but not the clips they point to.
struct spMixTo {
	const spAnimationClip*	to;
	float			duration;
	spMixTo*		next;
};

struct spMixFrom {
	const spAnimationClip*	from;
	spMixTo*		pairs;
	spMixFrom*		next;
};

namespace {

//----------------------------------------------------------------//
spMixFrom* FindFrom ( const spMixTable* table, const spAnimationClip* from ) {
	for ( spMixFrom* entry = table->entries; entry; entry = entry->next ) {
		if ( entry->from == from ) return entry;
	}
	return nullptr;
}

} // namespace

//----------------------------------------------------------------//
spMixTable* spNewMixTable ( spSkeletonTemplate* skeletonData ) {

	spMixTable* table = spNewRecord < spMixTable >();
	if ( table ) {
		table->skeletonData = skeletonData;
	}
	return table;
}

//----------------------------------------------------------------//
void spDisposeMixTable ( spMixTable* table ) {

	if ( !table ) return;
	spMixFrom* entry = table->entries;
	while ( entry ) {
		// Both next pointers are read before their node is released, since the node can't be read
		// afterwards.
		spMixFrom* nextEntry = entry->next;
		spMixTo* pair = entry->pairs;
		while ( pair ) {
			spMixTo* nextPair = pair->next;
			spRelease ( pair );
			pair = nextPair;
		}
		spRelease ( entry );
		entry = nextEntry;
	}
	spRelease ( table );
}

//----------------------------------------------------------------//
bool spSetMix ( spMixTable* table, const spAnimationClip* from, const spAnimationClip* to, float duration ) {

	spMixFrom* entry = FindFrom ( table, from );
	if ( !entry ) {
		entry = spNewRecord < spMixFrom >();
		if ( !entry ) return false;
		entry->from = from;
		entry->next = table->entries;
		table->entries = entry;
	}
	// Updating a pair in place keeps each target once per entry, so spGetMix can stop at its first
	// match.
	for ( spMixTo* pair = entry->pairs; pair; pair = pair->next ) {
		if ( pair->to == to ) {
			pair->duration = duration;
			return true;
		}
	}
	spMixTo* pair = spNewRecord < spMixTo >();
	// A new outer entry stays linked even if this fails. It has no pairs, so lookups still give 0,
	// and a later call reuses it.
	if ( !pair ) return false;
	pair->to = to;
	pair->duration = duration;
	pair->next = entry->pairs;
	entry->pairs = pair;
	return true;
}

//----------------------------------------------------------------//
float spGetMix ( const spMixTable* table, const spAnimationClip* from, const spAnimationClip* to ) {

	const spMixFrom* entry = FindFrom ( table, from );
	for ( const spMixTo* pair = entry ? entry->pairs : nullptr; pair; pair = pair->next ) {
		if ( pair->to == to ) return pair->duration;
	}
	return 0.0f;
}
