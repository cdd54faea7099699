// VEXOGridSpace: the geometry of a grid of cells (count, pitch, layout shape,
// where a tile sits in its cell, repetition) and the conversions between world
// locations, cell coordinates and cell addresses that tile decks, grid props,
// partition levels and grid path graphs share.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec2D.h"

#include <climits>
#include <cstdint>

//================================================================//
// VEXOGridCoord
//================================================================//
// An integer cell coordinate, 0-based inside the engine.
struct VEXOGridCoord {
	int32_t		mX = -1;
	int32_t		mY = -1;

	VEXOGridCoord () = default;
	VEXOGridCoord ( int32_t x, int32_t y ) : mX ( x ), mY ( y ) {}

	bool operator== ( const VEXOGridCoord& other ) const { return ( this->mX == other.mX ) && ( this->mY == other.mY ); }
	bool operator!= ( const VEXOGridCoord& other ) const { return !( *this == other ); }
};

//================================================================//
// VEXOGridSpace
//================================================================//
class VEXOGridSpace : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	// Bit 31 marks the staggered shapes, whose odd rows sit half a cell right.
	static const uint32_t STAGGER_FLAG		= 0x80000000;

	enum : uint32_t {
		RECT_SHAPE		= 0,
		DIAMOND_SHAPE	= 0x80000001,
		OBLIQUE_SHAPE	= 2,
		HEX_SHAPE		= 0x80000003,
	};

	enum : uint32_t {
		REPEAT_X		= 1,
		REPEAT_Y		= 2,
	};

	// A tile value: the deck index in the low bits, flags on top.
	enum : uint32_t {
		TILE_X_FLIP		= 0x20000000,
		TILE_Y_FLIP		= 0x40000000,
		TILE_XY_FLIP	= 0x60000000,
		TILE_HIDE		= 0x80000000,
	};

	// A count of columns or rows a script gives: coordinates are signed.
	typedef VEXOLuaCount < INT32_MAX > Count;

	// Points of a tile or cell rect.
	enum : uint32_t {
		TILE_LEFT_TOP,
		TILE_RIGHT_TOP,
		TILE_LEFT_BOTTOM,
		TILE_RIGHT_BOTTOM,
		TILE_LEFT_CENTER,
		TILE_RIGHT_CENTER,
		TILE_TOP_CENTER,
		TILE_BOTTOM_CENTER,
		TILE_CENTER,
	};

	//----------------------------------------------------------------//
					VEXOGridSpace		();
					~VEXOGridSpace		() override;

	// Addresses wrap like coordinates; 0 on a grid without cells.
	VEXOGridCoord	CellAddrToCoord		( int addr ) const;
	int				GetCellAddr			( const VEXOGridCoord& coord ) const;
	int				GetCellAddr			( int x, int y ) const { return this->GetCellAddr ( VEXOGridCoord ( x, y )); }
	// The cell a world location falls in, by shape; not wrapped. A location
	// CanLocate refuses gives a saturated coordinate, which names no cell.
	VEXOGridCoord	GetCellCoord		( float x, float y ) const;
	VEXOGridCoord	GetCellCoord		( const TQVec2D& loc ) const { return this->GetCellCoord ( loc.mX, loc.mY ); }
	// Whether a cell coordinate can name the cell a location falls in: the
	// location is finite, within the 32-bit coordinates' cells, and the cells
	// have a size along both axes.
	bool			CanLocate			( float x, float y ) const;
	TQVec2D			GetCellPoint		( const VEXOGridCoord& coord, uint32_t position ) const;
	// The cells to visit to cover a world rect, given the extent in cell
	// units of the largest item a cell draws (one centred cell: -0.5 to 0.5),
	// clamped to the grid on each axis that does not repeat.
	void			GetCellRange		( const TQRect& rect, const TQRect& pad, VEXOGridCoord& c0, VEXOGridCoord& c1 ) const;
	// The same range unclamped, for cells that wrap into the grid from anywhere.
	void			GetCellSpan			( const TQRect& rect, const TQRect& pad, VEXOGridCoord& c0, VEXOGridCoord& c1 ) const;
	TQRect			GetCellRect			( const VEXOGridCoord& coord ) const;
	TQRect			GetBounds			( const VEXOGridCoord& c0, const VEXOGridCoord& c1 ) const;
	TQRect			GetFrame			() const;
	float			GetCellHeight		() const { return this->mCellHeight; }
	float			GetCellWidth		() const { return this->mCellWidth; }
	int32_t			GetHeight			() const { return this->mHeight; }
	uint32_t		GetRepeat			() const { return this->mRepeat; }
	uint32_t		GetShape			() const { return this->mShape; }
	float			GetTileHeight		() const { return this->mTileHeight; }
	TQVec2D			GetTileLoc			( const VEXOGridCoord& coord, uint32_t position ) const;
	static TQVec2D	GetTilePoint		( float x, float y, float width, float height, uint32_t position );
	TQRect			GetTileRect			( const VEXOGridCoord& coord ) const;
	float			GetTileWidth		() const { return this->mTileWidth; }
	// Counts in 64 bits: a cell hash may be wider than any array of its cells.
	uint64_t		GetTotalCells		() const;
	int32_t			GetWidth			() const { return this->mWidth; }
	bool			HasCells			() const { return ( this->mWidth > 0 ) && ( this->mHeight > 0 ); }
	bool			IsStaggered			() const { return ( this->mShape & STAGGER_FLAG ) != 0; }
	bool			IsValidCoord		( const VEXOGridCoord& coord ) const;
	bool			IsValidCoord		( int x, int y ) const { return this->IsValidCoord ( VEXOGridCoord ( x, y )); }
	void			SetRepeat			( bool repeatX, bool repeatY );
	// A shape's layout from its tiles and the gutters between them; a hex
	// grid's tiles from their radius. A script's counts past the 32-bit
	// coordinates, negative or NaN, are refused with a log line.
	void			InitDiamondGrid		( Count width, Count height, float tileWidth, float tileHeight, float xGutter, float yGutter );
	void			InitHexGrid			( Count width, Count height, float radius, float xGutter, float yGutter );
	void			InitObliqueGrid		( Count width, Count height, float tileWidth, float tileHeight, float xGutter, float yGutter );
	void			InitRectGrid		( Count width, Count height, float tileWidth, float tileHeight, float xGutter, float yGutter );
	// Sets the shape only; the cell layout stays as it is.
	void			SetShape			( uint32_t shape ) { this->mShape = shape; }
	// Sets count, pitch, offset and tile size (the shape stays), then
	// OnResize; when that refuses, puts them back and logs it (with the
	// traceback of L, when given) and answers false.
	bool			SetSize				( uint32_t width, uint32_t height, float cellWidth, float cellHeight, float xOff, float yOff, float tileWidth, float tileHeight, lua_State* L = nullptr );
	// A coordinate with each axis brought into the grid; an axis without cells gives 0.
	VEXOGridCoord	WrapCoord			( int64_t x, int64_t y ) const;

	// Scripts count cells and addresses from 1: these read a 1-based index
	// or coordinate pair (at idx, idx + 1) as 0-based, and push one 1-based.
	static int		PushLuaCoord		( VEXOLuaState& state, const VEXOGridCoord& coord );
	static VEXOGridCoord ReadLuaCoord	( VEXOLuaState& state, int idx );
	static int		ReadLuaIndex		( VEXOLuaState& state, int idx );

	// Called after the count or the cell layout changed; false when what
	// the grid holds per cell cannot be had for the new count, having kept
	// what it held.
	virtual bool	OnResize			();

	// Lua-facing
	void			SerializeIn			( VEXOLuaState& state, VEXODeserializer& serializer ) override;
	void			SerializeOut		( VEXOLuaState& state, VEXOSerializer& serializer ) override;

