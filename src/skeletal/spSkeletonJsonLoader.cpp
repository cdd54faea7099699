// spSkeletonJsonLoader: reads the sections "bones", "slots", "skins",
// "events" and "animations" in that order. Every section, and every value
// inside one that the loader walks, must have the JSON type it expects; a
// skeleton file of any other shape is refused rather than half read.
#include "skeletal/spSkeletonJsonLoader.h"

#include "skeletal/spAnimationClip.h"
#include "skeletal/spAttachment.h"
#include "skeletal/spHooks.h"
#include "skeletal/spJsonNode.h"
#include "skeletal/spKeyTrack.h"
#include "skeletal/spSkeletonTemplate.h"
#include "skeletal/spSkinMap.h"
#include "skeletal/spTextureAtlas.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Longest error text kept, in bytes, without the terminator.
const size_t MAX_ERROR_LENGTH = 255;
// Used for a region's missing width or height, before the loader's scale: at scale 0.5 the quad
// becomes 16 wide.
const float DEFAULT_ATTACHMENT_SIZE = 32.0f;

const char* BONE_PARENT_NOT_FOUND = "Parent bone not found: ";
const char* SLOT_BONE_NOT_FOUND = "spSlot bone not found: ";
const char* UNKNOWN_ATTACHMENT_TYPE = "Unknown attachment type: ";
const char* TIMELINE_BONE_NOT_FOUND = "spBone not found: ";
const char* INVALID_BONE_TIMELINE = "Invalid timeline type for a bone: ";
const char* SLOT_NOT_FOUND = "Slot not found: ";
const char* INVALID_SLOT_TIMELINE = "Invalid timeline type for a slot: ";
const char* EVENT_NOT_FOUND = "Event not found: ";
// A section, or a value the loader walks inside one, of another JSON type.
const char* INVALID_SECTION = "Invalid skeleton section: ";
const char* INVALID_ANIMATION = "Invalid animation section: ";
// Offsets must name slots in ascending order and move each to a free
// position inside the draw order.
const char* INVALID_DRAW_ORDER = "Invalid draw order offset: ";
const char* OUT_OF_MEMORY = "Out of memory: ";

//----------------------------------------------------------------//
void SetError ( spSkeletonJsonLoader* loader, const char* message, const char* detail ) {

	// Either part may be null and is then left out. The text is assembled here first, so a detail
	// that points into the JSON tree need not outlive this call.
	std::string text = message ? message : "";
	if ( detail ) text += detail;
	if ( text.size () > MAX_ERROR_LENGTH ) text.resize ( MAX_ERROR_LENGTH );
	spReplaceString ( &loader->error, text.c_str ());
}

//----------------------------------------------------------------//
template < typename RECORD >
RECORD** NewArray ( int count ) {
	// Entries start as null and a negative count is taken as zero. Callers read null as out of
	// memory, so an empty section still needs a non-null pointer.
	return static_cast < RECORD** >( spAllocateZeroed (( size_t )( count > 0 ? count : 0 ), sizeof ( RECORD* )));
}

//----------------------------------------------------------------//
int HexDigit ( char c ) {
	// Accepts both cases: 'b' and 'B' give 11. The -1 lets ColorChannel tell a bad character from
	// the digit 0.
	if (( c >= '0' ) && ( c <= '9' )) return c - '0';
	if (( c >= 'a' ) && ( c <= 'f' )) return c - 'a' + 10;
	if (( c >= 'A' ) && ( c <= 'F' )) return c - 'A' + 10;
	return -1;
}

//----------------------------------------------------------------//
// Channel i of an RRGGBBAA text, 0 … 1; -1 for a text of another length
// or a pair that is not two hexadecimal digits.
float ColorChannel ( const char* color, int channel ) {

	// The length check comes first, because it keeps the indices below, up to 7, inside the text.
	if ( strlen ( color ) != 8 ) return -1.0f;
	int high = HexDigit ( color [ channel * 2 ]);
	int low = HexDigit ( color [ channel * 2 + 1 ]);
	if (( high < 0 ) || ( low < 0 )) return -1.0f;
	// For "FF8000FF", channel 1 reads characters 2 and 3, "80": 8 * 16 + 0 = 128, and 128 / 255 is
	// about 0.502.
	return ( float )( high * 16 + low ) / 255.0f;
}

//----------------------------------------------------------------//
// The "color" member's four channels into rgba, when it is a string.
void ReadColor ( const spJsonNode* node, float* rgba ) {

	const char* color = spGetString ( node, "color", nullptr );
	// Without a colour string rgba is left untouched, so the caller must fill it with its defaults
	// beforehand.
	if ( !color ) return;
	for ( int i = 0; i < 4; ++i ) {
		rgba [ i ] = ColorChannel ( color, i );
	}
}

//----------------------------------------------------------------//
bool IsOfType ( const spJsonNode* node, int type ) {
	// Accepts null, so a missing member and one of the wrong type are refused by the same test.
	return node && ( node->type == type );
}

