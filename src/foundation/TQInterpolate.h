// TQInterpolate: the engine's eleven easing curves over t in [0, 1], shared
// by ease drivers, animation curves and particle parameters.
#pragma once

class TQInterpolate {
public:

	// Mode numbers are also the values of the ease-type constants scripts see.
	enum {
		EASE_IN,
		EASE_OUT,
		FLAT,
		LINEAR,
		SHARP_EASE_IN,
		SHARP_EASE_OUT,
		SHARP_SMOOTH,
		SMOOTH,
		SOFT_EASE_IN,
		SOFT_EASE_OUT,
		SOFT_SMOOTH,
		TOTAL_MODES,
	};

	// f (t) for the mode; unknown modes give 0.
	static float	Curve			( unsigned int mode, float t );
	// t + weight (f (t) - t): weight 0 is linear, 1 the full curve.
	static float	Curve			( unsigned int mode, float t, float weight );
	// x0 + (x1 - x0) f (t); FLAT returns x0 or x1 exactly.
	static float	Interpolate		( unsigned int mode, float x0, float x1, float t );
	static float	Interpolate		( unsigned int mode, float x0, float x1, float t, float weight );
};
