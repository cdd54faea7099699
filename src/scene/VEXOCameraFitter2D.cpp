// VEXOCameraFitter2D: the fit to anchors, the target kept inside the bounds,
// the eased camera, and the Lua surface.
#include "scene/VEXOCameraFitter2D.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQFloat.h"
#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "scene/VEXOCameraAnchor2D.h"
#include "scene/VEXOViewport.h"
#include "sim/VEXONodeMgr.h"
#include "sim/VEXOTransform.h"

#include <cmath>

namespace {

//----------------------------------------------------------------//
// Grows the span about its centre to at least min.
void Widen ( float& spanMin, float& spanMax, float min ) {

	float size = spanMax - spanMin;
	if ( size < min ) {
		float grow = ( min - size ) * 0.5f;
		spanMin -= grow;
		spanMax += grow;
	}
}

//----------------------------------------------------------------//
// The scale at which a view of the world rect's width is as wide as rect;
// a viewport with no width cannot say, and the scale stays as it was.
void ScaleFor ( const TQRect& rect, const TQRect& worldRect, float& scale ) {

	float worldWidth = fabsf ( worldRect.Width ());
	if ( worldWidth > 0.0f ) {
		scale = fabsf ( rect.Width ()) / worldWidth;
	}
}

//----------------------------------------------------------------//
void CentreOf ( const TQRect& rect, TQVec3D& loc ) {
	loc.Init (( rect.mXMin + rect.mXMax ) * 0.5f, ( rect.mYMin + rect.mYMax ) * 0.5f, 0.0f );
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOCameraFitter2D, VEXOAction, VEXONode ) {

	//----------------------------------------------------------------//
	// fitter:getFitLoc (), fitter:getTargetLoc (): x and y
	template < TQVec3D VEXOCameraFitter2D::*LOC >
	static int _getLoc ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOCameraFitter2D, "U" )
		return state.Push (( self->*LOC ).mX, ( self->*LOC ).mY );
	}

	//----------------------------------------------------------------//
	// fitter:insertAnchor ( anchor ), fitter:removeAnchor ( anchor )
	template < void ( VEXOCameraFitter2D::*CHANGE )( VEXOCameraAnchor2D& ) >
	static int _changeAnchors ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOCameraFitter2D, "UU" )

		VEXOCameraAnchor2D* anchor = state.GetLuaObject < VEXOCameraAnchor2D >( 2, true );
		if ( anchor ) {
			( self->*CHANGE )( *anchor );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// fitter:setBounds ( [ xMin, yMin, xMax, yMax ] ): nothing turns the bounds off
	static int _setBounds ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOCameraFitter2D, "U" )

		if ( state.CheckParams ( 2, "NNNN", false )) {
			TQRect bounds;
			bounds.Init (
				state.GetValue < float >( 2, 0.0f ),
				state.GetValue < float >( 3, 0.0f ),
				state.GetValue < float >( 4, 0.0f ),
				state.GetValue < float >( 5, 0.0f )
			);
			self->SetBounds ( bounds );
		}
		else {
			self->mFitMode &= ~FITTING_MODE_APPLY_BOUNDS;
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// fitter:setFitLoc ( [ x, y, snap ] )
	static int _setFitLoc ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOCameraFitter2D, "Unnb" )

		self->SetFitLoc ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ));
		if ( state.GetValue < bool >( 4, false ) && self->mCamera ) {
			self->SnapToTarget ( *self->mCamera, true, false );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// fitter:setFitScale ( [ scale, snap ] )
	static int _setFitScale ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOCameraFitter2D, "Unb" )

		self->SetFitScale ( state.GetValue < float >( 2, 1.0f ));
		if ( state.GetValue < bool >( 3, false ) && self->mCamera ) {
			self->SnapToTarget ( *self->mCamera, false, true );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// fitter:snapToTarget ( [ transform ] ): the camera unless another is given
	static int _snapToTarget ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOCameraFitter2D, "Uu" )

		VEXOTransform* transform;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, transform )) return 0;
		if ( !transform ) {
			transform = self->mCamera;
		}
		if ( transform ) {
			self->SnapToTarget ( *transform, true, true );
		}
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOCameraFitter2D::ClearAnchors >( "clearAnchors" ),
		Method < &VEXOCameraFitter2D::ClearFitMode >( "clearFitMode", FITTING_MODE_MASK ),
		Method < &VEXOCameraFitter2D::GetFitDistance >( "getFitDistance" ),
		Handler ( "getFitLoc", _getLoc < &VEXOCameraFitter2D::mFitLoc > ),
		Get < &VEXOCameraFitter2D::mFitMode >( "getFitMode" ),
		Get < &VEXOCameraFitter2D::mFitScale >( "getFitScale" ),
		Handler ( "getTargetLoc", _getLoc < &VEXOCameraFitter2D::mTargetLoc > ),
		Get < &VEXOCameraFitter2D::mTargetScale >( "getTargetScale" ),
		Handler ( "insertAnchor", _changeAnchors < &VEXOCameraFitter2D::InsertAnchor > ),
		Handler ( "removeAnchor", _changeAnchors < &VEXOCameraFitter2D::RemoveAnchor > ),
		Handler ( "setBounds", _setBounds ),
		Method < &VEXOCameraFitter2D::SetCamera >( "setCamera", nullptr ),
		Set < &VEXOCameraFitter2D::mDamper >( "setDamper", 0.0f ),
		Handler ( "setFitLoc", _setFitLoc ),
		Method < &VEXOCameraFitter2D::AddFitMode >( "setFitMode", FITTING_MODE_DEFAULT ),
		Handler ( "setFitScale", _setFitScale ),
		Set < &VEXOCameraFitter2D::mMin >( "setMin", 0.0f ),
		Method < &VEXOCameraFitter2D::SetViewport >( "setViewport", nullptr ),
		Handler ( "snapToTarget", _snapToTarget ),
	};

	// The modes go with the instance methods, where scripts read them from a fitter.
	static constexpr VEXOLuaConst INTERFACE_CONSTANTS [] = {
		VEXO_CONST ( FITTING_MODE_APPLY_ANCHORS ),
		VEXO_CONST ( FITTING_MODE_APPLY_BOUNDS ),
		VEXO_CONST ( FITTING_MODE_DEFAULT ),
		VEXO_CONST ( FITTING_MODE_MASK ),
		VEXO_CONST ( FITTING_MODE_SEEK_LOC ),
		VEXO_CONST ( FITTING_MODE_SEEK_SCALE ),
	};

	static void AddToInterface ( VEXOLuaState& state ) {
		VEXOLuaBinder::RegisterConstants ( state, INTERFACE_CONSTANTS );
	}
};

