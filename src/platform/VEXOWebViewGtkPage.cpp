// VEXOWebViewGtkPage: the web view's part inside each of WebKit's web
// processes, loaded there from its own folder as WebKit loads every such
// module. Each page tells its view, as the page is made and before any of
// its scripts runs, which process it is in, so that the view can tell the
// end the engine's memory watch gave that process from any other.
#include "platform/VEXOWebProcessKey.h"

#include <webkit2/webkit-web-extension.h>

namespace {

//----------------------------------------------------------------//
void OnPageCreated ( WebKitWebExtension*, WebKitWebPage* page, gpointer ) {

	std::string key = VEXOWebProcessKey ( "/proc/self", ( int )getpid ());
	webkit_web_page_send_message_to_view ( page, webkit_user_message_new ( "vexo-process", g_variant_new_string ( key.c_str ())), nullptr, nullptr, nullptr );
}

} // namespace

//----------------------------------------------------------------//
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize ( WebKitWebExtension* extension ) {

	g_signal_connect ( extension, "page-created", G_CALLBACK ( OnPageCreated ), nullptr );
}
