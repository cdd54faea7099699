// VEXOProp: attributes, the node update that keeps visibility and world
// bounds current, drawing, bounds, the point test and the Lua methods.
#include "scene/VEXOProp.h"

#include "core/VEXOConvert.h"
#include "core/VEXODeserializer.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOScopedRetain.h"
#include "core/VEXOSerializer.h"
#include "gfx/deck/VEXODebugLines.h"
#include "gfx/deck/VEXODeck.h"
#include "gfx/deck/VEXODeckGfxState.h"
#include "gfx/deck/VEXODeckRemapper.h"
#include "gfx/deck/VEXODraw.h"
#include "gfx/deck/VEXOGrid.h"
#include "gfx/device/VEXODrawContext.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOGfxState.h"
#include "gfx/device/VEXOShader.h"
#include "gfx/device/VEXOTexture.h"
#include "scene/VEXOPartition.h"
#include "scene/VEXOPartitionLevel.h"
#include "scene/VEXOPartitionResultBuffer.h"
#include "scene/VEXOScissorRect.h"
#include "scene/VEXOSurfaceSampler2D.h"
#include "scene/VEXORenderMgr.h"

#include <new>

namespace {

//----------------------------------------------------------------//
TQAffine3D ToAffine ( const TQMatrix4x4& mtx ) {

	// Drops the bottom row of a column-major 4x4 matrix to get the 3x4 layout. Column 3, row 1
	// (the y translation) moves from index 13 to index 10.
	TQAffine3D affine;
	for ( uint32_t column = 0; column < 4; ++column ) {
		for ( uint32_t row = 0; row < 3; ++row ) {
			affine.m [( column * 3 ) + row ] = mtx.m [( column * 4 ) + row ];
		}
	}
	return affine;
}

//----------------------------------------------------------------//
uint32_t PropAttr ( uint32_t index ) {
	// Packs the class id in with the index, so the same index in another class gives a different
	// attribute. ApplyAttrOp takes the two apart again with ClassOf and IndexOf.
	return VEXOAttrOp::PackID ( TQTypeID < VEXOProp >::GetID (), index );
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOProp, VEXOTransform, VEXOColor, VEXORenderable ) {

	//----------------------------------------------------------------//
	// prop:setBillboard ( [ flag ] ), prop:setExpandForSort ( [ flag ] ),
	// prop:setVisible ( [ flag ] ): a missing flag turns the prop visible and
	// the others off; visibility reaches the prop's dependants.
	template < uint32_t FLAG, bool SCHEDULE >
	static int _setFlag ( lua_State* L ) {
		// One handler serves several flags. FLAG picks the bit and the default, and SCHEDULE says
		// whether a node update follows. Visibility needs one because OnNodeUpdate combines it
		// with the inherited value; the billboard bit is read at draw time by GetDrawingMtx, so it
		// does without.
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		bool set = state.GetValue < bool >( 2, FLAG == FLAG_LOCAL_VISIBLE );
		self->mFlags = set ? ( self->mFlags | FLAG ) : ( self->mFlags & ~FLAG );
		if ( SCHEDULE ) {
			self->ScheduleUpdate ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// prop:getBounds ()
	static int _getBounds ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		TQBox bounds;
		// The box is in model space and worked out at the time of the call. A repeating grid
		// (global) or a prop with nothing to measure (empty) returns no values.
		if ( self->GetPropBounds ( bounds ) != BOUNDS_FINITE ) return 0;
		return state.Push ( bounds.mMin, bounds.mMax );
	}

	//----------------------------------------------------------------//
	// prop:getDims ()
	static int _getDims ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		TQBox bounds;
		if ( self->GetPropBounds ( bounds ) != BOUNDS_FINITE ) return 0;
		// These are model space sizes, so the prop's own scale is not part of them.
		return state.Push ( bounds.mMax.mX - bounds.mMin.mX, bounds.mMax.mY - bounds.mMin.mY, bounds.mMax.mZ - bounds.mMin.mZ );
	}

	//----------------------------------------------------------------//
	// prop:getGrid ()
	static int _getGrid ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		if ( !self->mGrid ) return 0;
		state.Push ( self->mGrid );
		return 1;
	}

