// VXHSim: the host's entry points into the simulation layer: setting the layer
// up in the current context, driving it once per display frame, pausing it,
// declaring input devices and feeding them touches, the environment's screen
// values, and particle presets backed by host functions. Every entry point
// works on the current context and does nothing without one.
#pragma once

#include <cstdint>

struct lua_State;
struct VXHParticleSprite;

// Host particle functions: particle points at the particle's x, y, dx and dy,
// registers at the plug-in's registers right after them.
typedef void ( *VXHParticleInitFunc )( float* particle, float* registers );
typedef void ( *VXHParticleRenderFunc )( float* particle, float* registers, VXHParticleSprite* sprite, float t0, float t1, float term );

void	VXHSimContextInit			();
void	VXHSimFinalize				();
void	VXHSimPause					( bool pause );
void	VXHSimRender				();
void	VXHSimUpdate				();

void	VXHGfxDetectContext			();
void	VXHGfxSetViewSize			( int width, int height );

void	VXHEnvSetScreenDpi			( int dpi );
void	VXHEnvSetScreenSize			( int width, int height );

void	VXHInputEnqueueTouch		( uint8_t deviceID, uint8_t sensorID, uint32_t touchID, bool down, float x, float y );
void	VXHInputEnqueueTouchCancel	( uint8_t deviceID, uint8_t sensorID );
void	VXHInputReserveDevices		( uint8_t count );
void	VXHInputReserveSensors		( uint8_t deviceID, uint8_t count );
void	VXHInputSetConfigName		( const char* name );
void	VXHInputSetDevice			( uint8_t deviceID, const char* name );
void	VXHInputSetTouchSensor		( uint8_t deviceID, uint8_t sensorID, const char* name );

// Pushes one value on L: a callback plug-in with the two functions (either
// may be null) and size registers per particle.
void	VXHParticlesPushPlugin		( lua_State* L, VXHParticleInitFunc initFunc, VXHParticleRenderFunc renderFunc, int size );
// Makes sure the global named by group is a table (a new empty one when it is
// not) and stores the plug-in in it under name.
void	VXHParticlesSetPreset		( const char* group, const char* name, VXHParticleInitFunc initFunc, VXHParticleRenderFunc renderFunc, int size );
