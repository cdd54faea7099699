// TQBox: an axis-aligned box {min, max}, the bounds that culling, picking
// and partitions work with.
#pragma once

#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec3D.h"

#include <utility>

class TQPrism;

class TQBox {
public:

	enum {
		PLANE_XY,
		PLANE_XZ,
		PLANE_ZY,
	};

	TQMetaVec3D < float > mMin;
	TQMetaVec3D < float > mMax;

	// The box of the origin alone: what an empty deck or mesh measures.
	static TQBox	Origin				();

	void			Bless				();
	bool			Contains			( const TQMetaVec3D < float >& point ) const;
	TQMetaVec3D < float > GetCenter	() const;
	float			GetMaxExtent		() const;
	TQMetaRect < float > GetRect		( unsigned int plane ) const;
	void			Grow				( const TQBox& box );
	void			Grow				( const TQMetaVec3D < float >& point );
	void			Inflate				( float size );
	void			Init				( const TQBox& box );
	void			Init				( const TQMetaVec3D < float >& point );
	void			Init				( float left, float top, float right, float bottom, float back, float front );
	void			Init				( const TQPrism& prism );
	bool			IsPoint				() const;
	void			Offset				( const TQMetaVec3D < float >& offset );
	bool			Overlap				( const TQBox& box ) const;
	void			Scale				( float scale );
	void			Scale				( const TQMetaVec3D < float >& scale );
	void			Transform			( const TQMetaAffine3D < float >& mtx );
	// This box becomes box transformed by mtx; box may be this one.
	void			Transform			( const TQBox& box, const TQMetaAffine3D < float >& mtx );
	float			Volume				() const;
};

// The few that every prop's node update calls are inline: a call each would
// cost more than their work.

//----------------------------------------------------------------//
inline void TQBox::Bless () {
	if ( mMin.mX > mMax.mX ) std::swap ( mMin.mX, mMax.mX );
	if ( mMin.mY > mMax.mY ) std::swap ( mMin.mY, mMax.mY );
	if ( mMin.mZ > mMax.mZ ) std::swap ( mMin.mZ, mMax.mZ );
}

//----------------------------------------------------------------//
// Any plane other than XZ and ZY reads as XY.
inline TQMetaRect < float > TQBox::GetRect ( unsigned int plane ) const {
	TQMetaRect < float > rect;
	switch ( plane ) {
		case PLANE_XZ:
			rect.Init ( mMin.mX, mMin.mZ, mMax.mX, mMax.mZ );
			break;
		case PLANE_ZY:
			rect.Init ( mMin.mZ, mMin.mY, mMax.mZ, mMax.mY );
			break;
		default:
			rect.Init ( mMin.mX, mMin.mY, mMax.mX, mMax.mY );
			break;
	}
	return rect;
}

//----------------------------------------------------------------//
inline void TQBox::Init ( float left, float top, float right, float bottom, float back, float front ) {
	mMin.Init ( left, bottom, back );
	mMax.Init ( right, top, front );
}

//----------------------------------------------------------------//
inline bool TQBox::IsPoint () const {
	return mMin == mMax;
}

//----------------------------------------------------------------//
inline TQBox TQBox::Origin () {
	TQBox box;
	box.Init ( 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
	return box;
}
