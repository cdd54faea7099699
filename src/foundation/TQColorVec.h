// TQColorVec: a colour as four floats r, g, b, a in [0, 1], as colour
// nodes, the pen and shader uniforms use it.
#pragma once

#include <cstdint>

class TQColorVec {
public:

	float mR;
	float mG;
	float mB;
	float mA;

	// Leaves the components unset, like the other math value types.
				TQColorVec		() = default;
				TQColorVec		( float r, float g, float b, float a );
	explicit	TQColorVec		( uint32_t rgba );

	void		Add				( const TQColorVec& other );
	void		Modulate		( const TQColorVec& other );
	// Each component clamped to [0, 1], x 255 truncated, packed as RGBA8888.
	uint32_t	PackRGBA		() const;
	void		Set				( float r, float g, float b, float a );
	// Each byte / 255.
	void		SetRGBA			( uint32_t rgba );
};