//----------------------------------------------------------------//
// The frame's "curve": an array gives a Bézier curve through its first
// four values, "stepped" holds the frame; anything else stays linear.
void ReadCurve ( spCurveKeyTrack* track, int frameIndex, const spJsonNode* frame ) {

	const spJsonNode* curve = spGetItem ( frame, "curve" );
	if ( !curve ) return;
	if ( curve->type == SP_JSON_ARRAY ) {
		// Values the array does not supply stay 0, and values past the fourth are ignored.
		float points [ 4 ] = { 0.0f, 0.0f, 0.0f, 0.0f };
		const spJsonNode* point = curve->child;
		for ( int i = 0; ( i < 4 ) && point; ++i, point = point->next ) {
			points [ i ] = point->valueFloat;
		}
		spSetCurve ( track, frameIndex, points [ 0 ], points [ 1 ], points [ 2 ], points [ 3 ]);
	}
	else if (( curve->type == SP_JSON_STRING ) && !strcmp ( curve->valueString, "stepped" )) {
		spSetStepped ( track, frameIndex );
	}
}

//----------------------------------------------------------------//
class SkeletonReader {
public:

	SkeletonReader ( spSkeletonJsonLoader* loader, spSkeletonTemplate* skeleton ) :
		mLoader ( loader ),
		mSkeleton ( skeleton ),
		mScale ( loader->scale ) {
	}

	//----------------------------------------------------------------//
	bool Read ( const spJsonNode* root ) {

		// The order matters because later sections look names up in earlier ones: slots need
		// bones, skins need slots, and animations need bones, slots and events. The first failure
		// stops the read, and what was built so far stays in the skeleton for the caller to
		// dispose.
		if ( !this->ReadBones ( root )) return false;
		if ( !this->ReadSlots ( root )) return false;
		if ( !this->ReadSkins ( root )) return false;
		if ( !this->ReadEvents ( root )) return false;
		return this->ReadAnimations ( root );
	}

private:

	// Supplies the attachment factory and receives the error text.
	spSkeletonJsonLoader*	mLoader;
	// Filled in place and not owned; spReadSkeletonData disposes it when Read fails.
	spSkeletonTemplate*		mSkeleton;
	// Applied to lengths and positions, not to angles or scale factors.
	float					mScale;

	// The animation being read and how many timelines it has room for.
	spAnimationClip*		mClip = nullptr;
	// Computed by ReadAnimation before the clip is made; AddTimeline checks against it.
	int						mRoom = 0;

	//----------------------------------------------------------------//
	bool Fail ( const char* message, const char* detail ) {
		// Returns false so that a caller can set the error and give up in one return statement. A
		// later failure replaces the text of an earlier one.
		SetError ( this->mLoader, message, detail );
		return false;
	}

	//----------------------------------------------------------------//
	// The section, or null when it is missing; false when it has another type.
	bool Section ( const spJsonNode* parent, const char* key, int type, const spJsonNode** section ) {
		*section = spGetItem ( parent, key );
		// A missing section passes, so callers must still test *section for null before walking
		// it.
		return !*section || ( *section )->type == type;
	}

	//----------------------------------------------------------------//
	// An optional section and room for a record per member: false (with
	// the error set) when it has another type or the room cannot be made.
	template < typename RECORD >
	bool OpenSection ( const spJsonNode* root, const char* key, int type, const spJsonNode** section, RECORD*** records ) {
		// On success there are two outcomes: *section is null and *records is untouched, or both
		// are set and *records has room for one pointer per member.
		if ( !this->Section ( root, key, type, section )) return this->Fail ( INVALID_SECTION, key );
		if ( !*section ) return true;
		*records = NewArray < RECORD >(( *section )->size );
		return *records || this->Fail ( OUT_OF_MEMORY, key );
	}

	//----------------------------------------------------------------//
	bool ReadBones ( const spJsonNode* root ) {

		// Unlike the other sections this one is required, because the null of a missing member
		// fails the type test.
		const spJsonNode* bones = spGetItem ( root, "bones" );
		if ( !IsOfType ( bones, SP_JSON_ARRAY )) return this->Fail ( INVALID_SECTION, "bones" );

		spSkeletonTemplate* skeleton = this->mSkeleton;
		// Room for one pointer per array element; boneCount then counts the entries really filled.
		skeleton->bones = NewArray < spBoneTemplate >( bones->size );
		if ( !skeleton->bones ) return this->Fail ( OUT_OF_MEMORY, "bones" );

		for ( const spJsonNode* node = bones->child; node; node = node->next ) {

			const char* name = spGetString ( node, "name", nullptr );
			if ( !IsOfType ( node, SP_JSON_OBJECT ) || !name ) return this->Fail ( INVALID_SECTION, "bones" );

			spBoneTemplate* parent = nullptr;
			const char* parentName = spGetString ( node, "parent", nullptr );
			if ( parentName ) {
				// Only the bones before this one are in the definition yet.
				parent = spFindBone ( skeleton, parentName );
				// A parent listed after its child, or a bone naming itself, is refused here. The
				// stored order is thus parents first, which spNewSkeletonInstance and
				// spUpdateWorldTransform depend on.
				if ( !parent ) return this->Fail ( BONE_PARENT_NOT_FOUND, parentName );
			}

			spBoneTemplate* bone = spNewBoneTemplate ( name, parent );
			if ( !bone ) return this->Fail ( OUT_OF_MEMORY, name );
			// Stored before its members are read, so the definition already holds it if a later
			// bone fails and everything is disposed.
			skeleton->bones [ skeleton->boneCount++ ] = bone;

			// Distances take the loader's scale: an x of 100 at scale 0.5 becomes 50. Rotation and
			// the scale factors below are ratios or angles and are stored as read.
			bone->length = spGetFloat ( node, "length", 0.0f ) * this->mScale;
			bone->x = spGetFloat ( node, "x", 0.0f ) * this->mScale;
			bone->y = spGetFloat ( node, "y", 0.0f ) * this->mScale;
			bone->rotation = spGetFloat ( node, "rotation", 0.0f );
			bone->scaleX = spGetFloat ( node, "scaleX", 1.0f );
			bone->scaleY = spGetFloat ( node, "scaleY", 1.0f );
			// Both inherit flags are on when the file does not mention them.
			bone->inheritScale = spGetInt ( node, "inheritScale", 1 );
			bone->inheritRotation = spGetInt ( node, "inheritRotation", 1 );
		}
		return true;
	}

