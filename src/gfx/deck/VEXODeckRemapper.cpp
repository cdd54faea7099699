// VEXODeckRemapper: the remap table, its entries as node attributes and its
// Lua methods.
#include "gfx/deck/VEXODeckRemapper.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXODeck.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXODeckRemapper, VEXONode ) {

	//----------------------------------------------------------------//
	// remapper:setRemap ( [ index [, remap ] ] )
	// Without a remap, one below the identity value, as it always was.
	static int _setRemap ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODeckRemapper, "Unn" )

		uint32_t index = state.GetValue < uint32_t >( 2, 1 );
		uint32_t element = index - 1;
		self->SetRemap ( element, state.GetValue < uint32_t >( 3, element ));
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Reserve < &VEXODeckRemapper::Reserve, sizeof ( uint32_t ) >( "reserve" ).Signature ( "Un" ),
		Method < &VEXODeckRemapper::SetBase >( "setBase", 0 ),
		Handler ( "setRemap", _setRemap ),
	};
};

//================================================================//
// VEXODeckRemapper
//================================================================//

//----------------------------------------------------------------//
VEXODeckRemapper::VEXODeckRemapper () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXODeckRemapper::~VEXODeckRemapper () {
}

//----------------------------------------------------------------//
// The whole id less one is the element: no class part is decoded. Entries
// travel as floats, so only a write of a float stores one back: a read
// keeps entries above 2^24 (flip bits among them) exact.
bool VEXODeckRemapper::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	uint32_t element = ( attrID & VEXOAttrOp::ATTR_ID_MASK ) - 1;
	if (( element < this->mBase ) || ( element >= this->mRemap.Size ())) return false;

	float value = ( float )this->mRemap [ element ];
	attrOp.Apply ( value, op, VEXOAttrOp::ATTR_READ_WRITE );
	bool written = (( op == VEXOAttrOp::SET ) || ( op == VEXOAttrOp::ADD )) && attrOp.IsType < float >();
	if ( written ) {
		this->mRemap [ element ] = VEXOConvert::ToUnsigned < uint32_t >( value );
	}
	return true;
}

//----------------------------------------------------------------//
uint32_t VEXODeckRemapper::Remap ( uint32_t index ) const {

	uint32_t element = ( index & VEXODeck::ITEM_MASK ) - 1;
	if (( element < this->mBase ) || ( element >= this->mRemap.Size ())) return index;
	return ( this->mRemap [ element ] ^ ( index & VEXODeck::TILE_XY_FLIP )) | ( index & VEXODeck::TILE_HIDE );
}

//----------------------------------------------------------------//
bool VEXODeckRemapper::Reserve ( uint32_t count ) {

	if ( !this->mRemap.TryInit ( count )) return false;
	for ( uint32_t i = 0; i < count; ++i ) {
		this->mRemap [ i ] = i + 1;
	}
	return true;
}

//----------------------------------------------------------------//
// Beyond the table nothing changes, and nothing is reported.
void VEXODeckRemapper::SetRemap ( uint32_t element, uint32_t remap ) {

	if ( element < this->mRemap.Size ()) {
		this->mRemap [ element ] = remap;
	}
}
