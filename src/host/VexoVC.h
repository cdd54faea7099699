// VexoVC: the root view controller. The interface only turns to the two
// landscape orientations.
#pragma once

#include "platform/VEXOUIPresenter.h"

class VexoVC : public VEXOViewController {
public:
	virtual ~VexoVC () = default;

	bool ShouldAutorotate ( int orientation ) override {
		return orientation == VEXOUIPresenter::ORIENTATION_LANDSCAPE_RIGHT || orientation == VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT;
	}

	void WillRotate ( int orientation ) override {
		( void )orientation;
	}
};
