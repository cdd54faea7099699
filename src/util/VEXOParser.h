// VEXOParser: parses text with a compiled grammar table file and walks the
// syntax tree for scripts, calling back at each nonterminal and terminal.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQCgt.h"

#include <vector>

class TQStream;
class TQSyntaxNode;

class VEXOParser : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOParser			();
					~VEXOParser			() override;

	// The tree of the last parse; null when it failed or there was none.
	const TQSyntaxNode*	GetSyntaxTree	() const { return this->mSyntaxTree; }
	bool			LoadRules			( const char* path ) { return this->mCgt.Load ( path ); }
	// Replaces the tree with that of the stream's text; false when it does not parse.
	bool			Parse				( TQStream& stream );

private:
	TQCgt			mCgt;
	TQSyntaxNode*	mSyntaxTree = nullptr;
	VEXOLuaLocal	mOnStartNonterminal;
	VEXOLuaLocal	mOnEndNonterminal;
	VEXOLuaLocal	mOnTerminal;
	// A callback may parse again while a walk is under way: the trees it
	// replaces are kept until the last walk has ended.
	uint32_t		mActiveWalks = 0;
	std::vector < TQSyntaxNode* >	mRetiredTrees;

	// Calls the callback with the arguments on top of the stack, which it takes.
	void			Call				( VEXOLuaState& state, VEXOLuaLocal& callback, int nArgs );
	void			SetSyntaxTree		( TQSyntaxNode* tree );
	// Depth first, without recursion: left-recursive rules make trees as deep
	// as their input is long.
	void			Traverse			( VEXOLuaState& state, const TQSyntaxNode* root );
};
