// VEXOBlocker: lets one object wait on another. An object blocked by a
// blocker sits in that blocker's list until it is let go; actions are not
// updated while blocked.
#pragma once

class VEXOBlocker {
public:
					VEXOBlocker			() = default;
	virtual			~VEXOBlocker		();

					VEXOBlocker			( const VEXOBlocker& ) = delete;
	VEXOBlocker&	operator=			( const VEXOBlocker& ) = delete;

	bool			IsBlocked			() const { return this->mBlocker != nullptr; }
	// Takes blocked out of this object's list and calls its OnUnblock.
	void			RemoveBlocked		( VEXOBlocker& blocked );
	// Leaves the current blocker (with OnUnblock) and waits on blocker instead.
	void			SetBlocker			( VEXOBlocker* blocker );
	// Lets go of everything waiting on this object, without their OnUnblock.
	void			UnblockAll			();
	void			UnblockSelf			();

protected:
	virtual void	OnUnblock			();

private:
	VEXOBlocker*	mBlocker = nullptr;
	VEXOBlocker*	mBlockedList = nullptr;
	VEXOBlocker*	mNextBlocked = nullptr;
};
