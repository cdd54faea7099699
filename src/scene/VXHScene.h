// VXHScene: the host's entry points into the scene layer: setting it up in
// the current context (with the graphics and simulation layers it stands
// on), rendering a frame, and particle presets backed by host functions.
// Every entry point works on the current context and does nothing without
// one.
#pragma once

struct lua_State;
struct VXHParticleSprite;

// Host particle functions: particle points at the particle's x, y, dx and dy,
// registers at the plug-in's registers right after them.
typedef void ( *VXHParticleInitFunc )( float* particle, float* registers );
typedef void ( *VXHParticleRenderFunc )( float* particle, float* registers, VXHParticleSprite* sprite, float t0, float t1, float term );

void	VXHSceneContextInit			();
// One frame: the frame buffers of the render manager's table, then the
// device's own.
void	VXHSimRender				();

// Pushes one value on L: a callback plug-in with the two functions (either
// may be null) and size registers per particle.
void	VXHParticlesPushPlugin		( lua_State* L, VXHParticleInitFunc initFunc, VXHParticleRenderFunc renderFunc, int size );
// Makes sure the global named by group is a table (a new empty one when it is
// not) and stores the plug-in in it under name.
void	VXHParticlesSetPreset		( const char* group, const char* name, VXHParticleInitFunc initFunc, VXHParticleRenderFunc renderFunc, int size );
