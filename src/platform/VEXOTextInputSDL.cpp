// VEXOTextInputSDL: SDL2's text input switched with the field.
#include "platform/VEXOTextInputSDL.h"

#include <SDL.h>

//----------------------------------------------------------------//
std::unique_ptr < VEXOTextInput > VEXOTextInput::CreateSDL () {
	// Deleting through the base pointer works because VEXOTextInput has a virtual destructor.
	return std::unique_ptr < VEXOTextInput >( new VEXOTextInputSDL ());
}

//----------------------------------------------------------------//
void VEXOTextInputSDL::StartTyping () {
	// Show calls this only when the field was hidden, and Hide stops only a shown one, so the
	// calls alternate.
	SDL_StartTextInput ();
}

//----------------------------------------------------------------//
void VEXOTextInputSDL::StopTyping () {
	SDL_StopTextInput ();
}
