// VEXOImagePickerLinux: zenity or kdialog, whichever is installed, run as a
// child process; the chosen path comes on its standard output, and any exit
// status but 0 is the user cancelling.
#include "platform/VEXOImagePickerLinux.h"

#include <algorithm>

namespace {

const uint32_t CAMERA_WIDTH = 64;
const uint32_t CAMERA_HEIGHT = 48;

//----------------------------------------------------------------//
// Colour bars over a grey ramp, so a saved picture shows where it came from.
VEXOPickedImage TestCard () {

	static const uint8_t bars [][ 3 ] = {{ 255, 255, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 0, 255, 0 }, { 255, 0, 255 }, { 255, 0, 0 }, { 0, 0, 255 }, { 0, 0, 0 }};
	VEXOPickedImage image;
	image.mPicked = true;
	image.mWidth = CAMERA_WIDTH;
	image.mHeight = CAMERA_HEIGHT;
	for ( uint32_t y = 0; y < CAMERA_HEIGHT; ++y ) {
		for ( uint32_t x = 0; x < CAMERA_WIDTH; ++x ) {
			// The lower quarter is the ramp: 48 * 3 / 4 is 36, so rows 0 to 35 show bars and rows
			// 36 to 47 the ramp.
			bool ramp = y >= CAMERA_HEIGHT * 3 / 4;
			// Eight bars of 8 pixels each. The last column gives 63 * 8 / 64 = 7, the last index
			// of the table.
			const uint8_t* bar = bars [ x * 8 / CAMERA_WIDTH ];
			// Dividing by the width less one makes the ramp reach both ends: column 0 gives 0 and
			// column 63 gives 255.
			uint8_t grey = ( uint8_t )( x * 255 / ( CAMERA_WIDTH - 1 ));
			image.mPixels.insert ( image.mPixels.end (), { ramp ? grey : bar [ 0 ], ramp ? grey : bar [ 1 ], ramp ? grey : bar [ 2 ], 255 });
		}
	}
	return image;
}

} // namespace

//----------------------------------------------------------------//
std::unique_ptr < VEXOImagePicker > VEXOImagePicker::CreateLinux ( VEXORunLoop& runLoop ) {
	return std::unique_ptr < VEXOImagePicker >( new VEXOImagePickerLinux ( runLoop ));
}

//----------------------------------------------------------------//
void VEXOImagePickerLinux::CloseAll () {

	for ( const std::weak_ptr < VEXOChildProcess::Job >& weak : this->mChoosers ) {
		// The shared pointer keeps the job alive while Close runs; a job that no longer exists
		// gives null and is skipped.
		std::shared_ptr < VEXOChildProcess::Job > chooser = weak.lock ();
		if ( chooser ) {
			chooser->Close ();
		}
	}
	this->mChoosers.clear ();
	// Covers the camera and failure answers, which are posted with this object as owner. Choosers
	// are not spawned under that owner, so they are closed one by one above.
	this->mRunLoop.CancelOwner ( this );
}

//----------------------------------------------------------------//
void VEXOImagePickerLinux::Pick ( uint32_t source, FinishHandler onFinish ) {

	if ( source == SOURCE_CAMERA ) {
		// The simulated camera answers through the run loop, so the handler is not called from
		// inside Pick.
		this->mRunLoop.Post ([ onFinish ]() { onFinish ( TestCard (), "" ); }, 0.0, this );
		return;
	}

	std::vector < std::string > chooser;
	if ( VEXOChildProcess::IsInstalled ( "zenity" )) {
		chooser = { "zenity", "--file-selection", "--title=Choose a picture", "--file-filter=Pictures | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG" };
	}
	else if ( VEXOChildProcess::IsInstalled ( "kdialog" )) {
		chooser = { "kdialog", "--title", "Choose a picture", "--getopenfilename", ".", "*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG" };
	}

	// Set beforehand for the case where no chooser is found. Otherwise it starts empty and is
	// handed to SpawnJob, and its content is what the handler gets if no job comes back.
	std::string error = chooser.empty () ? "no desktop file chooser (zenity or kdialog) is installed" : "";
	std::shared_ptr < VEXOChildProcess::Job > job = chooser.empty () ? nullptr : VEXOChildProcess::SpawnJob ( this->mRunLoop, chooser, true, [ onFinish ]( int exitStatus, const std::string& output ) {
		VEXOPickedImage image;
		// Keeps the first line only: "/tmp/a.png\n" gives "/tmp/a.png". Without a newline, find
		// returns npos and the whole output is taken.
		image.mPath = output.substr ( 0, output.find ( '\n' ));
		// An exit status of 0 with an empty path also counts as cancelled. mPath may be filled
		// when mPicked is false, so handlers must look at mPicked first.
		image.mPicked = exitStatus == 0 && !image.mPath.empty ();
		onFinish ( image, "" );
	}, error );

	if ( !job ) {
		this->mRunLoop.Post ([ onFinish, error ]() { onFinish ( VEXOPickedImage (), error ); }, 0.0, this );
		return;
	}
	// Drops the jobs that have ended since the last pick, so the list does not grow with each one.
	this->mChoosers.erase ( std::remove_if ( this->mChoosers.begin (), this->mChoosers.end (), []( const std::weak_ptr < VEXOChildProcess::Job >& weak ) { return weak.expired (); }), this->mChoosers.end ());
	this->mChoosers.push_back ( job );
}

//----------------------------------------------------------------//
VEXOImagePickerLinux::~VEXOImagePickerLinux () {

	// Called from a destructor, this resolves to this class's own CloseAll, even if a class is
	// derived from it.
	this->CloseAll ();
}
