// A small skeleton of the project's own and the atlas its regions live in:
// the fixture of the skeletal tests and the fuzz targets' seeds.
#pragma once

namespace SkeletonTestFiles {

// Two pages; the second page's regions are rotated and carry split and pad
// lines, the first page's are trimmed or whole.
const char ATLAS [] =
	"\n"
	"body.png\n"
	"format: RGBA8888\n"
	"filter: Linear,Linear\n"
	"repeat: none\n"
	"head\n"
	"  rotate: false\n"
	"  xy: 0, 0\n"
	"  size: 32, 32\n"
	"  orig: 32, 32\n"
	"  offset: 0, 0\n"
	"  index: -1\n"
	"torso\n"
	"  rotate: false\n"
	"  xy: 32, 0\n"
	"  size: 20, 40\n"
	"  orig: 24, 48\n"
	"  offset: 2, 4\n"
	"  index: -1\n"
	"\n"
	"limbs.png\n"
	"format: RGBA4444\n"
	"filter: MipMap,Nearest\n"
	"repeat: x\n"
	"arm\n"
	"  rotate: true\n"
	"  xy: 0, 0\n"
	"  size: 10, 20\n"
	"  split: 1, 2, 3, 4\n"
	"  pad: 5, 6, 7, 8\n"
	"  orig: 10, 20\n"
	"  offset: 0, 0\n"
	"  index: 3\n"
	"hat\n"
	"  rotate: false\n"
	"  xy: 20, 0\n"
	"  size: 16, 8\n"
	"  orig: 16, 8\n"
	"  offset: 0, 0\n"
	"  index: -1\n";

// A root, a hip and torso chain with a head and an arm; four slots, a
// default and a "hat" skin, two events and two animations.
const char SKELETON [] = R"({
"bones": [
	{ "name": "root" },
	{ "name": "hip", "parent": "root", "y": 10 },
	{ "name": "torso", "parent": "hip", "length": 20, "y": 5, "rotation": 90 },
	{ "name": "head", "parent": "torso", "x": 20, "inheritRotation": false },
	{ "name": "arm", "parent": "torso", "x": 10, "scaleX": 2, "inheritScale": false }
],
"slots": [
	{ "name": "torso", "bone": "torso", "attachment": "torso" },
	{ "name": "arm", "bone": "arm", "attachment": "arm", "color": "ff000080" },
	{ "name": "head", "bone": "head", "attachment": "head", "additive": true },
	{ "name": "hurt", "bone": "hip", "attachment": "box" }
],
"skins": {
	"default": {
		"torso": { "torso": { "width": 24, "height": 48 } },
		"arm": { "arm": { "x": 5, "rotation": 90, "width": 10, "height": 20 } },
		"head": { "head": { "width": 32, "height": 32 }, "hat": { "name": "hat", "width": 16, "height": 8, "y": 20 } },
		"hurt": { "box": { "type": "boundingbox", "vertices": [ -5, -5, 5, -5, 5, 5, -5, 5 ] } }
	},
	"hat": {
		"head": { "head": { "name": "hat", "width": 16, "height": 8 } }
	}
},
"events": {
	"step": { "int": 1, "float": 0.5, "string": "left" },
	"blink": {}
},
"animations": {
	"walk": {
		"bones": {
			"hip": {
				"rotate": [
					{ "time": 0, "angle": 350, "curve": [ 0.25, 0, 0.75, 1 ] },
					{ "time": 0.5, "angle": 10, "curve": "stepped" },
					{ "time": 1, "angle": 0 }
				],
				"translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 1, "x": 10, "y": -4 } ]
			},
			"arm": { "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 1, "x": 2, "y": 0.5 } ] }
		},
		"slots": {
			"arm": {
				"color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "00000000" } ],
				"attachment": [ { "time": 0, "name": "arm" }, { "time": 0.5, "name": null } ]
			}
		},
		"events": [
			{ "time": 0.25, "name": "step" },
			{ "time": 0.75, "name": "step", "int": 2, "string": "right" },
			{ "time": 0.75, "name": "blink" }
		],
		"draworder": [
			{ "time": 0.5, "offsets": [ { "slot": "head", "offset": -2 } ] },
			{ "time": 0.9 }
		]
	},
	"wave": {
		"bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 2, "angle": 90 } ] } }
	}
}
})";

} // namespace SkeletonTestFiles
