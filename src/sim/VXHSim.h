// VXHSim: the host's entry points into the simulation layer: setting the layer
// up in the current context, driving it once per display frame, pausing it,
// declaring input devices and feeding them touches, and the environment's
// screen values. Every entry point works on the current context and does
// nothing without one.
#pragma once

#include <cstdint>

// The layer's managers and classes; the start-ups of the graphics and scene
// layers run it inside theirs.
void	VXHSimContextInit			();
void	VXHSimFinalize				();
void	VXHSimPause					( bool pause );
void	VXHSimUpdate				();

void	VXHEnvSetScreenDpi			( int dpi );
void	VXHEnvSetScreenSize			( int width, int height );

void	VXHInputEnqueueTouch		( uint8_t deviceID, uint8_t sensorID, uint32_t touchID, bool down, float x, float y );
void	VXHInputEnqueueTouchCancel	( uint8_t deviceID, uint8_t sensorID );
void	VXHInputReserveDevices		( uint8_t count );
void	VXHInputReserveSensors		( uint8_t deviceID, uint8_t count );
void	VXHInputSetConfigName		( const char* name );
void	VXHInputSetDevice			( uint8_t deviceID, const char* name );
void	VXHInputSetTouchSensor		( uint8_t deviceID, uint8_t sensorID, const char* name );
