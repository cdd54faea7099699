// VEXOWebViewGtkModule: the web-view module's entry points, built into the
// module only.
#include "platform/VEXOWebViewGtkModule.h"

//----------------------------------------------------------------//
extern "C" VEXOWebViewGtk::StartState VEXOWebViewGtkStart ( const VEXOWebViewGtk::Config& config ) {

	// While this returns STARTING the host has to call again.
	return VEXOWebViewGtk::StartInSteps ( config );
}

//----------------------------------------------------------------//
extern "C" VEXOWebView* VEXOWebViewGtkMake ( VEXORunLoop& runLoop, const VEXOWebViewGtk::Config& config, VEXOWebViewGtkModule::Pump** pump ) {

	// On this return pump is left unwritten, so the caller must check for null before using it.
	if ( !VEXOWebViewGtk::Start ()) return nullptr;
	*pump = VEXOWebViewGtk::Pump;
	// The config is copied, but the run loop is held by reference and must outlive the view.
	return new VEXOWebViewGtk ( runLoop, config );
}