	//----------------------------------------------------------------//
	// prop:getPriority ()
	static int _getPriority ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		if ( self->mPriority == PRIORITY_UNSET ) return 0;
		state.Push ( self->mPriority );
		return 1;
	}

	//----------------------------------------------------------------//
	// prop:getWorldBounds ()
	// Only for a prop in a partition, and one with finite bounds there.
	static int _getWorldBounds ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		VEXOPartition* partition = self->mPartition;
		if ( !partition ) return 0;
		// The world bounds are only as fresh as the last node update, so one is forced before they
		// are read.
		self->ForceUpdate ();
		// The forced update may have changed the partition, so the saved pointer is compared with
		// the current one before it is used. This order matters: IsEmpty and IsGlobal must not be
		// called on a partition the prop has left.
		if (( self->mPartition != partition ) || partition->IsEmpty ( *self ) || partition->IsGlobal ( *self )) return 0;
		return state.Push ( self->mWorldBounds.mMin, self->mWorldBounds.mMax );
	}

	//----------------------------------------------------------------//
	// prop:inside ( [ x, y, z [, pad ] ] )
	static int _inside ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		TQVec3D point;
		point.Init ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ));
		state.Push ( self->Inside ( point, state.GetValue < float >( 5, 0.0f )));
		return 1;
	}

	//----------------------------------------------------------------//
	// prop:setBlendEquation ( [ equation ] )
	static int _setBlendEquation ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )
		self->mBlendMode.SetBlendEquation ( state.GetValue < uint32_t >( 2, TQGL_FUNC_ADD ));
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// prop:setBlendMode ( [ mode ] )
	// prop:setBlendMode ( srcFactor, dstFactor )
	static int _setBlendMode ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		if ( state.IsType ( 2, LUA_TNUMBER ) && state.IsType ( 3, LUA_TNUMBER )) {
			// Both arguments must be numbers to count as a pair of factors. A lone number is taken
			// as a preset such as BLEND_ADD, and no argument gives BLEND_NORMAL.
			self->mBlendMode.SetBlend ( state.GetValue < uint32_t >( 2, TQGL_ONE ), state.GetValue < uint32_t >( 3, TQGL_ONE_MINUS_SRC_ALPHA ));
		}
		else {
			self->mBlendMode.SetBlend ( state.GetValue < uint32_t >( 2, VEXOBlendMode::BLEND_NORMAL ));
		}
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// prop:setBounds ( [ xMin, yMin, zMin, xMax, yMax, zMax ] )
	// Anything but six numbers clears the override.
	static int _setBounds ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		if ( state.CheckParams ( 2, "NNNNNN", false )) {
			// The corners are in model space and stored as given, without sorting; UpdateBounds
			// and Inside sort the boxes they derive from them. While the flag is set,
			// GetPropBounds looks at neither the grid nor the deck.
			TQBox& box = self->mBoundsOverride;
			box.mMin.Init ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ));
			box.mMax.Init ( state.GetValue < float >( 5, 0.0f ), state.GetValue < float >( 6, 0.0f ), state.GetValue < float >( 7, 0.0f ));
			self->mFlags |= FLAG_BOUNDS_OVERRIDE;
		}
		else {
			// Only the flag is cleared. The old corners stay in mBoundsOverride, but GetPropBounds
			// does not read them without the flag.
			self->mFlags &= ~FLAG_BOUNDS_OVERRIDE;
		}
		// The update recomputes the world bounds and passes them to the partition; until then both
		// still reflect the old box.
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// prop:setGrid ( grid )
	// Only a grid replaces the grid: nil keeps it.
	static int _setGrid ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		VEXOGrid* grid = state.GetLuaObject < VEXOGrid >( 2, true );
		if ( grid ) {
			self->LuaReplace ( self->mGrid, grid );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// prop:setGridScale ( [ xScale, yScale ] )
	static int _setGridScale ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )
		self->mGridScale.Init ( state.GetValue < float >( 2, 1.0f ), state.GetValue < float >( 3, 1.0f ));
		return 0;
	}

	//----------------------------------------------------------------//
	// prop:setIndex ( [ index ] )
	static int _setIndex ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )
		self->mIndex = state.GetValue < uint32_t >( 2, 1 );
		// The index picks the deck item whose box GetPropBounds returns, so a new index can mean
		// new world bounds.
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// prop:setPriority ( [ priority ] )
	static int _setPriority ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		if ( state.IsType ( 2, LUA_TNUMBER )) {
			self->mPriority = VEXOConvert::ToSigned < int32_t >( lua_tonumber ( L, 2 ));
		}
		else {
			// Without a number the priority goes back to unset, and a prop in a partition is
			// handed to that partition's AffirmPriority. Outside a partition it stays unset, and
			// getPriority then returns nothing.
			self->mPriority = PRIORITY_UNSET;
			if ( self->mPartition ) {
				self->mPartition->AffirmPriority ( *self );
			}
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// prop:setScissorRect ( [ scissorRect ] )
	static int _setScissorRect ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )
		VEXOScissorRect* scissorRect = nullptr;
		// When the argument cannot be read as a scissor rect, the current one stays in place.
		if ( !VEXOLuaBinder::ReadObject ( state, 2, scissorRect )) return 0;
		self->LuaReplace ( self->mScissorRect, scissorRect );
		return 0;
	}

	//----------------------------------------------------------------//
	// prop:setTexture ( [ texture | path | image | dataBuffer | stream ] )
	// A value no texture can be made from clears the texture.
	static int _setTexture ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )

		VEXOGfxState* texture = VEXOTexture::AffirmTexture ( state, 2 );
		// The replacement comes before the null test, which is how a value that makes no texture
		// clears the old one. A texture that was made is returned, so a script that passed a path
		// gets hold of the object.
		self->LuaReplace ( self->mTexture, texture );
		if ( !texture ) return 0;
		state.Push ( texture );
		return 1;
	}

	//----------------------------------------------------------------//
	// prop:setRemapper ( [ remapper ] ), prop:setShader ( [ shader ] ),
	// prop:setUVTransform ( [ transform ] )
	template < typename TYPE, TYPE* VEXOProp::*MEMBER >
	static int _setDependent ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOProp, "U" )
		TYPE* member = nullptr;
		// A failed read leaves the member as it was. MEMBER is a pointer to the field, so one body
		// serves the remapper, the shader and the UV transform.
		if ( !VEXOLuaBinder::ReadObject ( state, 2, member )) return 0;
		self->SetDependentMember ( self->*MEMBER, member );
		return 0;
	}

	// CULL_NONE and DEPTH_TEST_DISABLE are 0, the same value setCullMode and setDepthTest fall
	// back to without an argument. The other cull and depth names carry the GL values, which
	// LoadGfxState passes on to the device.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_ATTR ( ATTR_BLEND_MODE ),
		VEXO_ATTR ( ATTR_INDEX ),
		VEXO_ATTR ( ATTR_LOCAL_VISIBLE ),
		VEXO_ATTR ( ATTR_PARTITION ),
		VEXO_ATTR ( ATTR_SHADER ),
		VEXO_ATTR ( ATTR_VISIBLE ),
		VEXOLuaConst { "BLEND_ADD", ( uint32_t )VEXOBlendMode::BLEND_ADD },
		VEXOLuaConst { "BLEND_MULTIPLY", ( uint32_t )VEXOBlendMode::BLEND_MULTIPLY },
		VEXOLuaConst { "BLEND_NORMAL", ( uint32_t )VEXOBlendMode::BLEND_NORMAL },
		VEXOLuaConst { "CULL_ALL", ( uint32_t )TQGL_FRONT_AND_BACK },
		VEXOLuaConst { "CULL_BACK", ( uint32_t )TQGL_BACK },
		VEXOLuaConst { "CULL_FRONT", ( uint32_t )TQGL_FRONT },
		VEXOLuaConst { "CULL_NONE", 0u },
		VEXOLuaConst { "DEPTH_TEST_ALWAYS", ( uint32_t )TQGL_ALWAYS },
		VEXOLuaConst { "DEPTH_TEST_DISABLE", 0u },
		VEXOLuaConst { "DEPTH_TEST_EQUAL", ( uint32_t )TQGL_EQUAL },
		VEXOLuaConst { "DEPTH_TEST_GREATER", ( uint32_t )TQGL_GREATER },
		VEXOLuaConst { "DEPTH_TEST_GREATER_EQUAL", ( uint32_t )TQGL_GEQUAL },
		VEXOLuaConst { "DEPTH_TEST_LESS", ( uint32_t )TQGL_LESS },
		VEXOLuaConst { "DEPTH_TEST_LESS_EQUAL", ( uint32_t )TQGL_LEQUAL },
		VEXOLuaConst { "DEPTH_TEST_NEVER", ( uint32_t )TQGL_NEVER },
		VEXOLuaConst { "DEPTH_TEST_NOTEQUAL", ( uint32_t )TQGL_NOTEQUAL },
		VEXO_ATTR ( FRAME_TRAIT ),
		VEXO_GL_CONST ( DST_ALPHA ),
		VEXO_GL_CONST ( DST_COLOR ),
		VEXO_GL_CONST ( FUNC_ADD ),
		VEXO_GL_CONST ( FUNC_REVERSE_SUBTRACT ),
		VEXO_GL_CONST ( FUNC_SUBTRACT ),
		VEXO_GL_CONST ( ONE ),
		VEXO_GL_CONST ( ONE_MINUS_DST_ALPHA ),
		VEXO_GL_CONST ( ONE_MINUS_DST_COLOR ),
		VEXO_GL_CONST ( ONE_MINUS_SRC_ALPHA ),
		VEXO_GL_CONST ( ONE_MINUS_SRC_COLOR ),
		VEXO_GL_CONST ( SRC_ALPHA ),
		VEXO_GL_CONST ( SRC_ALPHA_SATURATE ),
		VEXO_GL_CONST ( SRC_COLOR ),
		VEXO_GL_CONST ( ZERO ),
		VEXO_ATTR ( INHERIT_FRAME ),
		VEXO_ATTR ( INHERIT_VISIBLE ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getBounds", _getBounds ),
		Handler ( "getDims", _getDims ),
		Handler ( "getGrid", _getGrid ),
		Get < &VEXOProp::mIndex >( "getIndex" ),
		Handler ( "getPriority", _getPriority ),
		Handler ( "getWorldBounds", _getWorldBounds ),
		Handler ( "inside", _inside ),
		Method < &VEXOProp::IsVisible >( "isVisible" ),
		Handler ( "setBillboard", _setFlag < FLAG_BILLBOARD, false > ),
		Handler ( "setBlendEquation", _setBlendEquation ),
		Handler ( "setBlendMode", _setBlendMode ),
		Handler ( "setBounds", _setBounds ),
		Set < &VEXOProp::mCullMode >( "setCullMode", 0 ).CheckSelfOnly (),
		Method < &VEXOProp::SetDeck >( "setDeck", nullptr ).CheckSelfOnly (),
		Set < &VEXOProp::mDepthMask >( "setDepthMask", true ).CheckSelfOnly (),
		Set < &VEXOProp::mDepthTest >( "setDepthTest", 0 ).CheckSelfOnly (),
		Handler ( "setExpandForSort", _setFlag < FLAG_EXPAND_FOR_SORT, false > ),
		Handler ( "setGrid", _setGrid ),
		Handler ( "setGridScale", _setGridScale ),
		Handler ( "setIndex", _setIndex ),
		Method < &VEXOProp::SetParent >( "setParent", nullptr ).CheckSelfOnly (),
		Handler ( "setPriority", _setPriority ),
		Handler ( "setRemapper", _setDependent < VEXODeckRemapper, &VEXOProp::mRemapper > ),
		Handler ( "setScissorRect", _setScissorRect ),
		Handler ( "setShader", _setDependent < VEXOShader, &VEXOProp::mShader > ),
		Handler ( "setTexture", _setTexture ),
		Handler ( "setUVTransform", _setDependent < VEXOTransformBase, &VEXOProp::mUVTransform > ),
		Handler ( "setVisible", _setFlag < FLAG_LOCAL_VISIBLE, true > ),
	};
};

