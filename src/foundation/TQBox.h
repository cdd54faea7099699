// TQBox: an axis-aligned box {min, max}, the bounds that culling, picking
// and partitions work with.
#pragma once

#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec3D.h"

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
	float			Volume				() const;
};
