// The crowd the skeletal benchmarks animate: SKELETONS skeletons of BONES
// bones, a binary tree with a slot and a region on each bone, whose walk
// turns and moves every bone, run turns every bone and wave the upper half.
// Track 0 crossfades between walk and run every SWITCH_STEPS steps, track 1
// waves over it.
#pragma once

#include <string>

namespace BenchSkeleton {

const int SKELETONS = 100;
const int BONES = 30;
const float STEP = 1.0f / 60.0f;
// Steps between switches of track 0, so that a crossfade is often under way.
const int SWITCH_STEPS = 60;

const char ATLAS [] = "parts.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\npart\n"
	"  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n";

//----------------------------------------------------------------//
inline std::string Bone ( int i ) {
	return "b" + std::to_string ( i );
}

//----------------------------------------------------------------//
// A rotate timeline of frameCount frames from 0 to 1 s, Bézier shaped.
inline std::string Rotate ( int frameCount, float amplitude ) {
	std::string frames;
	for ( int i = 0; i < frameCount; ++i ) {
		float time = ( float )i / ( float )( frameCount - 1 );
		frames += ( i ? ", " : "" ) + std::string ( "{\"time\": " ) + std::to_string ( time ) +
			", \"angle\": " + std::to_string (( i % 2 ) ? amplitude : -amplitude ) + ", \"curve\": [0.25, 0, 0.75, 1]}";
	}
	return "\"rotate\": [" + frames + "]";
}

//----------------------------------------------------------------//
// A binary tree of BONES bones with a slot and a region on each; walk
// turns and moves every bone, run turns every bone, wave the upper half.
inline std::string Skeleton () {

	std::string bones, slots, skin, walk, run, wave;
	for ( int i = 0; i < BONES; ++i ) {
		std::string name = Bone ( i );
		std::string parent = i ? ", \"parent\": \"" + Bone (( i - 1 ) / 2 ) + "\", \"x\": 12, \"rotation\": 15" : "";
		const char* comma = i ? ", " : "";
		bones += comma + std::string ( "{\"name\": \"" ) + name + "\"" + parent + "}";
		slots += comma + std::string ( "{\"name\": \"" ) + name + "\", \"bone\": \"" + name + "\", \"attachment\": \"part\"}";
		skin += comma + std::string ( "\"" ) + name + "\": {\"part\": {\"width\": 16, \"height\": 16}}";
		walk += comma + std::string ( "\"" ) + name + "\": {" + Rotate ( 3, 20 ) +
			", \"translate\": [{\"time\": 0, \"x\": 0, \"y\": 0}, {\"time\": 1, \"x\": 2, \"y\": 1}]}";
		run += comma + std::string ( "\"" ) + name + "\": {" + Rotate ( 5, 35 ) + "}";
		if ( i >= BONES / 2 ) {
			wave += ( i > BONES / 2 ? ", " : "" ) + std::string ( "\"" ) + name + "\": {" + Rotate ( 4, 45 ) + "}";
		}
	}
	return "{\"bones\": [" + bones + "], \"slots\": [" + slots + "], \"skins\": {\"default\": {" + skin + "}},"
		" \"animations\": {\"walk\": {\"bones\": {" + walk + "}}, \"run\": {\"bones\": {" + run + "}}, \"wave\": {\"bones\": {" + wave + "}}}}";
}

} // namespace BenchSkeleton