	//----------------------------------------------------------------//
	bool ReadSlots ( const spJsonNode* root ) {

		spSkeletonTemplate* skeleton = this->mSkeleton;
		const spJsonNode* slots;
		if ( !this->OpenSection ( root, "slots", SP_JSON_ARRAY, &slots, &skeleton->slots )) return false;
		// No "slots" section is a valid skeleton with no slots; slotCount is left alone.
		if ( !slots ) return true;

		for ( const spJsonNode* node = slots->child; node; node = node->next ) {

			const char* name = spGetString ( node, "name", nullptr );
			if ( !IsOfType ( node, SP_JSON_OBJECT ) || !name ) return this->Fail ( INVALID_SECTION, "slots" );

			const char* boneName = spGetString ( node, "bone", nullptr );
			spBoneTemplate* bone = spFindBone ( skeleton, boneName );
			// A slot without a usable bone fails the whole read, so spNewSkeletonInstance can find
			// a bone for each slot made from this definition.
			if ( !bone ) return this->Fail ( SLOT_BONE_NOT_FOUND, boneName );

			spSlotTemplate* slot = spNewSlotTemplate ( name, bone );
			if ( !slot ) return this->Fail ( OUT_OF_MEMORY, name );
			// As with bones, the slot goes into the definition at once so that a failure further
			// down disposes it too.
			skeleton->slots [ skeleton->slotCount++ ] = slot;

			// Starts from the slot's own colour, which therefore survives when the node has no
			// "color".
			float rgba [ 4 ] = { slot->r, slot->g, slot->b, slot->a };
			ReadColor ( node, rgba );
			slot->r = rgba [ 0 ];
			slot->g = rgba [ 1 ];
			slot->b = rgba [ 2 ];
			slot->a = rgba [ 3 ];

			const char* attachment = spGetString ( node, "attachment", nullptr );
			spSetAttachmentName ( slot, attachment );
			// A null attachmentName is normal when the file gives none. It means a failed copy
			// just when there was a text to copy.
			if ( attachment && !slot->attachmentName ) return this->Fail ( OUT_OF_MEMORY, name );

			slot->additive = spGetInt ( node, "additive", 0 );
		}
		return true;
	}

	//----------------------------------------------------------------//
	bool ReadSkins ( const spJsonNode* root ) {

		spSkeletonTemplate* skeleton = this->mSkeleton;
		const spJsonNode* skins;
		// Skins are an object keyed by skin name, while bones and slots are arrays, since their
		// order counts.
		if ( !this->OpenSection ( root, "skins", SP_JSON_OBJECT, &skins, &skeleton->skins )) return false;
		if ( !skins ) return true;

		for ( const spJsonNode* skinNode = skins->child; skinNode; skinNode = skinNode->next ) {

			if ( skinNode->type != SP_JSON_OBJECT ) return this->Fail ( INVALID_SECTION, "skins" );
			spSkinMap* skin = spNewSkinMap ( skinNode->name );
			if ( !skin ) return this->Fail ( OUT_OF_MEMORY, skinNode->name );
			skeleton->skins [ skeleton->skinCount++ ] = skin;
			// The first skin with this name becomes the fallback for spGetAttachmentForSlotIndex.
			// It is also kept in the skins array like the others, so defaultSkin is a second
			// pointer to the same record.
			if ( !skeleton->defaultSkin && !strcmp ( skin->name, "default" )) {
				skeleton->defaultSkin = skin;
			}

			for ( const spJsonNode* slotNode = skinNode->child; slotNode; slotNode = slotNode->next ) {
				if ( slotNode->type != SP_JSON_OBJECT ) return this->Fail ( INVALID_SECTION, "skins" );
				// A slot that no slot has: kept under -1, where no lookup finds it.
				int slotIndex = spFindSlotIndex ( skeleton, slotNode->name );
				for ( const spJsonNode* node = slotNode->child; node; node = node->next ) {
					// Passes on a failure whose error text ReadAttachment has already set.
					if ( !this->ReadAttachment ( skin, slotIndex, node )) return false;
				}
			}
		}
		return true;
	}