//================================================================//
// VEXOProp
//================================================================//

//----------------------------------------------------------------//
VEXOProp::VEXOProp () :
	mLinkInCell ( this ) {

	LuaBinding::SetType ( this );
	// Both boxes start at zero so that a read before the first node update, or before any override
	// is set, finds defined numbers.
	this->mWorldBounds.Init ( 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
	this->mGridScale.Init ( 1.0f, 1.0f );
	this->mBoundsOverride.Init ( 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOProp::~VEXOProp () {

	// The cell has to let go of the prop first, or it would be left with a link into a destroyed
	// object.
	if ( this->mCell ) {
		this->mCell->RemoveProp ( *this );
	}
	// These members are shared Lua objects held by the prop. Each takes its release here, matching
	// the LuaReplace or SetDependentMember that stored it.
	this->LuaRelease ( this->mDeck );
	this->LuaRelease ( this->mRemapper );
	this->LuaRelease ( this->mGrid );
	this->LuaRelease ( this->mShader );
	this->LuaRelease ( this->mTexture );
	this->LuaRelease ( this->mUVTransform );
	this->LuaRelease ( this->mScissorRect );
}

//----------------------------------------------------------------//
// Each cell's box is its tile's bounds at the size the tile is drawn, so that
// it covers what the cell shows.
void VEXOProp::AddToResults ( VEXOPartitionResultBuffer& buffer, uint32_t key ) {

	// An expanded grid gives one result per visible tile, so tiles can be sorted one by one among
	// other props. Any other prop gives a single result at the end of the method.
	if ( this->ExpandsForSort ()) {

		// A script deck's bounds may drop the deck, the grid or the
		// remapper: the loop holds them until it ends.
		VEXOScopedRetain < VEXOGrid > grid ( this->mGrid );
		VEXOScopedRetain < VEXODeck > deck ( this->mDeck );
		VEXOScopedRetain < VEXODeckRemapper > remapper ( this->mRemapper );
		TQVec3D tileScale;
		// Deck items are measured in units of a tile, so their boxes are scaled by the tile size.
		// Depth has no tile size and keeps a scale of 1.
		tileScale.Init ( grid->GetTileWidth (), grid->GetTileHeight (), 1.0f );

		VEXOGridCoord c0;
		VEXOGridCoord c1;
		VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
		if ( device ) {
			this->GetGridBoundsInView ( *device, c0, c1 );
		}

		// Both corners belong to the range: c0 = (2, 1) and c1 = (4, 1) visit three cells.
		for ( int y = c0.mY; y <= c1.mY; ++y ) {
			for ( int x = c0.mX; x <= c1.mX; ++x ) {

				// The wrapped coordinate is used only to look up the tile; the place and the cell
				// address below come from the unwrapped one. In a repeating grid each visible copy
				// of a tile therefore gets its own result.
				VEXOGridCoord wrapped = grid->WrapCoord ( x, y );
				uint32_t tile = grid->GetTile ( wrapped.mX, wrapped.mY );
				// Cells without an item give no result, so they cost nothing in the sort.
				if ( !VEXODeck::HasItem ( tile )) continue;

				VEXOGridCoord coord ( x, y );
				TQVec2D tileLoc = grid->GetTileLoc ( coord, VEXOGridSpace::TILE_CENTER );
				TQVec3D loc;
				loc.Init ( tileLoc.mX, tileLoc.mY, 0.0f );

				// The order matters: scaling after the offset would scale the tile's position too.
				// With a tile of 32 by -32, a box from -0.5 to 0.5 becomes -16 to 16 in x and 16
				// to -16 in y; Bless puts the y pair back in order, and an offset of x = 100 then
				// gives 84 to 116.
				TQBox box = deck->GetBounds ( tile, remapper.Get ());
				box.Scale ( tileScale );
				box.Bless ();
				box.Offset ( loc );
				box.Transform ( this->GetLocalToWorldMtx ());
				// The location is needed in grid space for the offset above, so it is turned into
				// a world position only now.
				this->GetLocalToWorldMtx ().Transform ( loc );

				// The cell address is the sub-primitive id. DrawGrid gets it back as subPrimID and
				// draws just that cell.
				buffer.PushResult ( this, key, grid->GetCellAddr ( coord ), this->mPriority, loc, box );
			}
		}
		return;
	}

	const TQAffine3D& mtx = this->GetLocalToWorldMtx ();
	TQVec3D loc;
	// Elements 9 to 11 are the last column of the affine matrix, the prop's world translation, so
	// the result sorts by the prop's origin and not by the centre of its bounds.
	loc.Init ( mtx.m [ 9 ], mtx.m [ 10 ], mtx.m [ 11 ]);
	// An id of -1 stands for the whole prop; DrawGrid tests for it and then draws every cell in
	// view.
	buffer.PushResult ( this, key, -1, this->mPriority, loc, this->mWorldBounds );
}

//----------------------------------------------------------------//
// Ids this class does not own go to the colour, then the transform. The
// colour answers only its own class's ids, so any other goes straight to the
// transform: what drivers move each step (location, rotation, scale) takes
// the short way.
bool VEXOProp::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	uint32_t classID = VEXOAttrOp::ClassOf ( attrID );
	if ( classID == TQTypeID < VEXOTransform >::GetID ()) {
		return VEXOTransform::ApplyAttrOp ( attrID, attrOp, op );
	}

	if (( classID == TQTypeID < VEXOProp >::GetID ()) && ( VEXOAttrOp::IndexOf ( attrID ) <= ATTR_VISIBLE )) {

		switch ( VEXOAttrOp::IndexOf ( attrID )) {

			case ATTR_INDEX: {
				// The index goes through a float so that arithmetic operations can work on it, and
				// is converted back to unsigned afterwards.
				float index = ( float )this->mIndex;
				attrOp.Apply ( index, op, VEXOAttrOp::ATTR_READ_WRITE );
				this->mIndex = VEXOConvert::ToUnsigned < uint32_t >( index );
				break;
			}
			case ATTR_PARTITION: {
				VEXOPartition* partition = this->mPartition;
				attrOp.Apply ( partition, op, VEXOAttrOp::ATTR_READ_WRITE );
				// Only a plain set moves the prop. Other operations may fill in attrOp but do not
				// touch the partition membership, and SetPartition ignores a set to the partition
				// the prop is already in.
				if ( op == VEXOAttrOp::SET ) {
					this->SetPartition ( partition );
				}
				break;
			}
			case ATTR_SHADER: {
				VEXOShader* shader = this->mShader;
				attrOp.Apply ( shader, op, VEXOAttrOp::ATTR_READ_WRITE );
				this->LuaReplace ( this->mShader, shader );
				break;
			}
			case ATTR_BLEND_MODE:
				// A blend mode is not a number, so Apply is not used: get and set are handled by
				// hand, other operations do nothing, and a set with a value of another type is
				// ignored.
				attrOp.mFlags = VEXOAttrOp::ATTR_READ_WRITE;
				if ( op == VEXOAttrOp::GET ) {
					attrOp.SetValue ( this->mBlendMode );
				}
				else if (( op == VEXOAttrOp::SET ) && attrOp.IsType < VEXOBlendMode >()) {
					this->mBlendMode = attrOp.GetValue ( this->mBlendMode );
				}
				break;

			case ATTR_LOCAL_VISIBLE: {
				float visible = ( this->mFlags & FLAG_LOCAL_VISIBLE ) ? 1.0f : 0.0f;
				attrOp.Apply ( visible, op, VEXOAttrOp::ATTR_READ_WRITE );
				// Any result other than zero counts as visible, so an animated value of 0.25 still
				// shows the prop. A get changes nothing and must not schedule an update.
				if ( op != VEXOAttrOp::GET ) {
					this->mFlags = ( visible != 0.0f ) ? ( this->mFlags | FLAG_LOCAL_VISIBLE ) : ( this->mFlags & ~FLAG_LOCAL_VISIBLE );
					this->ScheduleUpdate ();
				}
				break;
			}
			case ATTR_VISIBLE: {
				// This is the combined result that children link to through INHERIT_VISIBLE. It is
				// read-only, as OnNodeUpdate works it out from the local flag and the parent.
				float visible = this->IsVisible () ? 1.0f : 0.0f;
				attrOp.Apply ( visible, op, VEXOAttrOp::ATTR_READ );
				break;
			}
		}
		return true;
	}
	if ( VEXOColor::ApplyAttrOp ( attrID, attrOp, op )) return true;
	return VEXOTransform::ApplyAttrOp ( attrID, attrOp, op );
}

//----------------------------------------------------------------//
void VEXOProp::Draw ( VEXODrawContext& context, int subPrimID ) {

	// Visibility is tested before the deck, so a hidden prop without a deck is not reported.
	if ( !this->IsVisible ()) return;
	if ( !this->mDeck ) {
		this->ReportNoDeck ();
		return;
	}

	VEXOGfxDevice& device = context.GetDevice ();
	// The device state is loaded before any deck call, because the deck draws with whatever
	// shader, texture, colour and blending are set at that moment.
	this->LoadGfxState ( device );
	this->LoadUVTransform ( device );

	if ( this->mGrid ) {
		this->DrawGrid ( device, subPrimID );
	}
	else {
		this->DrawItem ( device );
	}
}

//----------------------------------------------------------------//
void VEXOProp::AwaitFirstFrame ( uint32_t frames ) {

	VEXORenderMgr* renderMgr = GetGlobal < VEXORenderMgr >();
	// Registers at most once per prop. Without a render manager the flag stays false, so a later
	// call can still register.
	if ( this->mFirstFrameAwaited || !renderMgr ) return;
	this->mFirstFrameAwaited = true;
	renderMgr->AwaitFirstPass ( *this, frames );
}

//----------------------------------------------------------------//
// A repeating grid draws its wrapped tiles at their unwrapped places. A
// script the deck runs may drop the deck, the grid or the remapper, so the
// loop holds them until it ends.
void VEXOProp::DrawGrid ( VEXOGfxDevice& device, int subPrimID ) {

	// The world transform is set once for the whole grid; each tile's place and size go to the
	// deck as arguments.
	device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, this->GetDrawingMtx ( device ));

	VEXOScopedRetain < VEXOGrid > grid ( this->mGrid );
	VEXOScopedRetain < VEXODeck > deck ( this->mDeck );
	VEXOScopedRetain < VEXODeckRemapper > remapper ( this->mRemapper );
	float tileWidth = grid->GetTileWidth ();
	float tileHeight = grid->GetTileHeight ();

	if ( subPrimID != -1 ) {
		// The id comes from AddToResults, which pushed the address of a cell it had found to hold
		// an item. The cell is drawn with the same centre and tile size as in the full loop.
		VEXOGridCoord coord = grid->CellAddrToCoord ( subPrimID );
		TQVec2D loc = grid->GetTileLoc ( coord, VEXOGridSpace::TILE_CENTER );
		deck->Draw ( device, grid->GetTile ( coord.mX, coord.mY ), remapper.Get (), loc.mX, loc.mY, 0.0f, tileWidth, tileHeight, 1.0f );
		return;
	}

	VEXOGridCoord c0;
	VEXOGridCoord c1;
	this->GetGridBoundsInView ( device, c0, c1 );

	for ( int y = c0.mY; y <= c1.mY; ++y ) {
		for ( int x = c0.mX; x <= c1.mX; ++x ) {
			// The tile value comes from the wrapped cell and the location from the unwrapped one.
			// In a repeating grid 4 cells wide, x = 5 shows the tile of x = 1 but is drawn at
			// column 5.
			VEXOGridCoord wrapped = grid->WrapCoord ( x, y );
			uint32_t tile = grid->GetTile ( wrapped.mX, wrapped.mY );
			TQVec2D loc = grid->GetTileLoc ( VEXOGridCoord ( x, y ), VEXOGridSpace::TILE_CENTER );
			deck->Draw ( device, tile, remapper.Get (), loc.mX, loc.mY, 0.0f, tileWidth, tileHeight, 1.0f );
		}
	}
}

//----------------------------------------------------------------//
void VEXOProp::DrawItem ( VEXOGfxDevice& device ) {

	device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, this->GetDrawingMtx ( device ));
	this->mDeck->Draw ( device, this->mIndex, this->mRemapper );
}