//================================================================//
// VEXOCameraFitter2D
//================================================================//

//----------------------------------------------------------------//
// The set is emptied first, so that nothing walks it while the releases run.
void VEXOCameraFitter2D::ClearAnchors () {

	std::set < VEXOCameraAnchor2D* > anchors;
	anchors.swap ( this->mAnchors );
	for ( VEXOCameraAnchor2D* anchor : anchors ) {
		this->LuaRelease ( anchor );
	}
	this->SetCamera ( nullptr );
	this->SetViewport ( nullptr );
}

//----------------------------------------------------------------//
// The anchor rect is cut to the bounds and widened to the minimum before
// the viewport's shape is fitted around it.
void VEXOCameraFitter2D::FitToAnchors () {

	this->mFitLoc.Init ( 0.0f, 0.0f, 0.0f );
	this->mFitScale = 1.0f;

	TQRect worldRect = this->GetWorldRect ();

	auto anchor = this->mAnchors.begin ();
	TQRect anchorRect = ( *anchor )->GetWorldRect ();
	for ( ++anchor; anchor != this->mAnchors.end (); ++anchor ) {
		anchorRect.Grow (( *anchor )->GetWorldRect ());
	}

	if ( this->mFitMode & FITTING_MODE_APPLY_BOUNDS ) {
		this->mBounds.Clip ( anchorRect );
	}
	if ( this->mMin > 0.0f ) {
		Widen ( anchorRect.mXMin, anchorRect.mXMax, this->mMin );
		Widen ( anchorRect.mYMin, anchorRect.mYMax, this->mMin );
	}

	TQRect fitRect = worldRect;
	anchorRect.FitOutside ( fitRect );

	ScaleFor ( fitRect, worldRect, this->mFitScale );
	CentreOf ( fitRect, this->mFitLoc );
}

