#include "foundation/TQFrustum.h"

#include <gtest/gtest.h>

namespace {

TQMetaVec3D < float > Vec ( float x, float y, float z ) {
	TQMetaVec3D < float > vec;
	vec.Init ( x, y, z );
	return vec;
}

TQBox BoxAt ( float x, float y, float z, float halfSize ) {
	TQBox box;
	box.mMin = Vec ( x - halfSize, y - halfSize, z - halfSize );
	box.mMax = Vec ( x + halfSize, y + halfSize, z + halfSize );
	return box;
}

// Inverse of an orthographic projection of x in [-2, 2], y in [-1, 1], z in [-3, 3].
TQFrustum OrthoFrustum () {
	TQMetaMatrix4x4 < float > inverse;
	inverse.Ident ();
	inverse.m [ 0 ] = 2;
	inverse.m [ 5 ] = 1;
	inverse.m [ 10 ] = 3;
	TQFrustum frustum;
	frustum.Init ( inverse );
	return frustum;
}

// A 90 degree perspective looking down -z, near 1, far 10; mirrored in x
// on request, which reverses the winding of every face.
TQFrustum PerspectiveFrustum ( bool mirrored = false ) {
	const float nearPlane = 1;
	const float farPlane = 10;
	TQMetaMatrix4x4 < float > projection;
	for ( float& element : projection.m ) {
		element = 0;
	}
	projection.m [ 0 ] = mirrored ? -1.0f : 1.0f;
	projection.m [ 5 ] = 1;
	projection.m [ 10 ] = ( farPlane + nearPlane ) / ( nearPlane - farPlane );
	projection.m [ 11 ] = -1;
	projection.m [ 14 ] = ( 2 * farPlane * nearPlane ) / ( nearPlane - farPlane );

	TQMetaMatrix4x4 < float > inverse;
	EXPECT_TRUE ( inverse.Inverse ( projection ));
	TQFrustum frustum;
	frustum.Init ( inverse );
	return frustum;
}

} // namespace

TEST ( TQFrustum, OrthographicVolumeUsesItsBoundsAlone ) {
	TQFrustum frustum = OrthoFrustum ();
	EXPECT_FALSE ( frustum.mUsePlanes );
	EXPECT_EQ ( frustum.mAABB.mMin, Vec ( -2, -1, -3 ));
	EXPECT_EQ ( frustum.mAABB.mMax, Vec ( 2, 1, 3 ));

	EXPECT_FALSE ( frustum.Cull ( BoxAt ( 0, 0, 0, 0.5f )));
	EXPECT_FALSE ( frustum.Cull ( BoxAt ( 2.4f, 0, 0, 0.5f )));	// straddles the edge
	EXPECT_TRUE ( frustum.Cull ( BoxAt ( 3, 0, 0, 0.5f )));
}

TEST ( TQFrustum, PerspectiveVolumeCullsWithOutwardPlanes ) {
	TQFrustum frustum = PerspectiveFrustum ();
	EXPECT_TRUE ( frustum.mUsePlanes );

	// The near face spans [-1, 1] at z = -1 and the far face [-10, 10] at z = -10.
	EXPECT_NEAR ( frustum.mPoints [ 0 ].mX, -1, 1e-4f );
	EXPECT_NEAR ( frustum.mPoints [ 0 ].mZ, -1, 1e-4f );
	EXPECT_NEAR ( frustum.mPoints [ 6 ].mX, 10, 1e-3f );
	EXPECT_NEAR ( frustum.mPoints [ 6 ].mZ, -10, 1e-3f );

	// Every plane faces away from a point well inside, the near plane too
	// (the matrix's translation lies on it), mirrored or not.
	for ( bool mirrored : { false, true }) {
		TQFrustum volume = PerspectiveFrustum ( mirrored );
		for ( const TQPlane& plane : volume.mPlanes ) {
			EXPECT_LT ( plane.mNorm.Dot ( Vec ( 0, 0, -5 )) + plane.mDist, 0 ) << ( mirrored ? "mirrored" : "plain" );
		}
	}

	struct Case { TQBox box; bool culled; };
	const Case cases [] = {
		{ BoxAt ( 0, 0, -5, 0.5f ), false },
		{ BoxAt ( 8, 0, -2, 0.5f ), true },		// inside the bounds, right of the right plane
		{ BoxAt ( 0, -8, -2, 0.5f ), true },	// below the bottom plane
		{ BoxAt ( 0, 0, -0.2f, 0.1f ), true },	// between the eye and the near plane
		{ BoxAt ( 0, 0, 5, 1 ), true },			// behind the eye
		{ BoxAt ( 8, 0, -9, 0.5f ), false },	// wide at the far end
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( frustum.Cull ( c.box ), c.culled ) << c.box.mMin.mX << "," << c.box.mMin.mY << "," << c.box.mMin.mZ;
	}
}

TEST ( TQFrustum, XYSectRectCutsTheEdgesWithZZero ) {
	TQMetaAffine3D < float > mtx;
	mtx.Ident ();
	TQMetaRect < float > rect;

	ASSERT_TRUE ( OrthoFrustum ().GetXYSectRect ( mtx, rect ));
	EXPECT_FLOAT_EQ ( rect.mXMin, -2 );
	EXPECT_FLOAT_EQ ( rect.mXMax, 2 );
	EXPECT_FLOAT_EQ ( rect.mYMin, -1 );
	EXPECT_FLOAT_EQ ( rect.mYMax, 1 );

	// Moved so that z = 0 lies 5 units in front of the eye.
	mtx.m [ 11 ] = 5;
	ASSERT_TRUE ( PerspectiveFrustum ().GetXYSectRect ( mtx, rect ));
	EXPECT_NEAR ( rect.mXMin, -5, 1e-3f );
	EXPECT_NEAR ( rect.mYMax, 5, 1e-3f );

	mtx.m [ 11 ] = 20;
	EXPECT_FALSE ( PerspectiveFrustum ().GetXYSectRect ( mtx, rect ));
}
