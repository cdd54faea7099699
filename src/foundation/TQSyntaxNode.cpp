// TQSyntaxNode: a node owns its children and deletes them with itself.
#include "foundation/TQSyntaxNode.h"

//----------------------------------------------------------------//
TQSyntaxNode::TQSyntaxNode ( uint16_t id, int32_t line, const STLString& name, const STLString& text ) :
	mId ( id ),
	mLine ( line ),
	mName ( name ),
	mText ( text ) {
}

//----------------------------------------------------------------//
TQSyntaxNode::~TQSyntaxNode () {

	for ( TQSyntaxNode* child : this->mChildren ) {
		delete child;
	}
}

//----------------------------------------------------------------//
TQSyntaxNode* TQSyntaxNode::GetChild ( uint32_t index ) const {

	return index < this->mChildren.Size () ? this->mChildren [ index ] : nullptr;
}