	//----------------------------------------------------------------//
	bool ReadAttachment ( spSkinMap* skin, int slotIndex, const spJsonNode* node ) {

		if ( node->type != SP_JSON_OBJECT ) return this->Fail ( INVALID_SECTION, "skins" );

		// Two names are in play: the key files the attachment in the skin and is what slots and
		// animations ask for, while the name goes to the factory. A "name" member lets several
		// keys share one name; without it the two are equal.
		const char* key = node->name;
		const char* name = spGetString ( node, "name", key );
		if ( !name ) name = key;

		const char* typeName = spGetString ( node, "type", "region" );
		int type;
		// Tested before the strcmp calls below, which need a real string.
		if ( !typeName ) {
			return this->Fail ( UNKNOWN_ATTACHMENT_TYPE, nullptr );
		}
		else if ( !strcmp ( typeName, "region" )) {
			type = SP_ATTACHMENT_REGION;
		}
		else if ( !strcmp ( typeName, "regionsequence" )) {
			type = SP_ATTACHMENT_REGION_SEQUENCE;
		}
		else if ( !strcmp ( typeName, "boundingbox" )) {
			type = SP_ATTACHMENT_BOUNDING_BOX;
		}
		else {
			return this->Fail ( UNKNOWN_ATTACHMENT_TYPE, typeName );
		}

		spAttachmentFactory* factory = this->mLoader->attachmentFactory;
		// The type asked for is only a request; the code below goes by the type of the record that
		// comes back.
		spAttachmentBase* attachment = spNewAttachment ( factory, skin, type, name );
		if ( !attachment ) {
			// A factory that returns null and sets no message has declined the attachment. It is
			// skipped and the read goes on, so the skin has no entry for this key.
			if ( factory->errorMessage ) return this->Fail ( factory->errorMessage, factory->errorDetail );
			return true;
		}

		// By the kind the factory made, which alone says what the record holds.
		if ( attachment->type == SP_ATTACHMENT_BOUNDING_BOX ) {
			if ( !this->ReadVertices ( reinterpret_cast < spBoundsPolygon* >( attachment ), node )) {
				// The attachment is not in the skin yet, so disposing the skeleton would not reach
				// it.
				spDisposeAttachment ( attachment );
				return false;
			}
		}
		else if ( attachment->type == SP_ATTACHMENT_REGION ) {
			spRegionQuad* quad = reinterpret_cast < spRegionQuad* >( attachment );
			quad->x = spGetFloat ( node, "x", 0.0f ) * this->mScale;
			quad->y = spGetFloat ( node, "y", 0.0f ) * this->mScale;
			quad->scaleX = spGetFloat ( node, "scaleX", 1.0f );
			quad->scaleY = spGetFloat ( node, "scaleY", 1.0f );
			quad->rotation = spGetFloat ( node, "rotation", 0.0f );
			// The default size is scaled as well, so a region without a size keeps its proportion
			// to the rest of the skeleton.
			quad->width = spGetFloat ( node, "width", DEFAULT_ATTACHMENT_SIZE ) * this->mScale;
			quad->height = spGetFloat ( node, "height", DEFAULT_ATTACHMENT_SIZE ) * this->mScale;
			// Comes last, once position, scale, rotation and size are all set.
			spUpdateOffset ( quad );
		}

		// Other kinds, such as a region sequence, arrive here with no members read from the node.
		// A slotIndex of -1 is accepted on purpose, see ReadSkins.
		if ( !spAddAttachment ( skin, slotIndex, key, attachment )) return this->Fail ( OUT_OF_MEMORY, key );
		return true;
	}

	//----------------------------------------------------------------//
	bool ReadVertices ( spBoundsPolygon* polygon, const spJsonNode* node ) {

		const spJsonNode* vertices;
		if ( !this->Section ( node, "vertices", SP_JSON_ARRAY, &vertices )) return this->Fail ( INVALID_SECTION, "skins" );
		// A polygon without "vertices" is kept as the factory made it.
		if ( !vertices ) return true;

		polygon->vertices = static_cast < float* >( spAllocateZeroed (( size_t )vertices->size, sizeof ( float )));
		if ( !polygon->vertices ) return this->Fail ( OUT_OF_MEMORY, node->name );
		// Counts floats, not points: a box given as four x, y pairs has a vertexCount of 8.
		polygon->vertexCount = vertices->size;
		int i = 0;
		for ( const spJsonNode* vertex = vertices->child; vertex; vertex = vertex->next ) {
			// The numbers are stored flat in file order and all take the scale. The index stays in
			// range because the node's size is its number of children.
			polygon->vertices [ i++ ] = vertex->valueFloat * this->mScale;
		}
		return true;
	}

	//----------------------------------------------------------------//
	bool ReadEvents ( const spJsonNode* root ) {

		spSkeletonTemplate* skeleton = this->mSkeleton;
		const spJsonNode* events;
		if ( !this->OpenSection ( root, "events", SP_JSON_OBJECT, &events, &skeleton->events )) return false;
		if ( !events ) return true;

		for ( const spJsonNode* node = events->child; node; node = node->next ) {

			if ( node->type != SP_JSON_OBJECT ) return this->Fail ( INVALID_SECTION, "events" );
			spEventTemplate* event = spNewEventTemplate ( node->name );
			if ( !event ) return this->Fail ( OUT_OF_MEMORY, node->name );
			skeleton->events [ skeleton->eventCount++ ] = event;

			// These values are defaults: ReadEventTimeline uses them for members that a key leaves
			// out.
			event->intValue = spGetInt ( node, "int", 0 );
			event->floatValue = spGetFloat ( node, "float", 0.0f );
			const char* text = spGetString ( node, "string", nullptr );
			event->stringValue = spCopyString ( text );
			// Tells a failed copy from an event that simply has no string.
			if ( text && !event->stringValue ) return this->Fail ( OUT_OF_MEMORY, node->name );
		}
		return true;
	}