//----------------------------------------------------------------//
void VEXOProp::DrawDebug ( VEXODrawContext& context, int subPrimID ) {

	VEXOGfxDevice& device = context.GetDevice ();
	VEXODebugLines* debugLines = GetGlobal < VEXODebugLines >();
	if ( !debugLines ) return;

	VEXODraw::Bind ();
	// The model bounds are drawn with the prop's own transform, without the billboard rotation
	// that GetDrawingMtx may add.
	device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, this->GetLocalToWorldMtx ());
	device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );

	TQBox modelBounds;
	// Bind comes first, so the bounds are not computed for a line style that is not to be drawn.
	// Global and empty props have no box to outline here.
	if ( debugLines->Bind ( VEXODebugLines::PROP_MODEL_BOUNDS ) && ( this->GetPropBounds ( modelBounds ) == BOUNDS_FINITE )) {
		VEXODraw::DrawBoxOutline ( modelBounds );
	}

	// mWorldBounds is already in world space, so the prop's transform must be taken off again or
	// it would be applied twice. The cell outlines below depend on this as well.
	device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM );
	if ( debugLines->Bind ( VEXODebugLines::PROP_WORLD_BOUNDS )) {
		VEXODraw::DrawBoxOutline ( this->mWorldBounds );
	}

	// Tests both styles before the cell rectangles are worked out; each style is bound only just
	// before its own outline.
	if ( !debugLines->IsVisible ( VEXODebugLines::PARTITION_CELLS ) && !debugLines->IsVisible ( VEXODebugLines::PARTITION_PADDED_CELLS )) return;

	TQRect cellRect;
	TQRect paddedRect;
	if ( !this->GetCellRect ( &cellRect, &paddedRect )) return;

	// A rectangle without area gives nothing to outline, so it is skipped before its style is
	// bound.
	if (( ( cellRect.Width () * cellRect.Height ()) != 0.0f ) && debugLines->Bind ( VEXODebugLines::PARTITION_CELLS )) {
		VEXODraw::DrawRectOutline ( cellRect );
	}
	if (( ( paddedRect.Width () * paddedRect.Height ()) != 0.0f ) && debugLines->Bind ( VEXODebugLines::PARTITION_PADDED_CELLS )) {
		VEXODraw::DrawRectOutline ( paddedRect );
	}
}

