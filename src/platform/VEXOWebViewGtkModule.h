// VEXOWebViewGtkModule: what the host knows of the web-view module, the
// WebKitGTK view built as a module of its own: the module's file beside the
// program and its two entry points, one that starts GTK and WebKit a step
// per call and one that makes a view. The host opens the module
// (VEXOPlatformModule) the first time a game makes a web view in a window.
#pragma once

#include "platform/VEXOWebViewGtk.h"

struct VEXOWebViewGtkModule {

	static constexpr const char* FILE_NAME	= "vexo-webview-gtk.so";
	static constexpr const char* START		= "VEXOWebViewGtkStart";
	static constexpr const char* MAKE		= "VEXOWebViewGtkMake";

	typedef void Pump ();
	// One step of the start per call (VEXOWebViewGtk::StartInSteps).
	typedef VEXOWebViewGtk::StartState Start ( const VEXOWebViewGtk::Config& config );
	// Null when GTK cannot start on the display. Otherwise the view, and in
	// pump what the run loop's owner calls once per pass from then on.
	typedef VEXOWebView* Make ( VEXORunLoop& runLoop, const VEXOWebViewGtk::Config& config, Pump** pump );
};

extern "C" VEXOWebViewGtkModule::Start VEXOWebViewGtkStart;
extern "C" VEXOWebViewGtkModule::Make VEXOWebViewGtkMake;