//----------------------------------------------------------------//
float VEXOCameraFitter2D::GetFitDistance () const {

	if ( !this->mCamera ) return 0.0f;

	const TQVec3D& loc = this->mCamera->GetLoc ();
	float dx = this->mTargetLoc.mX - loc.mX;
	float dy = this->mTargetLoc.mY - loc.mY;
	float ds = this->mTargetScale - this->mCamera->GetScl ().mX;
	float distance = sqrtf (( dx * dx ) + ( dy * dy ) + ( ds * ds ));
	return ( distance < 1e-6f ) ? 0.0f : distance;
}

//----------------------------------------------------------------//
TQRect VEXOCameraFitter2D::GetWorldRect () const {

	TQMatrix4x4 view;
	view.Ident ();
	TQRect rect = this->mViewport->GetRect ();
	this->mViewport->GetWndToWorldMtx ( view ).Transform ( rect );
	return rect;
}

//----------------------------------------------------------------//
void VEXOCameraFitter2D::InsertAnchor ( VEXOCameraAnchor2D& anchor ) {

	if ( this->mAnchors.insert ( &anchor ).second ) {
		this->LuaRetain ( &anchor );
	}
}

//----------------------------------------------------------------//
// Location and scale are eased only while their seek bits are set, so a
// script can hold the zoom and still follow, or the reverse.
void VEXOCameraFitter2D::OnNodeUpdate () {

	if (( this->mFitMode & FITTING_MODE_APPLY_ANCHORS ) && !this->mAnchors.empty () && this->mViewport ) {
		this->FitToAnchors ();
	}
	this->UpdateTarget ();

	VEXOTransform* camera = this->mCamera;
	if ( !camera ) return;

	float damper = ( this->mDamper < 1.0f ) ? this->mDamper : 1.0f;
	if ( !( damper > 0.0f )) {
		damper = 0.0f;
	}
	float k = 1.0f - damper;

	if ( this->mFitMode & FITTING_MODE_SEEK_LOC ) {
		const TQVec3D& loc = camera->GetLoc ();
		camera->SetLoc ( loc.mX + ( k * ( this->mTargetLoc.mX - loc.mX )), loc.mY + ( k * ( this->mTargetLoc.mY - loc.mY )), loc.mZ );
	}
	if ( this->mFitMode & FITTING_MODE_SEEK_SCALE ) {
		float scale = camera->GetScl ().mX;
		scale += k * ( this->mTargetScale - scale );
		camera->SetScl ( scale, scale, 1.0f );
	}
	camera->ScheduleUpdate ();
}

//----------------------------------------------------------------//
// Each anchor is queued ahead of this fitter, so that an anchor whose
// parent moves this step is brought up to date before the fit reads it.
void VEXOCameraFitter2D::OnUpdate ( float step ) {
	( void )step;

	this->ScheduleUpdate ();

	VEXONodeMgr* nodeMgr = GetGlobal < VEXONodeMgr >();
	if ( !nodeMgr ) return;
	for ( VEXOCameraAnchor2D* anchor : this->mAnchors ) {
		anchor->Activate ( *nodeMgr, *this );
	}
}