	//----------------------------------------------------------------//
	// An animation that fails is dropped; the others are still read.
	bool ReadAnimations ( const spJsonNode* root ) {

		spSkeletonTemplate* skeleton = this->mSkeleton;
		const spJsonNode* animations;
		if ( !this->OpenSection ( root, "animations", SP_JSON_OBJECT, &animations, &skeleton->animations )) return false;
		if ( !animations ) return true;

		for ( const spJsonNode* node = animations->child; node; node = node->next ) {
			// Cleared for each animation. ReadAnimation can fail before it makes a clip, and
			// without the reset the branch below would dispose the previous clip, which the
			// skeleton already holds.
			this->mClip = nullptr;
			if ( this->ReadAnimation ( node )) {
				// The clip joins the skeleton only when it is complete, so animationCount can end
				// up smaller than the section's size.
				skeleton->animations [ skeleton->animationCount++ ] = this->mClip;
			}
			else {
				spDisposeAnimationClip ( this->mClip );
			}
		}
		// The last clip now belongs to the skeleton or is gone, so the reader lets go of it.
		this->mClip = nullptr;
		// Dropped animations do not fail the read. The text of the last failure stays in
		// loader->error, so a caller can get a skeleton and an error text together.
		return true;
	}

	//----------------------------------------------------------------//
	bool ReadAnimation ( const spJsonNode* node ) {

		// Every check up to the creation of the clip leaves mClip null, which ReadAnimations
		// counts on.
		if ( node->type != SP_JSON_OBJECT ) return this->Fail ( INVALID_ANIMATION, node->name );

		const spJsonNode* bones;
		const spJsonNode* slots;
		const spJsonNode* events;
		const spJsonNode* drawOrder;
		if ( !this->Section ( node, "bones", SP_JSON_OBJECT, &bones )) return this->Fail ( INVALID_ANIMATION, "bones" );
		if ( !this->Section ( node, "slots", SP_JSON_OBJECT, &slots )) return this->Fail ( INVALID_ANIMATION, "slots" );
		if ( !this->Section ( node, "events", SP_JSON_ARRAY, &events )) return this->Fail ( INVALID_ANIMATION, "events" );
		if ( !this->Section ( node, "draworder", SP_JSON_ARRAY, &drawOrder )) return this->Fail ( INVALID_ANIMATION, "draworder" );

		// One timeline each for events and draw order, plus one per member of each bone and slot.
		// A bone with "rotate" and "translate", a slot with "color" and an events list give 2 + 1
		// + 1 = 4. This is an upper bound, because timelines without frames are skipped later.
		long long room = ( events ? 1 : 0 ) + ( drawOrder ? 1 : 0 );
		for ( const spJsonNode* map : { bones, slots }) {
			for ( const spJsonNode* target = map ? map->child : nullptr; target; target = target->next ) {
				// Checked while counting, so ReadBoneTimelines and ReadSlotTimelines can take each
				// target for an object.
				if ( target->type != SP_JSON_OBJECT ) return this->Fail ( INVALID_ANIMATION, target->name );
				room += target->size;
			}
		}
		this->mRoom = ( int )room;
		this->mClip = spNewAnimationClip ( node->name, this->mRoom );
		if ( !this->mClip ) return this->Fail ( OUT_OF_MEMORY, node->name );

		for ( const spJsonNode* target = bones ? bones->child : nullptr; target; target = target->next ) {
			// On failure the half-filled clip stays in mClip, with the timelines added so far, for
			// ReadAnimations to dispose.
			if ( !this->ReadBoneTimelines ( target )) return false;
		}
		for ( const spJsonNode* target = slots ? slots->child : nullptr; target; target = target->next ) {
			if ( !this->ReadSlotTimelines ( target )) return false;
		}
		if ( events && !this->ReadEventTimeline ( events )) return false;
		if ( drawOrder && !this->ReadDrawOrderTimeline ( drawOrder )) return false;
		return true;
	}

	//----------------------------------------------------------------//
	// Takes the timeline into the clip and widens its duration.
	bool AddTimeline ( spKeyTrack* track ) {

		spAnimationClip* clip = this->mClip;
		// The track is taken over whatever the result: stored in the clip, or disposed here when
		// there is no room. Callers must not dispose it after a false.
		if ( clip->timelineCount >= this->mRoom ) {
			spDisposeKeyTrack ( track );
			return this->Fail ( INVALID_ANIMATION, clip->name );
		}
		clip->timelines [ clip->timelineCount++ ] = track;
		// Reads the track's last frame, so all frames must be set before the track is added.
		float lastTime = spGetLastFrameTime ( track );
		if ( lastTime > clip->duration ) {
			clip->duration = lastTime;
		}
		return true;
	}

	//----------------------------------------------------------------//
	// Checks that every frame is an object before any is read.
	bool CheckFrames ( const spJsonNode* frames ) {
		// Done before a track is allocated, so the frame loops that follow meet no badly typed
		// frame and ReadBoneTimelines needs no path to dispose a half-read track.
		if ( frames->type != SP_JSON_ARRAY ) return this->Fail ( INVALID_ANIMATION, frames->name );
		for ( const spJsonNode* frame = frames->child; frame; frame = frame->next ) {
			if ( frame->type != SP_JSON_OBJECT ) return this->Fail ( INVALID_ANIMATION, frames->name );
		}
		return true;
	}

