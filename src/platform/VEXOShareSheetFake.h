// VEXOShareSheetFake: the share sheet as this platform simulates it: a
// modal presentation of kind "tweet" that records its text and link; the
// presentation's answer (1 sent, anything else cancelled) completes it.
// It can send only when told so.
#pragma once

#include "platform/VEXOShareSheet.h"

#include <vector>

class VEXOShareSheetFake : public VEXOShareSheet {
public:

	struct Sheet {
		std::string		mText;
		std::string		mURL;
	};

	//----------------------------------------------------------------//
	bool			CanSend					() const override { return this->mCanSend; }
	uint32_t		Present					( VEXOUIPresenter& presenter, const std::string& text, const std::string& url, CompletionHandler onDone ) override;

	bool					mCanSend = false;
	std::vector < Sheet >	mSheets;
};
