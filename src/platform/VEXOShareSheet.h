// VEXOShareSheet: the platform's sheet for composing a short message to a
// social network, with an initial text and a link. It is shown modally
// over the key window; the user sends or cancels it, and the answer comes
// in a later pass of the run loop.
#pragma once

#include <functional>
#include <string>

class VEXOUIPresenter;

class VEXOShareSheet {
public:

	enum Result {
		CANCELLED	= 0,
		DONE		= 1,
	};

	typedef std::function < void ( Result result )> CompletionHandler;

	//----------------------------------------------------------------//
	virtual			~VEXOShareSheet			() = default;

	// False when the user has no account to send with.
	virtual bool	CanSend					() const = 0;
	// An empty url adds no link. The sheet stays until answered; the caller
	// dismisses it.
	virtual uint32_t	Present				( VEXOUIPresenter& presenter, const std::string& text, const std::string& url, CompletionHandler onDone ) = 0;
};
