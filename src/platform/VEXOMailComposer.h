// VEXOMailComposer: hands a message (recipients, subject, plain-text body)
// to the user's mail program to finish and send. The handler hears, on the
// main thread, that the composer closed, with why when it could not open.
// Backends: xdg-email and a fake that records the messages.
#pragma once

#include "platform/VEXORunLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

//================================================================//
// VEXOMail
//================================================================//
struct VEXOMail {
	std::vector < std::string >	mRecipients;
	std::string					mSubject;
	std::string					mBody;
};

//================================================================//
// VEXOMailComposer
//================================================================//
class VEXOMailComposer {
public:

	// Empty error: the composer opened and closed.
	typedef std::function < void ( const std::string& error )> FinishHandler;

	//----------------------------------------------------------------//
	virtual			~VEXOMailComposer		() = default;

	static std::unique_ptr < VEXOMailComposer > CreateXdg ( VEXORunLoop& runLoop );
	// The message as a mailto URI: every part percent-encoded, so no part
	// can read as an option of the program it is handed to.
	static std::string	MailtoURI			( const VEXOMail& mail );

	virtual void	Compose					( const VEXOMail& mail, FinishHandler onFinish ) = 0;
};

//================================================================//
// Keeps the messages; a test closes the composer of the last one.
class VEXOMailComposerFake : public VEXOMailComposer {
public:

	explicit		VEXOMailComposerFake	( VEXORunLoop& runLoop ) : mRunLoop ( runLoop ) {}
					~VEXOMailComposerFake	() override;

	void			Compose					( const VEXOMail& mail, FinishHandler onFinish ) override;
	// In the run loop's next pass; false when no composer is open.
	bool			Finish					( const std::string& error = "" );

	std::vector < VEXOMail >	mMails;

private:
	VEXORunLoop&				mRunLoop;
	FinishHandler				mOnFinish;
};
