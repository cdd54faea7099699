// A fresh context with the action and node managers and one physics world
// held by the test; Step runs one simulation step (actions, then nodes).
#pragma once

#include "physics/VEXOBox2DBody.h"
#include "physics/VEXOBox2DFixture.h"
#include "physics/VEXOBox2DWorld.h"
#include "sim/SimFixture.h"

#include <string>

class PhysicsFixture : public SimFixture {
protected:

	static constexpr float STEP = 1.0f / 60.0f;

	void SetUp () override {
		SimFixture::SetUp ();
		this->mWorld = this->Make < VEXOBox2DWorld >();
	}

	VEXOBox2DBody* AddBody ( uint32_t type, float x = 0.0f, float y = 0.0f ) {
		return this->mWorld->AddBody ( type, x, y, nullptr );
	}

	// Held by the test too, so it can be looked at after its destruction.
	template < typename TYPE >
	TYPE* Hold ( TYPE* object ) {
		object->Retain ();
		this->mHeld.push_back ( object );
		return object;
	}

	// How many times the log holds text since the last call.
	int CountInLog ( const std::string& text ) {
		std::string log = this->TakeLog ();
		int count = 0;
		for ( size_t at = log.find ( text ); at != std::string::npos; at = log.find ( text, at + 1 )) {
			++count;
		}
		return count;
	}

	VEXOBox2DWorld*		mWorld = nullptr;
};
