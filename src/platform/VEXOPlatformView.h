// VEXOPlatformView: a view the platform shows over the game's view in the
// key window (a movie, a web page, a toolbar): its frame in points, its
// affine transform, whether it is hidden, and the window it is in. A view
// leaves its window when it goes. VEXOToolbar is a bar with one "Done"
// button whose target hears the user's taps.
#pragma once

#include "platform/VEXOUIPresenter.h"

#include <string>

//================================================================//
// VEXOAffineTransform
//================================================================//
// x' = a x + c y + tx, y' = b x + d y + ty, in the platform's single floats.
struct VEXOAffineTransform {

	// A quarter turn in radians, as a single float holds it.
	static constexpr float QUARTER_TURN = 1.5707964f;

	float		mA = 1.0f;
	float		mB = 0.0f;
	float		mC = 0.0f;
	float		mD = 1.0f;
	float		mTX = 0.0f;
	float		mTY = 0.0f;

	//----------------------------------------------------------------//
	// This transform, then other.
	VEXOAffineTransform			Concat		( const VEXOAffineTransform& other ) const;
	static VEXOAffineTransform	Rotation	( float radians );
	// What a view that is not there answers.
	static VEXOAffineTransform	Zero		();
	bool						operator ==	( const VEXOAffineTransform& other ) const;
};

//================================================================//
// VEXOPlatformView
//================================================================//
class VEXOPlatformView {
public:

	//----------------------------------------------------------------//
	explicit				VEXOPlatformView	( std::string kind );
	virtual					~VEXOPlatformView	();

	VEXOPlatformView ( const VEXOPlatformView& ) = delete;
	VEXOPlatformView& operator= ( const VEXOPlatformView& ) = delete;

	const VEXOUIPresenter::Rect&	GetFrame		() const { return this->mFrame; }
	const std::string&		GetKind				() const { return this->mKind; }
	// The key window's presenter while the view is in it, else null.
	VEXOUIPresenter*		GetSuperview		() const { return this->mSuperview; }
	const VEXOAffineTransform&	GetTransform	() const { return this->mTransform; }
	bool					IsHidden			() const { return this->mHidden; }
	bool					IsMultipleTouchEnabled	() const { return this->mMultipleTouch; }
	void					RemoveFromSuperview	();
	void					SetFrame			( const VEXOUIPresenter::Rect& frame ) { this->mFrame = frame; }
	void					SetHidden			( bool hidden ) { this->mHidden = hidden; }
	void					SetMultipleTouchEnabled	( bool enabled ) { this->mMultipleTouch = enabled; }
	void					SetTransform		( const VEXOAffineTransform& transform ) { this->mTransform = transform; }

private:
	friend class VEXOUIPresenter;

	std::string				mKind;
	VEXOUIPresenter::Rect	mFrame;
	VEXOAffineTransform		mTransform;
	bool					mHidden = false;
	bool					mMultipleTouch = false;
	VEXOUIPresenter*		mSuperview = nullptr;
};

//================================================================//
// VEXOToolbar
//================================================================//
class VEXOToolbar : public VEXOPlatformView {
public:

	class Target {
	public:
		virtual void	DoneButtonPressed	() = 0;
	protected:
						~Target				() = default;
	};

	//----------------------------------------------------------------//
						VEXOToolbar			();

	Target*				GetDoneTarget		() const { return this->mDoneTarget; }
	// Null: the button does nothing.
	void				SetDoneTarget		( Target* target ) { this->mDoneTarget = target; }
	// The user taps Done; false when the bar is not on screen to be tapped.
	bool				TapDone				();

private:
	Target*				mDoneTarget = nullptr;
};