//----------------------------------------------------------------//
bool VEXOProp::GetCellRect ( TQRect* cellRect, TQRect* paddedRect ) const {

	// Either pointer may be null when the caller wants just one rectangle, but asking for neither
	// returns false.
	if ( !cellRect && !paddedRect ) return false;

	// A prop that is in no level has no cell. The rectangles asked for are still written, as
	// zeros, so the caller never holds unset values.
	if ( !this->mLevel ) {
		if ( cellRect ) cellRect->Init ( 0.0f, 0.0f, 0.0f, 0.0f );
		if ( paddedRect ) paddedRect->Init ( 0.0f, 0.0f, 0.0f, 0.0f );
		return false;
	}

	const VEXOGridSpace& gridSpace = this->mLevel->GetGridSpace ();
	// The cell is found from the centre of the world bounds, so a prop that reaches over a cell's
	// edge still belongs to one cell.
	TQVec3D center = this->mWorldBounds.GetCenter ();
	TQRect rect = gridSpace.GetCellRect ( gridSpace.GetCellCoord ( center.mX, center.mY ));

	if ( cellRect ) {
		*cellRect = rect;
	}
	if ( paddedRect ) {
		// Half a cell is added on each side. For a cell size of 64, a cell from 0 to 64 gets a
		// padded range from -32 to 96, twice as wide.
		float pad = this->mLevel->GetCellSize () * 0.5f;
		paddedRect->Init ( rect.mXMin - pad, rect.mYMin - pad, rect.mXMax + pad, rect.mYMax + pad );
	}
	return true;
}

