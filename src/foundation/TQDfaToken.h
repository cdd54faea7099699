// TQDfaToken: a token read by the grammar tokenizer, and an entry of the
// parser's stack: the symbol, its text and line, the state it was pushed in
// and the syntax node it carries.
#pragma once

#include "foundation/STLString.h"
#include "foundation/TQSyntaxNode.h"

#include <cstdint>
#include <memory>

class TQDfaToken {
public:
	uint16_t							mSymbol = 0;
	STLString							mName;
	uint16_t							mKind = 0;
	STLString							mText;
	uint16_t							mLalrState = 0;
	// Null for tokens not yet shifted and for the stack's bottom entry.
	std::unique_ptr < TQSyntaxNode >	mNode;
	// The line of the token's first character.
	int32_t								mLine = 1;
};
