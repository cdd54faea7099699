// VEXOTextInput: the platform's keyboard over a hidden text field. Showing
// it makes the field first responder with the traits a script chose; each
// edit (typed text, a deletion, an edit a test makes) is offered to the
// delegate with its range in UTF-16 code units, as the platform counts
// them, before the field applies it; the return key asks the delegate
// whether the field may give up the keyboard. The field model is the same
// for every backend: the SDL2 one turns the window's text input on while
// shown, the fake records what was asked of it.
#pragma once

#include "platform/VEXOPlatformSurface.h"

#include <cstddef>
#include <memory>
#include <string>

class VEXOTextInput {
public:

	// The keyboard's traits, in the platform's numbering.
	struct Traits {
		int			mKeyboardType = 0;
		int			mReturnKeyType = 0;
		int			mAutocapitalization = 0;
		int			mAutocorrection = 0;
		int			mSpellChecking = 0;
		int			mAppearance = 0;
		bool		mSecure = false;
		bool		mEnablesReturnKeyAutomatically = false;
	};

	class Delegate {
	public:
		// False refuses the edit.
		virtual bool	ShouldChangeCharacters	( size_t location, size_t length, const std::string& replacement ) = 0;
		// False keeps the keyboard up.
		virtual bool	ShouldReturn			() = 0;

	protected:
						~Delegate				() = default;
	};

	//----------------------------------------------------------------//
	virtual			~VEXOTextInput		() = default;

	// The SDL2 backend.
	static std::unique_ptr < VEXOTextInput > CreateSDL ();
	// The length of UTF-8 text in UTF-16 code units; a byte that starts no
	// valid sequence counts as one unit.
	static size_t	UTF16Length			( const std::string& text );

	// The user deletes the character before the caret, which is at the end.
	void			DeleteBackward		();
	// Offers the edit to the delegate and applies it when allowed; false
	// when the range is not within the text, or the delegate refused.
	bool			Edit				( size_t location, size_t length, const std::string& replacement );
	const std::string& GetText			() const { return this->mText; }
	const Traits&	GetTraits			() const { return this->mTraits; }
	// Typed text, and backspace and return, while the keyboard is up.
	void			HandleEvent			( const VEXOSurfaceEvent& event );
	// Resigns first responder and detaches the delegate.
	void			Hide				();
	bool			IsShown				() const { return this->mShown; }
	// The user presses the return key: the field resigns when its delegate
	// lets it.
	void			Return				();
	// Configures the field and makes it first responder; again while shown,
	// it only configures it.
	void			Show				( const std::string& text, const Traits& traits, Delegate* delegate );
	// The user types text at the caret.
	void			Type				( const std::string& text );

protected:
	virtual void	StartTyping			() {}
	virtual void	StopTyping			() {}

private:
	std::string		mText;
	Traits			mTraits;
	Delegate*		mDelegate = nullptr;
	bool			mShown = false;
};

//================================================================//
// Records how often the keyboard went up and down; tests type through
// the field's own operations.
class VEXOTextInputFake : public VEXOTextInput {
public:
	int				mStarted = 0;
	int				mStopped = 0;

protected:
	void			StartTyping			() override { ++this->mStarted; }
	void			StopTyping			() override { ++this->mStopped; }
};
