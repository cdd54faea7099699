// VXHHttp: the host's entry point into the HTTP tasks.
#pragma once

// Once per context, after the simulation layer and before the Lua extension
// modules: prepares libcurl (once per process), the context's curl URL
// manager and the VEXOHttpTaskCurl class.
void	VXHHttpContextInit		();
// The platform host's share, after VXHHttpContextInit: the context's
// VEXOUrlMgrNSURL over the platform's URL loading, and the
// VEXOHttpTaskNSURL class.
void	VXHHttpPlatformContextInit	();