	//----------------------------------------------------------------//
	bool ReadBoneTimelines ( const spJsonNode* boneMap ) {

		int boneIndex = spFindBoneIndex ( this->mSkeleton, boneMap->name );
		// An unknown bone drops the whole animation, not just this timeline, because the false
		// travels up to ReadAnimations.
		if ( boneIndex < 0 ) return this->Fail ( TIMELINE_BONE_NOT_FOUND, boneMap->name );

		for ( const spJsonNode* frames = boneMap->child; frames; frames = frames->next ) {

			const char* kind = frames->name;
			bool rotate = !strcmp ( kind, "rotate" );
			bool translate = !strcmp ( kind, "translate" );
			// Past this line a kind that is neither rotate nor translate is "scale"; the choices
			// below rely on that.
			if ( !rotate && !translate && strcmp ( kind, "scale" )) return this->Fail ( INVALID_BONE_TIMELINE, kind );
			if ( !this->CheckFrames ( frames )) return false;
			// A timeline without frames would pose nothing.
			if ( frames->size == 0 ) continue;

			spCurveKeyTrack* track =
				rotate ? spNewRotateKeyTrack ( frames->size ) :
				translate ? spNewTranslateKeyTrack ( frames->size ) :
				spNewScaleKeyTrack ( frames->size );
			if ( !track ) return this->Fail ( OUT_OF_MEMORY, kind );
			// The index into the definition's bones, which is the same in an instance because both
			// keep one order.
			track->target = boneIndex;

			int frameIndex = 0;
			for ( const spJsonNode* frame = frames->child; frame; frame = frame->next, ++frameIndex ) {
				float time = spGetFloat ( frame, "time", 0.0f );
				if ( rotate ) {
					// Rotation frames carry one value and take no scale.
					spSetFrame ( track, frameIndex, time, spGetFloat ( frame, "angle", 0.0f ));
				}
				else if ( translate ) {
					// Offsets are distances, so they are scaled like the bone's own x and y in
					// ReadBones.
					spSetFrame ( track, frameIndex, time, spGetFloat ( frame, "x", 0.0f ) * this->mScale, spGetFloat ( frame, "y", 0.0f ) * this->mScale );
				}
				else {
					// A missing value keeps the setup scale.
					spSetFrame ( track, frameIndex, time, spGetFloat ( frame, "x", 1.0f ), spGetFloat ( frame, "y", 1.0f ));
				}
				// Runs after the frame is set and changes only how it leads on from there; a frame
				// without "curve" is left as it is.
				ReadCurve ( track, frameIndex, frame );
			}
			// The generic track is the head member of the specific one. From here on AddTimeline
			// is responsible for it.
			if ( !this->AddTimeline ( &track->head )) return false;
		}
		return true;
	}

	//----------------------------------------------------------------//
	bool ReadSlotTimelines ( const spJsonNode* slotMap ) {

		int slotIndex = spFindSlotIndex ( this->mSkeleton, slotMap->name );
		if ( slotIndex < 0 ) return this->Fail ( SLOT_NOT_FOUND, slotMap->name );

		for ( const spJsonNode* frames = slotMap->child; frames; frames = frames->next ) {

			const char* kind = frames->name;
			bool color = !strcmp ( kind, "color" );
			// What is left after this is "color" or "attachment", so one flag is enough to choose
			// below.
			if ( !color && strcmp ( kind, "attachment" )) return this->Fail ( INVALID_SLOT_TIMELINE, kind );
			if ( !this->CheckFrames ( frames )) return false;
			if ( frames->size == 0 ) continue;

			spKeyTrack* track = color ? this->ReadColorFrames ( frames, slotIndex ) : this->ReadAttachmentFrames ( frames, slotIndex );
			// A null track means the reader method has already set the error and cleaned up.
			if ( !track || !this->AddTimeline ( track )) return false;
		}
		return true;
	}

	//----------------------------------------------------------------//
	spKeyTrack* ReadColorFrames ( const spJsonNode* frames, int slotIndex ) {

		spCurveKeyTrack* track = spNewColorKeyTrack ( frames->size );
		if ( !track ) {
			this->Fail ( OUT_OF_MEMORY, frames->name );
			return nullptr;
		}
		track->target = slotIndex;

		int frameIndex = 0;
		for ( const spJsonNode* frame = frames->child; frame; frame = frame->next, ++frameIndex ) {
			// Opaque white unless the frame has a colour. These defaults are set anew for each
			// frame, so a frame without "color" does not repeat the one before it.
			float rgba [ 4 ] = { 1.0f, 1.0f, 1.0f, 1.0f };
			ReadColor ( frame, rgba );
			spSetFrame ( track, frameIndex, spGetFloat ( frame, "time", 0.0f ), rgba [ 0 ], rgba [ 1 ], rgba [ 2 ], rgba [ 3 ]);
			ReadCurve ( track, frameIndex, frame );
		}
		return &track->head;
	}

