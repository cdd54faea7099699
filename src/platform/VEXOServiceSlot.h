// VEXOServiceSlot: where the application keeps one platform service's
// backend. The backend is the service's object, or for a service made anew
// at each use (movie players, web views) the maker of its objects. The
// first use makes it through the factory the slot was given, the Linux
// backend or, where Linux has none, the simulated one; the host or a test
// sets another backend before that use (or later, to replace it).
#pragma once

#include <functional>
#include <utility>

template < typename BACKEND >
class VEXOServiceSlot {
public:

	typedef std::function < BACKEND ()> Factory;

	explicit VEXOServiceSlot ( Factory factory ) : mFactory ( std::move ( factory )) {}

	BACKEND& Get () {
		if ( !this->mChosen ) {
			this->Set ( this->mFactory ());
		}
		return this->mBackend;
	}

	// Whether a backend was made or set; one that was not has nothing to close.
	bool IsChosen () const { return this->mChosen; }

	void Set ( BACKEND backend ) {
		this->mBackend = std::move ( backend );
		this->mChosen = true;
	}

private:

	Factory		mFactory;
	BACKEND		mBackend {};
	bool		mChosen = false;
};
