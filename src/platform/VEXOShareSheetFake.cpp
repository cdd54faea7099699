// VEXOShareSheetFake: a recorded sheet answered through the presenter.
#include "platform/VEXOShareSheetFake.h"

#include "platform/VEXOUIPresenter.h"

//----------------------------------------------------------------//
uint32_t VEXOShareSheetFake::Present ( VEXOUIPresenter& presenter, const std::string& text, const std::string& url, CompletionHandler onDone ) {

	// The text and link are recorded before presenting, so they are in the list even if no answer
	// ever comes.
	this->mSheets.push_back ({ text, url });
	return presenter.PresentModal ( "tweet", [ onDone ]( const VEXOPlatformValue& answer ) {
		// Kind is checked before the number is read; text or an empty value counts as CANCELLED.
		onDone ( answer.GetKind () == VEXOPlatformValue::NUMBER && answer.GetNumber () == DONE ? DONE : CANCELLED );
	});
}
