// VEXOUrlMgrCurl: the context's driver of asynchronous curl requests. One
// multi handle carries them all; the simulation update pumps it once per
// frame, ahead of every other delivery, and completes finished requests on
// the main thread.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOObject.h"
#include "sim/VEXOFrameDeliveryList.h"

#include <curl/curl.h>

#include <map>

class VEXOHttpTaskCurl;

class VEXOUrlMgrCurl :
	public virtual VEXOObject,
	public VEXOFrameDelivery,
	public VEXOGlobalsFinalizer {
public:
					VEXOUrlMgrCurl		();
					~VEXOUrlMgrCurl		() override;

	// False when the multi handle refused the task's handle.
	bool			AddHandle			( VEXOHttpTaskCurl& task );
	void			Deliver				() override { this->Process (); }
	bool			IsIdle				() const { return !this->mMore; }
	void			OnGlobalsFinalize	() override;
	void			Process				();
	const char*		TypeName			() const override { return "VEXOUrlMgrCurl"; }

private:
	std::map < CURL*, VEXOHttpTaskCurl* > mHandleMap;
	CURLM*			mMultiHandle = nullptr;
	bool			mMore = false;
};
