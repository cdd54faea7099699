// VEXOMoviePlayerGstModule: the movie module's entry point, built into the
// module only.
#include "platform/VEXOMoviePlayerGstModule.h"

//----------------------------------------------------------------//
extern "C" VEXOMoviePlayer* VEXOMoviePlayerGstMake ( VEXORunLoop& runLoop, const std::string& contentURL, const VEXOMoviePlayerGst::Config& config ) {

	return new VEXOMoviePlayerGst ( runLoop, contentURL, config );
}
