// VXHContext: one engine context, the record behind the ids the host's entry
// points take. It owns the context's registry of singletons (the Lua runtime
// among them) and carries one pointer of the host's own.
#pragma once

class VEXOGlobals;

class VXHContext {
public:
	VEXOGlobals*	mGlobals = nullptr;		// owned
	void*			mUserData = nullptr;	// the host's, not owned
};
