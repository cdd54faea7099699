// VEXOUIPresenter: the application's key window and what is shown over it.
// The window has bounds and a root view controller, which decides the
// orientations the interface may take; views are presented modally, in a
// stack, or in a popover anchored at a rectangle. The user's answer to the
// frontmost presentation (a button, a text, a picked file) reaches it
// through the run loop, never inside the call that presented it.
#pragma once

#include "platform/VEXOPlatformValue.h"
#include "platform/VEXORunLoop.h"

#include <functional>
#include <string>
#include <vector>

//================================================================//
// VEXOViewController
//================================================================//
class VEXOViewController {
public:
	virtual bool	ShouldAutorotate	( int orientation ) = 0;
	virtual void	WillRotate			( int orientation ) = 0;

protected:
					~VEXOViewController	() = default;
};

//================================================================//
// VEXOUIPresenter
//================================================================//
class VEXOUIPresenter {
public:

	// The interface orientations, as the platform numbers them.
	enum {
		ORIENTATION_PORTRAIT				= 1,
		ORIENTATION_PORTRAIT_UPSIDE_DOWN	= 2,
		ORIENTATION_LANDSCAPE_RIGHT			= 3,
		ORIENTATION_LANDSCAPE_LEFT			= 4,
	};

	struct Rect {
		float		mX = 0.0f;
		float		mY = 0.0f;
		float		mWidth = 0.0f;
		float		mHeight = 0.0f;
	};

	typedef std::function < void ( const VEXOPlatformValue& answer )> AnswerHandler;
	typedef uint32_t PresentationID;

	struct Presentation {
		PresentationID	mID = 0;
		std::string		mKind;			// what is shown: "alert", "mail"...
		bool			mPopover = false;
		Rect			mAnchor;		// a popover's
		AnswerHandler	mOnAnswer;
	};

	//----------------------------------------------------------------//
	explicit			VEXOUIPresenter		( VEXORunLoop& runLoop );
						~VEXOUIPresenter	();

	VEXOUIPresenter ( const VEXOUIPresenter& ) = delete;
	VEXOUIPresenter& operator= ( const VEXOUIPresenter& ) = delete;

	// The user answers the frontmost presentation; false when none is shown.
	bool				Answer				( const VEXOPlatformValue& answer );
	// Hides the window and what it shows, and forgets its root controller.
	void				CloseKeyWindow		();
	// The device turned: the interface follows when the root controller lets it.
	void				DeviceOrientationChanged	( int orientation );
	void				Dismiss				( PresentationID id );
	const Rect&			GetKeyWindowBounds	() const { return this->mKeyWindowBounds; }
	int					GetOrientation		() const { return this->mOrientation; }
	// Frontmost last.
	const std::vector < Presentation >& GetPresented () const { return this->mPresented; }
	VEXOViewController*	GetRootViewController	() const { return this->mRoot; }
	bool				IsKeyWindowVisible	() const { return this->mKeyWindowVisible; }
	// The interface takes the device's orientation when the root allows it,
	// else the first of landscape right, landscape left, portrait and upside
	// down that it allows.
	void				MakeKeyAndVisible	( const Rect& bounds, VEXOViewController* root, int deviceOrientation );
	PresentationID		PresentModal		( const std::string& kind, AnswerHandler onAnswer );
	PresentationID		PresentPopover		( const std::string& kind, const Rect& anchor, AnswerHandler onAnswer );

private:
	PresentationID		Present				( Presentation presentation );

	VEXORunLoop&					mRunLoop;
	Rect							mKeyWindowBounds;
	bool							mKeyWindowVisible = false;
	VEXOViewController*				mRoot = nullptr;
	int								mOrientation = ORIENTATION_PORTRAIT;
	std::vector < Presentation >	mPresented;
	PresentationID					mNextID = 1;
};
