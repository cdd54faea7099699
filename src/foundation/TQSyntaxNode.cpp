// TQSyntaxNode: a node owns its children and deletes them with itself.
#include "foundation/TQSyntaxNode.h"

#include <vector>

//----------------------------------------------------------------//
TQSyntaxNode::TQSyntaxNode ( uint16_t id, int32_t line, const STLString& name, const STLString& text ) :
	mId ( id ),
	mLine ( line ),
	mName ( name ),
	mText ( text ) {
}

//----------------------------------------------------------------//
TQSyntaxNode::~TQSyntaxNode () {

	// A tree is as deep as its longest recursive list, which the input sets:
	// deleting child by child would take a call per level and can overflow
	// the stack. Descendants are detached onto a list instead, each deleted
	// once it has handed its children on, so no destructor recurses.
	if ( !this->mChildren.Size ()) return;
	std::vector < TQSyntaxNode* > pending ( this->mChildren.begin (), this->mChildren.end ());
	this->mChildren.Clear ();
	while ( !pending.empty ()) {
		TQSyntaxNode* node = pending.back ();
		pending.pop_back ();
		// A rule whose reduction failed half-way has empty child slots.
		if ( !node ) continue;
		pending.insert ( pending.end (), node->mChildren.begin (), node->mChildren.end ());
		node->mChildren.Clear ();
		delete node;
	}
}

//----------------------------------------------------------------//
TQSyntaxNode* TQSyntaxNode::GetChild ( uint32_t index ) const {

	return index < this->mChildren.Size () ? this->mChildren [ index ] : nullptr;
}
