// TQQuad: four corners in the plane, a rect after a 2D transform; used for
// deck geometry and hit tests.
#pragma once

#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec2D.h"

class TQQuad {
public:

	TQMetaVec2D < float > mV [ 4 ];

	// Inside when the point is on the inner side of all four edges, for either
	// winding; a point on an edge is inside for one winding only.
	bool					Contains		( float x, float y ) const;
	TQMetaRect < float >	GetBounds		() const;
	// Corners (xMin, yMax), (xMax, yMax), (xMax, yMin), (xMin, yMin).
	void					Init			( const TQMetaRect < float >& rect );
	// The x and y part of the affine only.
	void					Transform		( const TQMetaAffine3D < float >& mtx );
};

//----------------------------------------------------------------//
// Inline: a quad deck's prop asks for it at every node update.
inline TQMetaRect < float > TQQuad::GetBounds () const {
	TQMetaRect < float > bounds;
	bounds.Init ( mV [ 0 ]);
	for ( unsigned int i = 1; i < 4; ++i ) {
		bounds.Grow ( mV [ i ]);
	}
	return bounds;
}