	//----------------------------------------------------------------//
	spKeyTrack* ReadAttachmentFrames ( const spJsonNode* frames, int slotIndex ) {

		spAttachmentKeyTrack* track = spNewAttachmentKeyTrack ( frames->size );
		// Covers both failures, no track and a frame that could not be stored, so one block below
		// cleans up.
		bool copied = track != nullptr;
		if ( track ) {
			track->target = slotIndex;
			int frameIndex = 0;
			for ( const spJsonNode* frame = frames->child; frame && copied; frame = frame->next, ++frameIndex ) {
				// A frame without "name" passes null. Unlike the curve tracks, this call can fail,
				// and the loop stops at the first false.
				copied = spSetFrame ( track, frameIndex, spGetFloat ( frame, "time", 0.0f ), spGetString ( frame, "name", nullptr ));
			}
		}
		if ( !copied ) {
			// The head is taken only from a track that exists, since track can be null here.
			spDisposeKeyTrack ( track ? &track->head : nullptr );
			this->Fail ( OUT_OF_MEMORY, frames->name );
			return nullptr;
		}
		return &track->head;
	}

	//----------------------------------------------------------------//
	bool ReadEventTimeline ( const spJsonNode* frames ) {

		if ( !this->CheckFrames ( frames )) return false;
		// An empty list adds no timeline, though ReadAnimation counted room for one.
		if ( frames->size == 0 ) return true;

		spEventKeyTrack* track = spNewEventKeyTrack ( frames->size );
		if ( !track ) return this->Fail ( OUT_OF_MEMORY, frames->name );

		int frameIndex = 0;
		for ( const spJsonNode* frame = frames->child; frame; frame = frame->next, ++frameIndex ) {

			const char* name = spGetString ( frame, "name", nullptr );
			spEventTemplate* eventTemplate = spFindEvent ( this->mSkeleton, name );
			if ( !eventTemplate ) {
				// The track is still local to this method, so each early return has to dispose it.
				spDisposeKeyTrack ( &track->head );
				return this->Fail ( EVENT_NOT_FOUND, name );
			}
			spEventInstance* event = spNewEventInstance ( eventTemplate );
			// Members missing from the key come from the event's definition: with an "int" of 3
			// there, a key without "int" also gets 3, while a key with 0 gets 0.
			const char* text = spGetString ( frame, "string", eventTemplate->stringValue );
			if ( event ) {
				event->intValue = spGetInt ( frame, "int", eventTemplate->intValue );
				event->floatValue = spGetFloat ( frame, "float", eventTemplate->floatValue );
				event->stringValue = spCopyString ( text );
				spSetFrame ( track, frameIndex, spGetFloat ( frame, "time", 0.0f ), event );
			}
			// A null stringValue is an error only when there was a text to copy; an event without
			// a string is normal.
			if ( !event || ( text && !event->stringValue )) {
				spDisposeKeyTrack ( &track->head );
				return this->Fail ( OUT_OF_MEMORY, name );
			}
		}
		return this->AddTimeline ( &track->head );
	}

	//----------------------------------------------------------------//
	bool ReadDrawOrderTimeline ( const spJsonNode* frames ) {

		if ( !this->CheckFrames ( frames )) return false;
		if ( frames->size == 0 ) return true;

		int slotCount = this->mSkeleton->slotCount;
		spDrawOrderKeyTrack* track = spNewDrawOrderKeyTrack ( frames->size, slotCount );
		if ( !track ) return this->Fail ( OUT_OF_MEMORY, frames->name );

		// Both buffers are sized once for all frames; ReadOffsets refills them for each frame that
		// has offsets.
		std::vector < int > drawOrder (( size_t )slotCount );
		std::vector < int > unchanged (( size_t )slotCount );

		int frameIndex = 0;
		for ( const spJsonNode* frame = frames->child; frame; frame = frame->next, ++frameIndex ) {

			float time = spGetFloat ( frame, "time", 0.0f );
			const spJsonNode* offsets;
			// Three cases: a wrong type sets the error, missing offsets count as read, and an
			// array must be resolved by ReadOffsets.
			bool read = this->Section ( frame, "offsets", SP_JSON_ARRAY, &offsets ) ?
				( !offsets || this->ReadOffsets ( offsets, drawOrder, unchanged )) :
				this->Fail ( INVALID_ANIMATION, "offsets" );
			// A frame without offsets passes null rather than the buffer, which could still hold
			// the order of an earlier frame.
			if ( read && !spSetFrame ( track, frameIndex, time, offsets ? drawOrder.data () : nullptr )) {
				read = this->Fail ( OUT_OF_MEMORY, frames->name );
			}
			if ( !read ) {
				spDisposeKeyTrack ( &track->head );
				return false;
			}
		}
		return this->AddTimeline ( &track->head );
	}

