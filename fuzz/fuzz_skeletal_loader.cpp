// Fuzzes the skeleton loader from the text up: the JSON reader, the atlas
// and its attachment factory, the definition's sections and animations.
// A load either fails with an error of at most 255 characters or gives a
// definition whose references all stay inside it; an instance of it is
// then posed by every skin and animation, and its draw order must stay a
// permutation of its slots. Last an animation player plays the animations
// on two mixed tracks with a listener that, steered by the input, replaces,
// queues and clears tracks while it is told about them.
//
// Input: an atlas text, a NUL and the skeleton JSON; without a NUL, the
// whole input is the JSON and the atlas is the test skeleton's.
#include "FuzzCheck.h"
#include "SkeletonTestFiles.h"

#include "skeletal/spAnimationClip.h"
#include "skeletal/spAnimationPlayer.h"
#include "skeletal/spAttachment.h"
#include "skeletal/spHooks.h"
#include "skeletal/spKeyTrack.h"
#include "skeletal/spMixTable.h"
#include "skeletal/spSkeletonInstance.h"
#include "skeletal/spSkeletonJsonLoader.h"
#include "skeletal/spSkeletonTemplate.h"
#include "skeletal/spSkinMap.h"
#include "skeletal/spTextureAtlas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the player's listener reads its reactions from.
struct Script {
	const uint8_t*		bytes;
	size_t				size;
	size_t				next;
	spSkeletonTemplate*	definition;
	int					reactions;
};

//----------------------------------------------------------------//
void CreateTexture ( spAtlasSheet* page, const char* ) {
	page->width = 64;
	page->height = 64;
}

//----------------------------------------------------------------//
template < typename RECORD >
bool Contains ( RECORD* const* records, int count, const RECORD* record ) {
	for ( int i = 0; i < count; ++i ) {
		if ( records [ i ] == record ) return true;
	}
	return false;
}

//----------------------------------------------------------------//
void CheckDefinition ( const spSkeletonTemplate* skeleton ) {

	for ( int i = 0; i < skeleton->boneCount; ++i ) {
		const spBoneTemplate* parent = skeleton->bones [ i ]->parent;
		FUZZ_CHECK ( !parent || Contains ( skeleton->bones, i, parent ));
	}
	for ( int i = 0; i < skeleton->slotCount; ++i ) {
		FUZZ_CHECK ( Contains ( skeleton->bones, skeleton->boneCount, skeleton->slots [ i ]->boneTemplate ));
	}
	FUZZ_CHECK ( !skeleton->defaultSkin || Contains ( skeleton->skins, skeleton->skinCount, skeleton->defaultSkin ));

	for ( int i = 0; i < skeleton->animationCount; ++i ) {
		const spAnimationClip* clip = skeleton->animations [ i ];
		FUZZ_CHECK ( clip->duration >= 0.0f );
		for ( int j = 0; j < clip->timelineCount; ++j ) {
			const spKeyTrack* track = clip->timelines [ j ];
			if ( track->kind <= SP_TIMELINE_COLOR ) {
				int target = reinterpret_cast < const spCurveKeyTrack* >( track )->target;
				int count = ( track->kind == SP_TIMELINE_COLOR ) ? skeleton->slotCount : skeleton->boneCount;
				FUZZ_CHECK (( target >= 0 ) && ( target < count ));
			}
			else if ( track->kind == SP_TIMELINE_DRAW_ORDER ) {
				const spDrawOrderKeyTrack* drawOrder = reinterpret_cast < const spDrawOrderKeyTrack* >( track );
				for ( int k = 0; k < drawOrder->frameCount; ++k ) {
					const int* order = drawOrder->drawOrders [ k ];
					if ( !order ) continue;
					std::vector < bool > seen (( size_t )skeleton->slotCount );
					for ( int s = 0; s < skeleton->slotCount; ++s ) {
						FUZZ_CHECK (( order [ s ] >= 0 ) && ( order [ s ] < skeleton->slotCount ) && !seen [( size_t )order [ s ]]);
						seen [( size_t )order [ s ]] = true;
					}
				}
			}
		}
	}
}

//----------------------------------------------------------------//
void CheckDrawOrder ( const spSkeletonInstance* skeleton ) {

	std::vector < bool > seen (( size_t )skeleton->slotCount );
	for ( int i = 0; i < skeleton->slotCount; ++i ) {
		const spSlot* slot = skeleton->drawOrder [ i ];
		FUZZ_CHECK ( Contains ( skeleton->slots, skeleton->slotCount, slot ));
		size_t index = ( size_t )( std::find ( skeleton->slots, skeleton->slots + skeleton->slotCount, slot ) - skeleton->slots );
		FUZZ_CHECK ( !seen [ index ]);
		seen [ index ] = true;

		float vertices [ 8 ];
		if ( const spRegionQuad* quad = spGetRegionQuad ( slot )) {
			spComputeWorldVertices ( quad, slot->bone, vertices );
		}
	}
}

