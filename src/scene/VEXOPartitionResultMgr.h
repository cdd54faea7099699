// VEXOPartitionResultMgr: the context's one partition result buffer, which
// every partition query and layer draw fills and sorts in turn on the main
// thread.
#pragma once

#include "core/VEXOObject.h"
#include "scene/VEXOPartitionResultBuffer.h"

class VEXOPartitionResultMgr : public virtual VEXOObject {
public:
	VEXOPartitionResultBuffer&	GetBuffer	() { return this->mBuffer; }
	const char*		TypeName			() const override { return "VEXOPartitionResultMgr"; }

private:
	VEXOPartitionResultBuffer	mBuffer;
};