//----------------------------------------------------------------//
void VEXOCameraFitter2D::RemoveAnchor ( VEXOCameraAnchor2D& anchor ) {

	if ( this->mAnchors.erase ( &anchor )) {
		this->LuaRelease ( &anchor );
	}
}

//----------------------------------------------------------------//
// The rect is taken as given, unsorted.
void VEXOCameraFitter2D::SetBounds ( const TQRect& bounds ) {

	this->mBounds = bounds;
	this->mFitMode |= FITTING_MODE_APPLY_BOUNDS;
}

//----------------------------------------------------------------//
void VEXOCameraFitter2D::SetCamera ( VEXOTransform* camera ) {
	this->LuaReplace ( this->mCamera, camera );
}

//----------------------------------------------------------------//
void VEXOCameraFitter2D::SetFitLoc ( float x, float y ) {

	this->mFitLoc.mX = x;
	this->mFitLoc.mY = y;
	this->mFitMode &= ~FITTING_MODE_APPLY_ANCHORS;
	this->UpdateTarget ();
}

//----------------------------------------------------------------//
void VEXOCameraFitter2D::SetFitScale ( float scale ) {

	this->mFitScale = scale;
	this->mFitMode &= ~FITTING_MODE_APPLY_ANCHORS;
	this->UpdateTarget ();
}

//----------------------------------------------------------------//
void VEXOCameraFitter2D::SetViewport ( VEXOViewport* viewport ) {
	this->LuaReplace ( this->mViewport, viewport );
}

//----------------------------------------------------------------//
void VEXOCameraFitter2D::SnapToTarget ( VEXOTransform& transform, bool loc, bool scale ) {

	if ( loc ) {
		transform.SetLoc ( this->mTargetLoc.mX, this->mTargetLoc.mY, this->mTargetLoc.mZ );
	}
	if ( scale ) {
		transform.SetScl ( this->mTargetScale, this->mTargetScale, 1.0f );
	}
	transform.ScheduleUpdate ();
}

//----------------------------------------------------------------//
// With bounds, the view the fit asks for (turned as the camera is turned)
// is moved, and shrunk if it must be, to lie inside them. A camera that
// does not seek the scale shows its own, so that view is only moved: inside
// the bounds, or centred on an axis where it is larger than they are.
void VEXOCameraFitter2D::UpdateTarget () {

	if ( !this->mViewport ) return;

	this->mTargetLoc = this->mFitLoc;
	this->mTargetScale = this->mFitScale;

	if ( !( this->mFitMode & FITTING_MODE_APPLY_BOUNDS )) return;

	TQRect worldRect = this->GetWorldRect ();
	float rotation = this->mCamera ? this->mCamera->GetRot ().mZ : 0.0f;
	bool holdsScale = this->mCamera && !( this->mFitMode & FITTING_MODE_SEEK_SCALE );
	float scale = holdsScale ? this->mCamera->GetScl ().mX : this->mFitScale;

	TQAffine3D affine;
	affine.ScRoTr ( scale, scale, 1.0f, 0.0f, 0.0f, rotation * TQFloat::DEG_TO_RAD, this->mFitLoc.mX, this->mFitLoc.mY, 0.0f );
	TQRect viewRect = worldRect;
	affine.Transform ( viewRect );

	if ( holdsScale ) {
		this->mBounds.Constrain ( viewRect );
	}
	else {
		this->mBounds.ConstrainWithAspect ( viewRect );
	}
	ScaleFor ( viewRect, worldRect, this->mTargetScale );
	CentreOf ( viewRect, this->mTargetLoc );
}

//----------------------------------------------------------------//
VEXOCameraFitter2D::VEXOCameraFitter2D () {

	LuaBinding::SetType ( this );
	this->mFitLoc.Init ( 0.0f, 0.0f, 0.0f );
	this->mTargetLoc.Init ( 0.0f, 0.0f, 0.0f );
	this->mBounds.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOCameraFitter2D::~VEXOCameraFitter2D () {

	this->ClearAnchors ();
}
