// VXHIos: the platform layer's host entry points. The set-up registers the
// platform classes and fills the environment from the device, the bundle
// and the network; the application delegate reports sessions, opened URLs
// and remote notifications through the others, for the bridges to pass to
// Lua. Every entry point works on the current engine context, on the main
// thread, and does nothing without one.
#pragma once

#include <cstdint>

class VEXOApplication;
class VEXOPlatformValue;

// Once per context, after the graphics device has its frame buffer and has
// detected the GL context, before the start-up script.
void	VXHIosContextInit					( VEXOApplication* application );

void	VXHIosAppSessionEnd					();
void	VXHIosAppSessionStart				( bool resumed );
// The URL comes with the application that opened it (empty when unknown).
void	VXHIosAppOpenedFromURL				( const char* url, const char* sourceApplication );
void	VXHIosRemoteNotificationReceived	( const VEXOPlatformValue& userInfo );
// The device token as DATA, or NONE when registering failed.
void	VXHIosRemoteNotificationRegistered	( const VEXOPlatformValue& deviceToken );

// 0 not reachable, 1 a local network, 2 the cellular network (after writing
// the carrier keys).
int		VXHIosDetectConnectionType			();
// Writes "connectionType", and the carrier keys after it on a cellular connection.
void	VXHIosSetConnectionType				( int status );
// The graphics device's default frame buffer renders into this GL frame buffer.
void	VXHIosSetDefaultFrameBuffer			( uint32_t framebuffer );
