// VXHGfx: the graphics layer's start-up, which starts its parts: each part's
// start-up starts the parts it stands on and registers its own classes.
#include "gfx/VXHGfx.h"

#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "gfx/deck/VXHGfxDeck.h"
#include "gfx/text/VXHGfxText.h"

//----------------------------------------------------------------//
// The parts' classes are registered together when this start-up ends.
void VXHGfxContextInit () {

	if ( !VEXOLuaRuntime::GetOpen ()) return;
	VEXOLuaStartup startup;
	VXHGfxDeckContextInit ();
	VXHGfxTextContextInit ();
}