	//----------------------------------------------------------------//
	// drawOrder [ i ]: the setup index of the slot drawn at position i.
	// Slots the offsets do not move keep their order in the positions left.
	bool ReadOffsets ( const spJsonNode* offsets, std::vector < int >& drawOrder, std::vector < int >& unchanged ) {

		int slotCount = ( int )drawOrder.size ();
		// -1 marks a free position; it cannot be confused with a slot index, as those start at 0.
		std::fill ( drawOrder.begin (), drawOrder.end (), -1 );
		int unchangedCount = 0;
		// The lowest setup index not yet handled. Slots below it are either placed in drawOrder or
		// listed in unchanged.
		int nextIndex = 0;

		for ( const spJsonNode* offset = offsets->child; offset; offset = offset->next ) {

			if ( offset->type != SP_JSON_OBJECT ) return this->Fail ( INVALID_ANIMATION, "offsets" );
			const char* slotName = spGetString ( offset, "slot", nullptr );
			int slotIndex = spFindSlotIndex ( this->mSkeleton, slotName );
			if ( slotIndex < 0 ) return this->Fail ( SLOT_NOT_FOUND, slotName );

			// Added in 64 bits, so an extreme offset cannot overflow before the range check below.
			long long position = ( long long )slotIndex + spGetInt ( offset, "offset", 0 );
			// The first test refuses a slot that is repeated or out of order, the next two a
			// position outside the draw order, and the last, safe to index only after them, a
			// position already taken.
			if (( slotIndex < nextIndex ) || ( position < 0 ) || ( position >= slotCount ) || ( drawOrder [( size_t )position ] != -1 )) {
				return this->Fail ( INVALID_DRAW_ORDER, slotName );
			}
			// Slots passed over on the way to this one are not moved, so they are noted in
			// ascending order.
			while ( nextIndex < slotIndex ) {
				unchanged [( size_t )unchangedCount++ ] = nextIndex++;
			}
			drawOrder [( size_t )position ] = slotIndex;
			nextIndex = slotIndex + 1;
		}
		// The slots after the last offset are unmoved as well. With an empty offsets array that is
		// all of them, and the result is the setup order.
		while ( nextIndex < slotCount ) {
			unchanged [( size_t )unchangedCount++ ] = nextIndex++;
		}
		// As many positions are left as slots: each offset took one of each.
		for ( int i = slotCount - 1; i >= 0; --i ) {
			if ( drawOrder [( size_t )i ] == -1 ) {
				// Both sides are walked from the end, which keeps the unmoved slots in order. With
				// four slots and slot 0 offset by 2, drawOrder is -1, -1, 0, -1 and unchanged is
				// 1, 2, 3. Position 3 takes 3, position 1 takes 2 and position 0 takes 1, giving
				// 1, 2, 0, 3.
				drawOrder [( size_t )i ] = unchanged [( size_t )--unchangedCount ];
			}
		}
		return true;
	}
};

} // namespace

//----------------------------------------------------------------//
spSkeletonJsonLoader* spNewSkeletonJsonLoader ( spTextureAtlas* atlas ) {

	spSkeletonJsonLoader* loader = spNewRecord < spSkeletonJsonLoader >();
	if ( !loader ) return nullptr;
	loader->attachmentFactory = spNewAtlasAttachmentFactory ( atlas );
	if ( !loader->attachmentFactory ) {
		// The loader's own dispose is not needed, as nothing but the record exists yet.
		spRelease ( loader );
		return nullptr;
	}
	// Distances are read unchanged by default. SkeletonReader copies the scale when a read starts,
	// so set it before reading.
	loader->scale = 1.0f;
	// Marks the factory made above as the loader's to dispose.
	loader->ownsFactory = 1;
	return loader;
}

//----------------------------------------------------------------//
void spDisposeSkeletonJsonLoader ( spSkeletonJsonLoader* loader ) {

	if ( !loader ) return;
	// With the flag at 0 the factory is left for whoever made it.
	if ( loader->ownsFactory ) {
		spDisposeFactory ( loader->attachmentFactory );
	}
	spRelease ( loader->error );
	spRelease ( loader );
}

//----------------------------------------------------------------//
spSkeletonTemplate* spReadSkeletonDataFile ( spSkeletonJsonLoader* loader, const char* path ) {

	int length = 0;
	// Without a path or an installed hook no read is attempted, and the error below is the same as
	// for a failed read. The length is not passed on, so the text must end with a zero byte.
	char* json = ( path && ReadFileHook ) ? ReadFileHook ( path, &length ) : nullptr;
	if ( !json ) {
		SetError ( loader, "Unable to read skeleton file: ", path );
		return nullptr;
	}
	spSkeletonTemplate* skeleton = spReadSkeletonData ( loader, json );
	// The text can go now, because spReadSkeletonData has already disposed the tree parsed from
	// it.
	spRelease ( json );
	return skeleton;
}

//----------------------------------------------------------------//
spSkeletonTemplate* spReadSkeletonData ( spSkeletonJsonLoader* loader, const char* json ) {

	// Clears the text of an earlier read, so an error found afterwards comes from this one.
	spReplaceString ( &loader->error, nullptr );

	spJsonNode* root = spParseJson ( json );
	if ( !root ) {
		SetError ( loader, "Invalid skeleton JSON: ", spGetJsonError ());
		return nullptr;
	}

	spSkeletonTemplate* skeleton = nullptr;
	if ( root->type != SP_JSON_OBJECT ) {
		SetError ( loader, "Invalid skeleton JSON: ", nullptr );
	}
	else {
		skeleton = spNewSkeletonTemplate ();
		if ( !skeleton ) {
			SetError ( loader, OUT_OF_MEMORY, "skeleton" );
		}
		else if ( !SkeletonReader ( loader, skeleton ).Read ( root )) {
			// Disposes the partly filled definition. This is why the readers store a record as
			// soon as it is made and count only what is stored.
			spDisposeSkeletonTemplate ( skeleton );
			skeleton = nullptr;
		}
	}
	// Names and error details point into the tree while the reader runs, so it is released after
	// the read, on success and failure alike.
	spDisposeJson ( root );
	return skeleton;
}
