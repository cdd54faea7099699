// VEXOTextInputSDL: the keyboard as SDL2's text input, on while the field
// is first responder; the window's text events reach the field through the
// view's event pump.
#pragma once

#include "platform/VEXOTextInput.h"

class VEXOTextInputSDL : public VEXOTextInput {
protected:
	void			StartTyping			() override;
	void			StopTyping			() override;
};