//----------------------------------------------------------------//
void Pose ( spSkeletonTemplate* definition ) {

	spSkeletonInstance* skeleton = spNewSkeletonInstance ( definition );
	FUZZ_CHECK ( skeleton );

	for ( int i = 0; i < definition->skinCount; ++i ) {
		FUZZ_CHECK ( spSetSkinByName ( skeleton, definition->skins [ i ]->name ));
		spSetSlotsToSetupPose ( skeleton );
	}

	// A small buffer, so that events past it are dropped.
	spEventInstance* fired [ 4 ];
	spEventBuffer events = { fired, 0, 4 };
	const float times [] = { -1.0f, 0.0f, 0.3f, 0.75f, 1.0f, 2.5f, 1e30f };
	for ( int i = 0; i < definition->animationCount; ++i ) {
		const spAnimationClip* clip = definition->animations [ i ];
		float lastTime = -1.0f;
		for ( float time : times ) {
			events.count = 0;
			spApplyAnimation ( clip, skeleton, lastTime, time, true, &events );
			spMixAnimation ( clip, skeleton, time, lastTime, false, &events, 0.5f );
			FUZZ_CHECK ( events.count <= events.capacity );
			lastTime = time;
		}
		spUpdateWorldTransform ( skeleton );
		CheckDrawOrder ( skeleton );
	}
	spSetToSetupPose ( skeleton );
	CheckDrawOrder ( skeleton );
	spDisposeSkeletonInstance ( skeleton );
}

//----------------------------------------------------------------//
// Each notification takes a byte of the input: its low bits choose what
// the listener does to a track, the next ones which animation and track.
void React ( spAnimationPlayer* player, int track, int, spEventInstance*, int ) {

	Script* script = static_cast < Script* >( player->userData );
	// Reactions cause notifications in turn; a listener that always reacts
	// would never let its caller return.
	if (( script->reactions >= 64 ) || ( script->definition->animationCount == 0 )) return;
	++script->reactions;
	uint8_t byte = script->bytes [ script->next++ % script->size ];
	spAnimationClip* clip = script->definition->animations [( byte >> 3 ) % script->definition->animationCount ];
	int target = ( byte & 0x40 ) ? track : 1 - track;
	switch ( byte & 7 ) {
		case 0: spSetAnimation ( player, target, clip, ( byte & 0x80 ) != 0 ); break;
		case 1: spAddAnimation ( player, target, clip, ( byte & 0x80 ) != 0, 0.0f ); break;
		case 2: spClearTrack ( player, target ); break;
		case 3: spClearTracks ( player ); break;
		default: break;
	}
}

//----------------------------------------------------------------//
void Play ( spSkeletonTemplate* definition, const uint8_t* data, size_t size ) {

	spSkeletonInstance* skeleton = spNewSkeletonInstance ( definition );
	spMixTable* mixes = spNewMixTable ( definition );
	spAnimationPlayer* player = spNewAnimationPlayer ( mixes );
	FUZZ_CHECK ( skeleton && mixes && player );

	Script script = { data, size, 0, definition, 0 };
	player->userData = &script;
	player->listener = React;

	int count = definition->animationCount;
	for ( int i = 0; i < count; ++i ) {
		spSetMix ( mixes, definition->animations [ i ], definition->animations [( i + 1 ) % count ], 0.2f );
		spSetAnimation ( player, i % 2, definition->animations [ i ], ( i & 2 ) != 0 );
		spAddAnimation ( player, i % 2, definition->animations [( i + 1 ) % count ], ( i & 1 ) != 0, -0.1f );
	}
	for ( int step = 0; step < 12; ++step ) {
		spUpdatePlayer ( player, 0.15f );
		spApplyPlayer ( player, skeleton );
		FUZZ_CHECK ( player->trackCount <= 2 );
	}
	spUpdateWorldTransform ( skeleton );
	CheckDrawOrder ( skeleton );

	player->listener = nullptr;
	spDisposeAnimationPlayer ( player );
	spDisposeMixTable ( mixes );
	spDisposeSkeletonInstance ( skeleton );
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerInitialize ( int*, char*** ) {
	CreateTextureHook = CreateTexture;
	return 0;
}

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	const char* bytes = reinterpret_cast < const char* >( data );
	const char* split = static_cast < const char* >( memchr ( bytes, 0, size ));
	std::string atlasText = split ? std::string ( bytes, split ) : std::string ( SkeletonTestFiles::ATLAS );
	std::string json = split ? std::string ( split + 1, bytes + size ) : std::string ( bytes, size );

	spTextureAtlas* atlas = spReadAtlas ( atlasText.data (), ( int )atlasText.size (), "" );
	if ( !atlas ) return 0;

	spSkeletonJsonLoader* loader = spNewSkeletonJsonLoader ( atlas );
	spSkeletonTemplate* skeleton = spReadSkeletonData ( loader, json.c_str ());
	FUZZ_CHECK ( skeleton || loader->error );
	FUZZ_CHECK ( !loader->error || ( strlen ( loader->error ) <= 255 ));
	if ( skeleton ) {
		CheckDefinition ( skeleton );
		Pose ( skeleton );
		Play ( skeleton, data, size );
		spDisposeSkeletonTemplate ( skeleton );
	}
	spDisposeSkeletonJsonLoader ( loader );
	spDisposeAtlas ( atlas );
	return 0;
}