//----------------------------------------------------------------//
TQAffine3D VEXOProp::GetDrawingMtx ( const VEXOGfxDevice& device ) const {

	if ( !( this->mFlags & FLAG_BILLBOARD )) return this->GetLocalToWorldMtx ();
	// The billboard matrix depends on the device's current view, so it is worked out at each draw
	// and not kept in the node's own transform.
	return this->GetBillboardMtx ( ToAffine ( device.GetBillboardMtx ()));
}

//----------------------------------------------------------------//
void VEXOProp::GatherSurfaces ( VEXOSurfaceSampler2D& sampler ) {

	// A prop without a deck has no surfaces to offer, so it does not register as a source.
	if ( this->mDeck ) {
		sampler.SetSourcePrim ( this );
	}
}

//----------------------------------------------------------------//
void VEXOProp::GetGridBoundsInView ( const VEXOGfxDevice& device, VEXOGridCoord& c0, VEXOGridCoord& c1 ) const {

	// The range is set before the early return below, so callers that loop from c0 to c1 have
	// defined corners either way.
	c0 = VEXOGridCoord ( 0, 0 );
	c1 = VEXOGridCoord ( 0, 0 );

	TQRect viewRect;
	// The view volume is cut in the prop's local space, where the grid's cells lie, so the prop's
	// rotation and scale are already accounted for.
	if ( !device.GetViewVolume ().GetXYSectRect ( this->GetWorldToLocalMtx (), viewRect )) return;

	// A script deck's bounds may take the grid away.
	VEXOScopedRetain < VEXOGrid > grid ( this->mGrid );
	// The largest item box of the deck serves as padding, so a cell just outside the view is still
	// included when its item reaches into it.
	TQRect padRect = this->mDeck->GetMaxBounds ().GetRect ( TQBox::PLANE_XY );
	grid->GetCellRange ( viewRect, padRect, c0, c1 );
}

