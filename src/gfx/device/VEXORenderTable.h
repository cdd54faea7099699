// VEXORenderTable: the walk over a Lua render table, a display list that
// frame buffers (over renderables) and the render manager (over frame
// buffers) render in order. Integer keys from 1 are read raw; a nested table
// is walked in place; an engine object of the walk's class renders, any
// other userdata is skipped; any other value ends that table's walk.
#pragma once

#include "core/VEXOLuaHold.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaState.h"

class VEXODrawContext;

class VEXORenderTable {
public:

	// Deeper nesting is skipped rather than walked.
	static constexpr int MAX_DEPTH = 256;

	//----------------------------------------------------------------//
	// A value that is not a table renders nothing.
	template < typename TYPE >
	static void Render ( VEXOLuaState& state, int idx, VEXODrawContext& context ) {
		if (( lua_type ( state, idx ) != LUA_TTABLE ) || !lua_checkstack ( state, 2 )) return;
		lua_pushvalue ( state, idx );
		int top = lua_gettop ( state );
		Walk < TYPE >( state, top, top, context );
		lua_pop ( state, 1 );
	}

private:

	//----------------------------------------------------------------//
	// The tables being walked, from the outermost, fill the stack from
	// 'bottom' up to 'table'; a table already among them is not walked again.
	static bool IsOnPath ( lua_State* L, int bottom, int top, int idx ) {
		for ( int slot = bottom; slot <= top; ++slot ) {
			if ( lua_rawequal ( L, slot, idx )) return true;
		}
		return false;
	}

	//----------------------------------------------------------------//
	// Each value stays on the stack while it renders, so a render that runs
	// Lua cannot have it collected, and its object is held, so a script that
	// deletes it there leaves it whole until its render returns.
	template < typename TYPE >
	static void Walk ( VEXOLuaState& state, int bottom, int table, VEXODrawContext& context ) {
		lua_State* L = state;
		for ( int i = 1; ; ++i ) {
			lua_rawgeti ( L, table, i );
			int type = lua_type ( L, -1 );
			if ( type == LUA_TUSERDATA ) {
				TYPE* object = state.GetLuaObject < TYPE >( -1, false );
				if ( object ) {
					VEXOLuaHold hold ( object );
					object->Render ( context );
				}
			}
			else if ( type == LUA_TTABLE ) {
				int nested = lua_gettop ( L );
				bool walk = (( nested - bottom ) < MAX_DEPTH ) && !IsOnPath ( L, bottom, table, nested ) && lua_checkstack ( L, 2 );
				if ( walk ) {
					Walk < TYPE >( state, bottom, nested, context );
				}
			}
			else {
				lua_pop ( L, 1 );
				return;
			}
			lua_pop ( L, 1 );
		}
	}
};
