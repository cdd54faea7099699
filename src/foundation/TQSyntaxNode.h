// TQSyntaxNode: one node of the tree a grammar parse builds: a terminal with
// its text, or a reduced rule whose children are its right-hand symbols.
#pragma once

#include "foundation/STLString.h"
#include "foundation/TQLeanArray.h"

#include <cstdint>

class TQSyntaxNode {
public:
						TQSyntaxNode		( uint16_t id, int32_t line, const STLString& name, const STLString& text );
						~TQSyntaxNode		();
						TQSyntaxNode		( const TQSyntaxNode& ) = delete;
	TQSyntaxNode&		operator=			( const TQSyntaxNode& ) = delete;

	uint32_t			CountChildren		() const { return this->mChildren.Size (); }
	// Null when the index is out of range.
	TQSyntaxNode*		GetChild			( uint32_t index ) const;
	// A terminal's symbol index, or the index of the rule that produced a nonterminal.
	uint16_t			GetId				() const { return this->mId; }
	int32_t				GetLine				() const { return this->mLine; }
	const STLString&	GetName				() const { return this->mName; }
	STLString			GetTerminalText		() const { return this->mText; }
	bool				IsNonterminal		() const { return this->mChildren.Size () > 0; }

private:
	friend class TQLalrParser;

	uint16_t						mId;
	int32_t							mLine;
	STLString						mName;
	STLString						mText;
	// Owned, in source order.
	TQLeanArray < TQSyntaxNode* >	mChildren;
};
