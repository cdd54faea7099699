// VEXOUrlMgrNSURL: the context's router of platform HTTP connections to the
// tasks that own them. It drains the platform's URL loading once per frame,
// ahead of the other deliveries, so replies reach scripts on the main thread.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOObject.h"
#include "platform/VEXOUrlLoader.h"
#include "sim/VEXOFrameDeliveryList.h"

#include <map>
#include <memory>

class VEXOHttpTaskNSURL;

class VEXOUrlMgrNSURL :
	public virtual VEXOObject,
	public VEXOFrameDelivery,
	public VEXOGlobalsFinalizer {
public:
	typedef VEXOUrlLoader::Connection Connection;

					VEXOUrlMgrNSURL		();
					~VEXOUrlMgrNSURL	() override;

	// Latches the task while its connection runs.
	void			AddConnection		( VEXOHttpTaskNSURL& task );
	void			Deliver				() override;
	VEXOUrlLoader&	GetLoader			() { return *this->mLoader; }
	bool			IsIdle				() const { return this->mConnectionMap.empty (); }
	void			OnData				( Connection connection, const void* bytes, size_t length );
	void			OnFail				( Connection connection, const std::string& error );
	void			OnFinish			( Connection connection );
	void			OnGlobalsFinalize	() override;
	void			OnResponse			( Connection connection, const VEXOUrlResponse& response );
	// For tests: the loader to use from now on; only while idle.
	void			SetLoader			( std::unique_ptr < VEXOUrlLoader > loader );
	const char*		TypeName			() const override { return "VEXOUrlMgrNSURL"; }

private:
	std::map < Connection, VEXOHttpTaskNSURL* > mConnectionMap;
	std::unique_ptr < VEXOUrlLoader > mLoader;

	void			End					( Connection connection, bool failed );
	VEXOHttpTaskNSURL* Find				( Connection connection );
	// Ends a connection its task refused to go on with, saying why.
	void			Stop				( Connection connection, VEXOHttpTaskNSURL& task );
};
