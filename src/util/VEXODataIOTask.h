// VEXODataIOTask: reads a file into a data buffer, inflating it if asked, or
// writes a buffer to a file, on a task thread; then calls the script's
// callback on the main thread with the buffer and whether it worked. Scripts
// get one from a buffer's loadAsync and saveAsync, never from new.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/STLString.h"
#include "foundation/TQAtomicFileWriter.h"
#include "util/VEXOTask.h"

#include <cstdint>

class VEXODataBuffer;

class VEXODataIOTask : public VEXOTask {
	VEXO_LUA_CLASS
public:

	enum {
		LOAD	= 1,
		SAVE	= 2,
	};

	//----------------------------------------------------------------//
					VEXODataIOTask		();
					~VEXODataIOTask		() override;

	void			Execute				() override;
	void			Init				( const char* fileName, VEXODataBuffer* buffer, uint32_t action );
	void			Publish				() override;
	void			SetCallback			( VEXOLuaState& state, int idx );
	// With inflateOnWorker false the buffer holds the read bytes until the
	// publication inflates them just before the callback.
	void			SetInflateOnLoad	( bool inflate, bool inflateOnWorker, int windowBits );

private:
	STLString		mFileName;
	VEXODataBuffer*	mDataBuffer = nullptr;	// Lua-retained while the task lives
	VEXOLuaLocal	mCallback;
	uint32_t		mAction = 0;
	bool			mInflate = false;
	bool			mInflateOnWorker = false;
	int				mWindowBits = 0;
	// Written by Execute on the worker, read by Publish once the subscriber
	// has the task.
	bool			mSucceeded = false;
	// What went wrong in a failed save or read, or that a save went in
	// place, logged by Publish.
	TQFileWriteReport	mReport;
};
