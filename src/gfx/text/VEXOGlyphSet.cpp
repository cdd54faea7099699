// VEXOGlyphSet: glyph lookups, the two lists and the set's serialization table.
#include "gfx/text/VEXOGlyphSet.h"

#include "core/VEXOLuaState.h"

//----------------------------------------------------------------//
VEXOGlyph& VEXOGlyphSet::Affirm ( uint32_t code, VEXOGlyph*& list ) {

	// try_emplace does lookup and insertion in one step and builds a glyph only when the code is
	// new. An existing glyph stays on the list it is on, so AffirmGlyph does not queue a loaded
	// glyph again.
	auto found = this->mGlyphMap.try_emplace ( code );
	VEXOGlyph& glyph = found.first->second;
	if ( found.second ) {
		glyph.mCode = code;
		// New glyphs go to the head: asking for 65 and then 66 gives the list 66, 65.
		glyph.mNext = list;
		list = &glyph;
	}
	return glyph;
}

//----------------------------------------------------------------//
VEXOGlyph& VEXOGlyphSet::AffirmGlyph ( uint32_t code ) {
	return this->Affirm ( code, this->mPending );
}

//----------------------------------------------------------------//
VEXOGlyph& VEXOGlyphSet::EditGlyph ( uint32_t code ) {
	return this->Affirm ( code, this->mLoaded );
}

//----------------------------------------------------------------//
const VEXOGlyph* VEXOGlyphSet::GetGlyph ( uint32_t code ) const {
	auto found = this->mGlyphMap.find ( code );
	return ( found != this->mGlyphMap.end ()) ? &found->second : nullptr;
}

//----------------------------------------------------------------//
template < typename SELF, typename VISIT >
void VEXOGlyphSet::VisitSavedFields ( SELF& self, VISIT&& visit ) {

	// The key strings are the saved format, so renaming one here cuts the link to tables already
	// written.
	visit ( "mSize",	self.mSize );
	visit ( "mHeight",	self.mHeight );
	visit ( "mAscent",	self.mAscent );
}

//----------------------------------------------------------------//
// The lists are rebuilt in code-point order: a glyph with a page came from
// a cache or a ready-made font, any other still waits to be rendered.
void VEXOGlyphSet::SerializeIn ( VEXOLuaState& state ) {

	VisitSavedFields ( *this, state.FieldReader ( -1 ));

	if ( state.GetFieldWithType ( -1, "mGlyphMap", LUA_TTABLE )) {
		for ( int itr = state.TableIterBegin ( -1 ); state.TableIterNext ( itr ); ) {
			// Entries of the wrong type are skipped, and the rest of the table is still read.
			if ( !state.IsType ( -2, LUA_TNUMBER ) || !state.IsType ( -1, LUA_TTABLE )) continue;
			uint32_t code = state.GetValue < uint32_t >( -2, 0 );
			// A code already in the map is read into its existing glyph, and glyphs the table does
			// not mention stay.
			this->mGlyphMap [ code ].SerializeIn ( state );
		}
		state.Pop ( 1 );
	}

	this->mPending = nullptr;
	this->mLoaded = nullptr;
	// Each tail points at the link to fill next, at first the list head itself, so an empty list
	// needs no special case.
	VEXOGlyph** pendingTail = &this->mPending;
	VEXOGlyph** loadedTail = &this->mLoaded;
	for ( auto& entry : this->mGlyphMap ) {
		VEXOGlyph& glyph = entry.second;
		// A reference, so that advancing tail moves the chosen list's own tail. If 65 and 67 have
		// pages and 66 has none, loaded becomes 65, 67 and pending becomes 66.
		VEXOGlyph**& tail = ( glyph.mPageID == VEXOGlyph::NONE ) ? pendingTail : loadedTail;
		// Clears any link from before, which also ends the list should this glyph be the last.
		glyph.mNext = nullptr;
		*tail = &glyph;
		tail = &glyph.mNext;
	}
}

//----------------------------------------------------------------//
void VEXOGlyphSet::SerializeOut ( VEXOLuaState& state ) const {

	VisitSavedFields ( *this, state.FieldWriter ( -1 ));

	lua_newtable ( state );
	// The lists themselves are not written, as SerializeIn derives them from each glyph's page.
	for ( const auto& entry : this->mGlyphMap ) {
		state.Push ( entry.first );
		lua_newtable ( state );
		entry.second.SerializeOut ( state );
		lua_rawset ( state, -3 );
	}
	lua_setfield ( state, -2, "mGlyphMap" );
}
