// VEXOHttpTaskNSURLDelegate: hears a platform HTTP task's connection and
// hands each report, through the context's VEXOUrlMgrNSURL, to the task
// that owns the connection. It has no state of its own.
#pragma once

#include "platform/VEXOUrlLoader.h"

class VEXOHttpTaskNSURLDelegate : public VEXOUrlConnectionDelegate {
public:
	void			OnData				( Connection connection, const void* bytes, size_t length ) override;
	void			OnFail				( Connection connection, const std::string& error ) override;
	void			OnFinish			( Connection connection ) override;
	void			OnResponse			( Connection connection, const VEXOUrlResponse& response ) override;
};
