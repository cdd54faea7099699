// VEXOPlatformView: transforms, and a view's place in the key window.
#include "platform/VEXOPlatformView.h"

#include <cmath>

//================================================================//
// VEXOAffineTransform
//================================================================//

//----------------------------------------------------------------//
VEXOAffineTransform VEXOAffineTransform::Concat ( const VEXOAffineTransform& other ) const {

	// Points are rows here, so multiplying this by other applies this first, and the order
	// matters. A move by (10, 0) and then a quarter turn gives mTX = 10 * 0 = 0 and mTY = 10 * 1 =
	// 10, while the turn followed by the move gives (10, 0).
	VEXOAffineTransform product;
	product.mA = this->mA * other.mA + this->mB * other.mC;
	product.mB = this->mA * other.mB + this->mB * other.mD;
	product.mC = this->mC * other.mA + this->mD * other.mC;
	product.mD = this->mC * other.mB + this->mD * other.mD;
	product.mTX = this->mTX * other.mA + this->mTY * other.mC + other.mTX;
	product.mTY = this->mTX * other.mB + this->mTY * other.mD + other.mTY;
	return product;
}

//----------------------------------------------------------------//
VEXOAffineTransform VEXOAffineTransform::Rotation ( float radians ) {

	VEXOAffineTransform rotation;
	rotation.mA = cosf ( radians );
	rotation.mB = sinf ( radians );
	// The opposite signs of mB and mC keep lengths unchanged: a quarter turn takes (1, 0) to about
	// (0, 1) and (0, 1) to about (-1, 0).
	rotation.mC = -rotation.mB;
	rotation.mD = rotation.mA;
	return rotation;
}

//----------------------------------------------------------------//
VEXOAffineTransform VEXOAffineTransform::Zero () {

	VEXOAffineTransform zero;
	// A new transform is the identity, where just mA and mD are not zero, so clearing these two is
	// enough.
	zero.mA = 0.0f;
	zero.mD = 0.0f;
	return zero;
}

//----------------------------------------------------------------//
bool VEXOAffineTransform::operator == ( const VEXOAffineTransform& other ) const {

	// Exact comparison without a tolerance: transforms reached by different sums may differ in the
	// last bit and be unequal.
	return this->mA == other.mA && this->mB == other.mB && this->mC == other.mC && this->mD == other.mD
		&& this->mTX == other.mTX && this->mTY == other.mTY;
}

//================================================================//
// VEXOPlatformView
//================================================================//

//----------------------------------------------------------------//
void VEXOPlatformView::RemoveFromSuperview () {

	if ( this->mSuperview ) {
		this->mSuperview->RemoveSubview ( *this );
	}
}

//----------------------------------------------------------------//
VEXOPlatformView::VEXOPlatformView ( std::string kind ) :
	mKind ( std::move ( kind )) {
}

//----------------------------------------------------------------//
VEXOPlatformView::~VEXOPlatformView () {
	// The presenter is handed the view by reference, so this must happen before the view's members
	// go.
	this->RemoveFromSuperview ();
}

//================================================================//
// VEXOToolbar
//================================================================//

//----------------------------------------------------------------//
bool VEXOToolbar::TapDone () {

	if ( !this->GetSuperview () || this->IsHidden ()) return false;
	if ( this->mDoneTarget ) {
		// The target is not owned: it must outlive the bar or be unset first.
		this->mDoneTarget->DoneButtonPressed ();
	}
	// A tap that landed counts even with no target to hear it.
	return true;
}

//----------------------------------------------------------------//
VEXOToolbar::VEXOToolbar () :
	VEXOPlatformView ( "toolbar" ) {
}