//----------------------------------------------------------------//
// The first match wins: the override, the grid, the deck's item. A grid's
// frame is given with its y values exchanged, as the grid runs down the
// screen; the bounds update sorts it.
uint32_t VEXOProp::GetPropBounds ( TQBox& bounds ) {

	if ( this->mFlags & FLAG_BOUNDS_OVERRIDE ) {
		bounds = this->mBoundsOverride;
		return BOUNDS_FINITE;
	}
	if ( this->mGrid ) {
		// A repeating grid has no edge, so it is reported as global and bounds is left unwritten.
		if ( this->mGrid->GetRepeat ()) return BOUNDS_GLOBAL;
		TQRect frame = this->mGrid->GetFrame ();
		bounds.mMin.Init ( frame.mXMin, frame.mYMax, 0.0f );
		bounds.mMax.Init ( frame.mXMax, frame.mYMin, 0.0f );
		return BOUNDS_FINITE;
	}
	if ( this->mDeck ) {
		// Made in place, so the deck writes the box straight into bounds
		// rather than into a copy that is then copied whole.
		new ( &bounds ) TQBox ( this->mDeck->GetBounds ( this->mIndex, this->mRemapper ));
		return BOUNDS_FINITE;
	}
	// Nothing is written to bounds here either; a caller must look at the status before it reads
	// the box.
	return BOUNDS_EMPTY;
}

//----------------------------------------------------------------//
bool VEXOProp::Inside ( TQVec3D& point, float pad ) {

	// The point is transformed in place, so the caller's vector holds local coordinates
	// afterwards. The test runs in model space, which means it follows the prop's rotation
	// exactly, and pad is measured in model units.
	this->GetWorldToLocalMtx ().Transform ( point );

	TQBox bounds;
	uint32_t status = this->GetPropBounds ( bounds );
	// Both of these statuses leave the box unset, so they have to be answered before it is used.
	if ( status == BOUNDS_GLOBAL ) return true;
	if ( status == BOUNDS_EMPTY ) return false;

	// A grid's box arrives with its y values exchanged and an override may be in any order.
	// Sorting must come before Inflate and Contains, which need min below max.
	bounds.Bless ();
	bounds.Inflate ( pad );
	return bounds.Contains ( point );
}

//----------------------------------------------------------------//
// Without a scissor rect the prop also drops one the layer had set.
void VEXOProp::LoadGfxState ( VEXOGfxDevice& device ) {

	VEXODeckGfxState gfxState;
	if ( this->mDeck ) {
		this->mDeck->GetGfxState ( gfxState );
	}
	// The deck fills in its shader and texture first and the prop's own are applied second, which
	// lets the prop override its deck.
	gfxState.SetShader ( this->mShader );
	gfxState.SetTexture ( this->mTexture );
	// Without a shader from either side, the device keeps the one it has. The texture, by
	// contrast, is passed on in every case, so one left by an earlier prop does not stay bound.
	if ( gfxState.mShader ) {
		device.SetShader ( gfxState.mShader );
	}
	device.SetGfxState ( gfxState.mTexture );

	device.SetPenColor ( this->GetFinalColor ());
	device.SetCullFunc (( uint32_t )this->mCullMode );
	device.SetDepthFunc (( uint32_t )this->mDepthTest );
	device.SetDepthMask ( this->mDepthMask );
	device.SetBlendMode ( this->mBlendMode );

	if ( this->mScissorRect ) {
		// The scissor rect is asked for again at each draw, with the current world to window
		// matrix, so it follows a moving camera.
		device.SetScissorRect ( this->mScissorRect->GetScissorRect ( device.GetWorldToWndMtx ()));
	}
	else {
		device.SetScissorRect ();
	}
}

//----------------------------------------------------------------//
// The prop's UV transform, or none.
void VEXOProp::LoadUVTransform ( VEXOGfxDevice& device ) {

	if ( this->mUVTransform ) {
		device.SetUVTransform ( this->mUVTransform->GetLocalToWorldMtx ());
	}
	else {
		// The transform is reset explicitly, or this prop would draw with the UV transform of the
		// one before it.
		device.SetUVTransform ();
	}
}