protected:
	// The saved fields, read from or written to the table on top of the
	// stack; a key the table lacks keeps its field.
	void			ReadLayout			( VEXOLuaState& state );
	void			WriteLayout			( VEXOLuaState& state );
	// Logs that OnResize refused width by height, the grid keeping its own.
	void			ReportResizeRefused	( uint32_t width, uint32_t height, lua_State* L ) const;

private:
	// Calls visit ( key, field ) for each saved field, in the order they are
	// written: the one list that reading and writing both walk. SELF is the
	// class, const or not.
	template < typename SELF, typename VISIT >
	static void		VisitSavedFields	( SELF& self, VISIT&& visit );
	void			Init				( uint32_t shape, uint32_t width, uint32_t height, float cellWidth, float cellHeight, float xOff, float yOff, float tileWidth, float tileHeight );
	// Half a cell width on the odd rows of a staggered shape.
	float			GetStagger			( int y ) const;

	float			mXOff = 0.0f;
	float			mYOff = 0.0f;
	float			mCellWidth = 1.0f;
	float			mCellHeight = 1.0f;
	float			mTileWidth = 0.0f;
	float			mTileHeight = 0.0f;
	int32_t			mWidth = 0;
	int32_t			mHeight = 0;
	uint32_t		mShape = RECT_SHAPE;
	uint32_t		mRepeat = 0;
};
