// VEXOUrlMgrCurl: the context's driver of asynchronous curl requests. One
// multi handle carries them all; the simulation update pumps it once per
// frame, ahead of every other delivery, and completes finished requests on
// the main thread. A pump takes bodies for at most PUMP_TIME: a transfer
// that would go on past it is paused until the next frame, so a body that
// arrives faster than a frame can copy it never stalls the frame.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOObject.h"
#include "sim/VEXOFrameDeliveryList.h"

#include <curl/curl.h>

#include <chrono>
#include <map>

class VEXOHttpTaskCurl;

class VEXOUrlMgrCurl :
	public virtual VEXOObject,
	public VEXOFrameDelivery,
	public VEXOGlobalsFinalizer {
public:
	typedef std::chrono::steady_clock Clock;

	// How long one pump goes on taking body bytes: a share of a frame.
	static constexpr std::chrono::milliseconds PUMP_TIME { 8 };

					VEXOUrlMgrCurl		();
					~VEXOUrlMgrCurl		() override;

	// False when the multi handle refused the task's handle.
	bool			AddHandle			( VEXOHttpTaskCurl& task );
	void			Deliver				() override { this->Process (); }
	bool			IsIdle				() const { return !this->mMore; }
	// True once the running pump has used its time.
	bool			IsPumpOver			() const { return Clock::now () >= this->mPumpEnd; }
	void			OnGlobalsFinalize	() override;
	void			Process				();
	const char*		TypeName			() const override { return "VEXOUrlMgrCurl"; }

private:
	std::map < CURL*, VEXOHttpTaskCurl* > mHandleMap;
	CURLM*			mMultiHandle = nullptr;
	bool			mMore = false;
	Clock::time_point mPumpEnd;
};