//----------------------------------------------------------------//
void VEXOProp::OnNodeUpdate () {

	// Both bases update first: UpdateBounds needs the new local to world matrix that the transform
	// works out here.
	VEXOColor::OnNodeUpdate ();
	VEXOTransform::OnNodeUpdate ();

	// GetPropBounds writes no box for global or empty props, so this start value is what
	// UpdateBounds then receives. For a global prop it is also what gets transformed.
	TQBox bounds = TQBox::Origin ();
	uint32_t status = this->GetPropBounds ( bounds );
	this->UpdateBounds ( bounds, status );

	// Without a link to a parent the default of 1 applies, so a prop on its own depends only on
	// its local flag.
	float inherited = this->GetLinkedValue < float >( PropAttr ( INHERIT_VISIBLE ), 1.0f );
	bool visible = ( this->mFlags & FLAG_LOCAL_VISIBLE ) && ( inherited != 0.0f );
	// The result is kept as a bit of its own, so hiding a parent does not overwrite the local
	// flag, and the child returns to its own setting when the parent shows again.
	this->mFlags = visible ? ( this->mFlags | FLAG_VISIBLE ) : ( this->mFlags & ~FLAG_VISIBLE );
}

//----------------------------------------------------------------//
void VEXOProp::ReportFirstFrame () {

	// Makes the same test as Draw, and so covers a visible prop without a deck that Draw was never
	// called for.
	if ( !this->mDeck && this->IsVisible ()) {
		this->ReportNoDeck ();
	}
}

//----------------------------------------------------------------//
// A prop other props are linked to (their parent, whose transform they
// follow) is there to be followed, not drawn.
void VEXOProp::ReportNoDeck () {

	// Draw comes here on every frame, so the flag limits the log to one message per prop.
	// Returning early for a prop with dependents does not set the flag, so it can still be
	// reported once nothing follows it.
	if ( this->mNoDeckSaid || this->HasDependents ()) return;
	this->mNoDeckSaid = true;
	VEXOLog ( nullptr, VEXOProp_NoDeck_P, ( void* )this );
}

//----------------------------------------------------------------//
// An unknown id gives null; the mask stays as it is.
void VEXOProp::SerializeIn ( VEXOLuaState& state, VEXODeserializer& serializer ) {

	VEXOSerializerID deckID = state.GetField < VEXOSerializerID >( -1, "mDeck", 0 );
	// LuaReplace is used instead of a plain assignment, so loading over a prop that already has a
	// deck releases the old one.
	this->LuaReplace ( this->mDeck, serializer.MemberIDToObject < VEXODeck >( deckID ));
	VEXOSerializerID gridID = state.GetField < VEXOSerializerID >( -1, "mGrid", 0 );
	this->LuaReplace ( this->mGrid, serializer.MemberIDToObject < VEXOGrid >( gridID ));
}

//----------------------------------------------------------------//
void VEXOProp::SerializeOut ( VEXOLuaState& state, VEXOSerializer& serializer ) {

	// Objects are stored as member ids under the same field names that SerializeIn reads, so the
	// two methods must change together.
	state.SetField ( -1, "mDeck", serializer.AffirmMemberID ( this->mDeck ));
	state.SetField ( -1, "mGrid", serializer.AffirmMemberID ( this->mGrid ));
}

//----------------------------------------------------------------//
void VEXOProp::SetDeck ( VEXODeck* deck ) {

	this->LuaReplace ( this->mDeck, deck );
	// The content mask is copied from the deck at this point, and a prop without a deck gets 0.
	this->mMask = deck ? deck->GetContentMask () : 0;
}

//----------------------------------------------------------------//
void VEXOProp::SetPartition ( VEXOPartition* partition ) {

	// This also covers null for a prop in no partition, so the removal branch below can rely on
	// mPartition being set.
	if ( partition == this->mPartition ) return;
	if ( partition ) {
		// The partition may refuse the prop, and the refusal is only logged; the caller gets no
		// result back.
		if ( !partition->InsertProp ( *this )) {
			VEXOLog ( nullptr, VEXOLayer_PartitionLoop );
		}
	}
	else {
		this->mPartition->RemoveProp ( *this );
	}
}

//----------------------------------------------------------------//
void VEXOProp::SetParent ( VEXONode* parent ) {

	VEXOColor::SetParent ( parent );
	VEXOTransform::SetParent ( parent );
	if ( parent ) {
		// The link goes to the parent's combined visibility, not its local flag, so hiding a
		// grandparent reaches this prop through the parent.
		this->SetAttrLink ( PropAttr ( INHERIT_VISIBLE ), parent, PropAttr ( ATTR_VISIBLE ));
	}
	else {
		// With the link gone, OnNodeUpdate falls back to an inherited value of 1, so a prop taken
		// from a hidden parent can show again.
		this->ClearAttrLink ( PropAttr ( INHERIT_VISIBLE ));
	}
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
// A finite box that is a single point counts as empty. The model bounds are
// read and the world bounds written a float at a time, as the deck and the
// transform write boxes: a box copied whole just after being written so
// waits for those stores to drain. Empty bounds are not worked out: nothing
// reads them (a partition's empty props are in no cell a gather visits, and
// getWorldBounds answers nothing for them), and a prop without a deck, one
// a body carries say, saves the transform of its box.
void VEXOProp::UpdateBounds ( const TQBox& modelBounds, uint32_t status ) {

	if ( status != BOUNDS_EMPTY ) {
		this->mWorldBounds.Transform ( modelBounds, this->GetLocalToWorldMtx ());
		// A rotation, a negative scale or a grid's exchanged y values can leave min above max, and
		// the partition needs the box in order.
		this->mWorldBounds.Bless ();
		// Only finite boxes are tested, so a global prop keeps its status even though its start
		// box may come out as a point.
		if (( status == BOUNDS_FINITE ) && this->mWorldBounds.IsPoint ()) {
			status = BOUNDS_EMPTY;
		}
	}
	// The status is passed on even when it is empty, so that the partition can take a prop that
	// has just lost its bounds out of the cells.
	if ( this->mPartition ) {
		this->mPartition->UpdateProp ( *this, status );
	}
}
