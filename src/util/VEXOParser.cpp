// VEXOParser: grammar tables, parses and syntax-tree walks for scripts.
#include "util/VEXOParser.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaHold.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQFileStream.h"
#include "foundation/TQLalrParser.h"
#include "foundation/TQSyntaxNode.h"

#include <cstdint>
#include <utility>

//================================================================//
// VEXOParser
//================================================================//

//----------------------------------------------------------------//
// A callback that was never set is not called; one set to something that
// cannot be called fails with a printed error, as any failed call does.
void VEXOParser::Call ( VEXOLuaState& state, VEXOLuaLocal& callback, int nArgs ) {

	// The arguments are popped even when there is nothing to call, so callers can push them
	// without checking and the stack stays level.
	if ( callback.IsEmpty ()) {
		state.Pop ( nArgs );
		return;
	}
	this->PushLocal ( state, callback );
	// Lua expects the function below its arguments. With nArgs = 3 the stack ends in id, line,
	// name, callback; inserting at -4 turns that into callback, id, line, name.
	lua_insert ( state, -( nArgs + 1 ));
	state.DebugCall ( nArgs, 0 );
}

VEXO_LUA_FACTORY ( VEXOParser, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// parser:loadFile ( filename )
	static int _loadFile ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParser, "US" )

		const char* fileName = state.GetValue < const char* >( 2, "" );
		if ( !VEXOLogMgr::CheckFileExists ( fileName, L )) return 0;

		TQFileStream file;
		// A file that cannot be opened leaves the previous tree in place, while one that opens but
		// does not parse replaces it with null. The script gets no result either way.
		if ( file.OpenWhole ( fileName )) {
			self->Parse ( file );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// parser:loadRules ( filename )
	static int _loadRules ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParser, "US" )

		const char* fileName = state.GetValue < const char* >( 2, "" );
		// Parse reads the tables afresh each time, so newly loaded rules count from the next
		// parse; the tree already held is not replaced.
		if ( VEXOLogMgr::CheckFileExists ( fileName, L )) {
			self->LoadRules ( fileName );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// parser:loadString ( text )
	static int _loadString ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParser, "US" )

		size_t length;
		const char* text = lua_tolstring ( L, 2, &length );
		// The stream takes a 32-bit length. Without this check a text of 2^32 + 5 bytes would be
		// cast down to 5 and only its start parsed.
		if ( length > UINT32_MAX ) return 0;
		TQByteStream stream;
		stream.SetBuffer ( text, ( uint32_t )length );
		self->Parse ( stream );
		return 0;
	}

	//----------------------------------------------------------------//
	// parser:setCallbacks ( onStartNonterminal, onEndNonterminal, onTerminal )
	static int _setCallbacks ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParser, "U" )

		lua_settop ( L, 4 );
		// The stack has been set to exactly four slots, so an omitted callback is read as nil and
		// extra arguments are dropped.
		self->SetLocal ( state, 2, self->mOnStartNonterminal );
		self->SetLocal ( state, 3, self->mOnEndNonterminal );
		self->SetLocal ( state, 4, self->mOnTerminal );
		return 0;
	}

	//----------------------------------------------------------------//
	// parser:traverse ()
	static int _traverse ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParser, "U" )

		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		if ( !runtime ) return 0;
		// The callbacks run on the runtime's state, not on L, which may be a coroutine's.
		VEXOScopedLuaState mainState = runtime->State ();
		self->Traverse ( mainState, self->mSyntaxTree );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "loadFile", _loadFile ),
		Handler ( "loadRules", _loadRules ),
		Handler ( "loadString", _loadString ),
		Handler ( "setCallbacks", _setCallbacks ),
		Handler ( "traverse", _traverse ),
	};
};

//----------------------------------------------------------------//
bool VEXOParser::Parse ( TQStream& stream ) {

	TQLalrParser parser;
	parser.Init ( this->mCgt );
	// SetSyntaxTree takes ownership of the new tree. A failed parse hands it null, so the old tree
	// is given up in that case too.
	this->SetSyntaxTree ( parser.Parse ( stream ));
	return this->mSyntaxTree != nullptr;
}

//----------------------------------------------------------------//
void VEXOParser::SetSyntaxTree ( TQSyntaxNode* tree ) {

	// A walk further up the call stack still holds pointers into this tree, so deleting it now
	// would leave them dangling. The entry may be null, which delete accepts.
	if ( this->mActiveWalks ) {
		this->mRetiredTrees.push_back ( this->mSyntaxTree );
	}
	else {
		delete this->mSyntaxTree;
	}
	this->mSyntaxTree = tree;
}

//----------------------------------------------------------------//
// A callback may delete the parser: it is held for the walk.
void VEXOParser::Traverse ( VEXOLuaState& state, const TQSyntaxNode* root ) {

	if ( !root ) return;
	VEXOLuaHold hold ( this );
	// Walks can nest, since a callback may call traverse again: the count is then 2, and only the
	// outermost walk brings it back to 0 and frees the retired trees.
	++this->mActiveWalks;

	// Each entry: a nonterminal and the index of its next child to visit.
	std::vector < std::pair < const TQSyntaxNode*, uint32_t > > path;
	const TQSyntaxNode* node = root;
	for ( ;; ) {
		// A non-null node has just been reached and is reported once; null means the walk goes on
		// from the last entry in path.
		if ( node ) {
			if ( node->IsNonterminal ()) {
				state.Push ( node->GetId ());
				state.Push ( node->GetLine ());
				state.Push ( node->GetName ());
				this->Call ( state, this->mOnStartNonterminal, 3 );
				path.emplace_back ( node, 0 );
			}
			else {
				state.Push ( node->GetId ());
				state.Push ( node->GetLine ());
				state.Push ( node->GetTerminalText ());
				this->Call ( state, this->mOnTerminal, 3 );
			}
			node = nullptr;
		}
		// The path is empty when the root was a terminal, or once the root nonterminal has been
		// ended.
		if ( path.empty ()) break;

		std::pair < const TQSyntaxNode*, uint32_t >& top = path.back ();
		// With two children the index goes 0, 1, 2: each of the first two rounds visits a child,
		// and the third finds no more and reports the end. So a nonterminal's end comes after
		// everything below it, and one without children is ended right after its start.
		if ( top.second < top.first->CountChildren ()) {
			node = top.first->GetChild ( top.second++ );
		}
		else {
			state.Push ( top.first->GetId ());
			// The reference top stays valid through this call, because a nested walk builds its
			// own path; it must not be used after the pop below.
			this->Call ( state, this->mOnEndNonterminal, 1 );
			path.pop_back ();
		}
	}

	if ( --this->mActiveWalks == 0 ) {
		for ( TQSyntaxNode* tree : this->mRetiredTrees ) delete tree;
		this->mRetiredTrees.clear ();
	}
}

//----------------------------------------------------------------//
VEXOParser::VEXOParser () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOParser::~VEXOParser () {

	// The current tree is never among the retired ones, as SetSyntaxTree replaces the pointer when
	// it retires a tree, so no tree is deleted twice.
	delete this->mSyntaxTree;
	for ( TQSyntaxNode* tree : this->mRetiredTrees ) delete tree;
}
