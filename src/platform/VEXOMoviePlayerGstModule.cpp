// VEXOMoviePlayerGstModule: the movie module's entry points, built into the
// module only.
#include "platform/VEXOMoviePlayerGstModule.h"

//----------------------------------------------------------------//
extern "C" VEXOMoviePlayer* VEXOMoviePlayerGstMake ( VEXORunLoop& runLoop, const std::string& contentURL, const VEXOMoviePlayerGst::Config& config ) {

	return new VEXOMoviePlayerGst ( runLoop, contentURL, config );
}

//----------------------------------------------------------------//
extern "C" bool VEXOMoviePlayerGstFinishWork ( double seconds ) {

	return VEXOMoviePlayerGst::FinishWork ( seconds );
}
