// VEXOMutex: the engine's lock, not recursive. It exists from construction,
// so two threads reaching a fresh one together cannot race to create it.
#pragma once

#include <mutex>

class VEXOMutex {
public:
	void			Lock				() { this->mMutex.lock (); }
	void			Unlock				() { this->mMutex.unlock (); }
	// For waits on a condition that this lock guards.
	std::mutex&		Native				() { return this->mMutex; }

	// Holds the lock for one scope.
	class Scope {
	public:
		explicit	Scope				( VEXOMutex& mutex ) : mMutex ( mutex ) { mutex.Lock (); }
					~Scope				() { this->mMutex.Unlock (); }
					Scope				( const Scope& ) = delete;
		Scope&		operator=			( const Scope& ) = delete;
	private:
		VEXOMutex&	mMutex;
	};

private:
	std::mutex		mMutex;
};
