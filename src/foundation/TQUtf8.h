// UTF-8 decoding for text layout and markup: text stays UTF-8 and is indexed
// by bytes, code points are decoded one at a time as the layout walks it.
#pragma once

#include <cstdint>

// Decodes the character starting at index and moves index past it. Sequences
// are not validated; at the terminating zero it returns 0 and stays put.
uint32_t UTF8NextChar ( const char* text, uint32_t& index );
