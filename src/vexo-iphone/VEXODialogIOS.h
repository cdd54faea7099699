// VEXODialogIOS: platform alerts for scripts: a title, a message, up to
// three labelled buttons and an optional cancel button; a callback learns
// which button closed the alert. Any number may be open at once.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaRef.h"

#include <map>
#include <memory>

class VEXODialogIOS : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	enum {
		DIALOG_RESULT_POSITIVE,
		DIALOG_RESULT_NEUTRAL,
		DIALOG_RESULT_NEGATIVE,
		DIALOG_RESULT_CANCEL,
	};

	// An open alert: its buttons' indices (-1 for none) and the callback.
	struct LuaAlertView {
		int				positiveButtonIndex = -1;
		int				neutralButtonIndex = -1;
		int				negativeButtonIndex = -1;
		int				cancelButtonIndex = -1;
		VEXOLuaRef		callback;
	};

	//----------------------------------------------------------------//
					VEXODialogIOS			();
					~VEXODialogIOS			() override;

private:
	void			Dismissed				( uint32_t alertID, int buttonIndex, const std::string& error );

	std::map < uint32_t, std::unique_ptr < LuaAlertView > >	mAlerts;
	uint32_t							mNextAlertID = 1;
};
