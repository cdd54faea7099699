// VEXOImagePicker: the fake.
#include "platform/VEXOImagePicker.h"

//----------------------------------------------------------------//
void VEXOImagePickerFake::CloseAll () {

	// Clearing the handler makes a later Finish return false; cancelling covers a Finish whose
	// answer is already queued.
	this->mOnFinish = nullptr;
	this->mRunLoop.CancelOwner ( this );
}

//----------------------------------------------------------------//
bool VEXOImagePickerFake::Finish ( const VEXOPickedImage& image, const std::string& error ) {

	if ( !this->mOnFinish ) return false;
	FinishHandler onFinish = std::move ( this->mOnFinish );
	// A moved-from std::function has an unspecified value, so it is emptied explicitly for the
	// open-picker check above to work next time.
	this->mOnFinish = nullptr;
	this->mRunLoop.Post ([ onFinish, image, error ]() { onFinish ( image, error ); }, 0.0, this );
	return true;
}

//----------------------------------------------------------------//
void VEXOImagePickerFake::Pick ( uint32_t source, FinishHandler onFinish ) {

	this->mSources.push_back ( source );
	// One handler is held at a time: a new Pick replaces the one still waiting.
	this->mOnFinish = std::move ( onFinish );
}

//----------------------------------------------------------------//
VEXOImagePickerFake::~VEXOImagePickerFake () {
	this->mRunLoop.CancelOwner ( this );
}
