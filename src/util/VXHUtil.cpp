// VXHUtil: the data layer's start-up, its globals and the registration of its
// Lua classes.
#include "util/VXHUtil.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VEXOLuaSingletonClass.h"
#include "util/VEXODataBuffer.h"
#include "util/VEXODataBufferStream.h"
#include "util/VEXODataIOTask.h"
#include "util/VEXOFileStream.h"
#include "util/VEXOFileSystem.h"
#include "util/VEXOHashWriter.h"
#include "util/VEXOMainThreadTaskSubscriber.h"
#include "util/VEXOJsonParser.h"
#include "util/VEXOMath.h"
#include "util/VEXOMemStream.h"
#include "util/VEXOParser.h"
#include "util/VEXOStreamReader.h"
#include "util/VEXOStreamWriter.h"
#include "util/VEXOTaskQueue.h"
#include "util/VEXOTaskThread.h"
#include "util/VEXOXmlParser.h"

#include <openssl/conf.h>
#include <openssl/ssl.h>

namespace {

// The TLS and crypto library is set up once per process, not per context.
bool sIsInitialized = false;

} // namespace

//----------------------------------------------------------------//
// The classes in name order, the parsers last, as scripts and serialized
// files expect to find them.
void VXHUtilContextInit () {

	if ( !sIsInitialized ) {
		OPENSSL_init_ssl ( OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr );
		sIsInitialized = true;
	}

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( !runtime || !runtime->IsOpen ()) return;

	AffirmGlobal < VEXOMainThreadTaskSubscriber >();
	AffirmGlobal < VEXOMath >();
	AffirmGlobal < VEXOXmlParser >();

	VEXOScopedLuaState state = runtime->State ();

	RegisterFactory < VEXODataBuffer >( state );
	RegisterFactory < VEXODataBufferStream >( state );
	RegisterFactory < VEXODataIOTask >( state );
	RegisterFactory < VEXOFileStream >( state );
	RegisterSingleton < VEXOFileSystem >( state );
	RegisterFactory < VEXOHashWriter >( state );
	RegisterSingleton < VEXOMath >( state );
	RegisterFactory < VEXOMemStream >( state );
	RegisterFactory < VEXOStreamReader >( state );
	RegisterFactory < VEXOStreamWriter >( state );
	RegisterFactory < VEXOTaskQueue >( state );
	RegisterFactory < VEXOTaskThread >( state );
	RegisterSingleton < VEXOJsonParser >( state );
	RegisterFactory < VEXOParser >( state );
	RegisterSingleton < VEXOXmlParser >( state );
}

//----------------------------------------------------------------//
// The library frees its own state at process exit; cleaning it up by hand
// would keep a later start-up in this process from setting it up again, so
// only the configuration modules are unloaded.
void VXHUtilFinalize () {

	if ( !sIsInitialized ) return;
	CONF_modules_unload ( 1 );
	sIsInitialized = false;
}
