// TQHexDump: writes bytes as a C header that declares them as an array, for
// embedding data in the engine's own sources.
#pragma once

#include <cstdint>

class TQStream;

class TQHexDump {
public:
	// columns bytes per line; 0 puts every byte on one line.
	static void DumpAsCPPHeader ( TQStream& stream, const char* name, const void* bytes, uint32_t size, uint32_t columns );
};
