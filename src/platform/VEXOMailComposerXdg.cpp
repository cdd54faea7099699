// VEXOMailComposerXdg: the message goes as one mailto URI argument; the
// composer counts as closed once xdg-email has handed it on.
#include "platform/VEXOMailComposerXdg.h"

#include "platform/VEXOChildProcess.h"

//----------------------------------------------------------------//
std::unique_ptr < VEXOMailComposer > VEXOMailComposer::CreateXdg ( VEXORunLoop& runLoop ) {
	return std::unique_ptr < VEXOMailComposer >( new VEXOMailComposerXdg ( runLoop ));
}

//----------------------------------------------------------------//
void VEXOMailComposerXdg::Compose ( const VEXOMail& mail, FinishHandler onFinish ) {

	std::string error;
	bool started = VEXOChildProcess::Spawn ( this->mRunLoop, { "xdg-email", "--utf8", MailtoURI ( mail )}, false, [ onFinish ]( int exitStatus, const std::string& ) {
		onFinish ( exitStatus == 0 ? "" : "xdg-email could not open a mail program (exit status " + std::to_string ( exitStatus ) + ")" );
	}, error );

	if ( !started ) {
		this->mRunLoop.Post ([ onFinish, error ]() { onFinish ( error ); });
	}
}
