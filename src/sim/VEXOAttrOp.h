// VEXOAttrOp: the value carried by one attribute operation (check, get, set,
// add) between a node and its caller. It lives on the caller's stack and
// holds a float, a pointer or a small vector, tagged with its TQTypeID.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "sim/TQTypeID.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class VEXOAttrOp {
public:

	// Attribute ids: bits 16-29 hold the declaring class's type id, bits 0-15
	// the attribute's index in that class. Bits 30-31 carry capability flags,
	// which a published id never has.
	static constexpr uint32_t ATTR_ID_MASK		= 0x3fffffff;
	static constexpr uint32_t ATTR_READ			= 0x40000000;
	static constexpr uint32_t ATTR_WRITE		= 0x80000000;
	static constexpr uint32_t ATTR_READ_WRITE	= 0xC0000000;
	static constexpr uint32_t NULL_ATTR			= 0x3fffffff;

	enum {
		ADD		= 1,
		CHECK	= 2,
		GET		= 3,
		SET		= 4,
	};

	static const uint32_t VALUE_SIZE = 16;

	uint32_t		mTypeID = 0;	// of the value carried; 0 when there is none
	uint32_t		mFlags = 0;		// capabilities, written by the attribute's owner
	// Written by the owner of a trait, whose GET answers the same pointer for
	// the owner's whole life: a link reads it once, when it is made.
	bool			mFixed = false;

	//----------------------------------------------------------------//
	static uint32_t ClassOf ( uint32_t attrID ) { return ( attrID >> 16 ) & 0x3fff; }
	static uint32_t IndexOf ( uint32_t attrID ) { return attrID & 0xffff; }
	static uint32_t PackID ( uint32_t classID, uint32_t index ) { return (( classID << 16 ) & 0x3fff0000 ) | ( index & 0xffff ); }
	// The value of an attribute constant of TYPE's class table (VEXO_ATTR):
	// TYPE's type id is taken when the class is published.
	template < typename TYPE >
	static lua_Number LuaAttrID ( lua_Number index ) { return PackID ( TQTypeID < TYPE >::GetID (), ( uint32_t )index ); }

	//----------------------------------------------------------------//
	// The whole attribute contract for one stored value: reports the flags,
	// answers GET, and takes SET and ADD of the same value type when the
	// attribute is writable. Always true: the caller owns the attribute.
	template < typename TYPE >
	bool Apply ( TYPE& attribute, uint32_t opCode, uint32_t flags ) {

		this->mFlags = flags;
		switch ( opCode ) {
			case GET:
				this->SetValue < TYPE >( attribute );
				break;
			case SET:
				if (( flags & ATTR_WRITE ) && this->IsType < TYPE >()) {
					attribute = this->Value < TYPE >();
				}
				break;
			case ADD:
				if constexpr ( !std::is_pointer < TYPE >::value ) {
					if (( flags & ATTR_WRITE ) && this->IsType < TYPE >()) {
						attribute = attribute + this->Value < TYPE >();
					}
				}
				break;
			default:
				break;
		}
		return true;
	}

	//----------------------------------------------------------------//
	// The contract of a trait: a read-only pointer to a part of its owner.
	template < typename TYPE >
	bool ApplyTrait ( TYPE* trait, uint32_t opCode ) {

		this->mFlags = ATTR_READ;
		this->mFixed = true;
		if ( opCode == GET ) {
			this->SetValue < TYPE* >( trait );
		}
		return true;
	}

	//----------------------------------------------------------------//
	template < typename TYPE >
	TYPE GetValue ( TYPE fallback ) const {
		return this->IsType < TYPE >() ? this->Value < TYPE >() : fallback;
	}

	//----------------------------------------------------------------//
	// The pointer a trait's GET carries.
	void* GetTrait () const {
		return this->mFixed ? this->Value < void* >() : nullptr;
	}

	//----------------------------------------------------------------//
	template < typename TYPE >
	bool IsType () const {
		return this->mTypeID == TQTypeID < TYPE >::GetID ();
	}

	//----------------------------------------------------------------//
	template < typename TYPE >
	void SetValue ( const TYPE& value ) {
		static_assert ( sizeof ( TYPE ) <= VALUE_SIZE && std::is_trivially_copyable < TYPE >::value,
			"attribute values are small plain values" );
		this->mTypeID = TQTypeID < TYPE >::GetID ();
		memcpy ( this->mValue, &value, sizeof ( TYPE ));
	}

private:

	//----------------------------------------------------------------//
	template < typename TYPE >
	TYPE Value () const {
		TYPE value;
		memcpy ( &value, this->mValue, sizeof ( TYPE ));
		return value;
	}

	alignas ( 16 ) unsigned char mValue [ VALUE_SIZE ] = {};
};

// In a block's CONSTANTS: the id of the attribute NAME of the block's class.
#define VEXO_ATTR(NAME) VEXOLuaConst { #NAME, NAME, &VEXOAttrOp::LuaAttrID < Type > }
