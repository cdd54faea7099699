// VXHUtil: the data layer's globals and the registration of its Lua classes.
#include "util/VXHUtil.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaRuntime.h"
#include "util/VEXODataBuffer.h"
#include "util/VEXODataIOTask.h"
#include "util/VEXOMainThreadTaskSubscriber.h"
#include "util/VEXOTaskQueue.h"
#include "util/VEXOTaskThread.h"

#include <openssl/ssl.h>

namespace {

// Whether the TLS library was set up since start or the last finalize.
bool sSslInitialized = false;

//----------------------------------------------------------------//
template < typename TYPE >
void RegisterFactory ( VEXOLuaState& state ) {
	AffirmGlobal < VEXOLuaFactoryClass < TYPE > >()->RegisterLuaClass ( state );
}

} // namespace

//----------------------------------------------------------------//
// The classes in name order, the parsers last, as scripts and serialized
// files expect to find them.
void VXHUtilContextInit () {

	if ( !sSslInitialized ) {
		OPENSSL_init_ssl ( OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr );
		sSslInitialized = true;
	}

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( !runtime || !runtime->IsOpen ()) return;

	AffirmGlobal < VEXOMainThreadTaskSubscriber >();

	VEXOScopedLuaState state = runtime->State ();

	RegisterFactory < VEXODataBuffer >( state );
	RegisterFactory < VEXODataIOTask >( state );
	RegisterFactory < VEXOTaskQueue >( state );
	RegisterFactory < VEXOTaskThread >( state );
}

//----------------------------------------------------------------//
// OpenSSL 3 frees its own state when the process exits, and a library that
// is cleaned up explicitly can never be set up again in the same process;
// so finalizing only marks the library for a fresh set-up. The globals die
// with their context.
void VXHUtilFinalize () {

	sSslInitialized = false;
}
