// VEXOParticleScript: building, compiling and running particle byte code.
#include "scene/VEXOParticleScript.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQFloat.h"
#include "foundation/TQInterpolate.h"
#include "scene/VEXOParticleRandom.h"
#include "scene/VEXOParticleSystem.h"

#include <cmath>
#include <cstring>

namespace {

// 180 divided by pi, kept in double so that VEC_ANGLE rounds to float once, after the
// multiplication.
const double RAD_TO_DEG = 57.29577951308232;

// Operand formats by opcode: R a destination register, V a value (register
// or constant), I an integer.
const char* const FORMATS [ VEXOParticleScript::TOTAL_OPCODES ] = {
	"",			// END
	"RVV",		// ADD
	"RRV",		// ANGLE_VEC
	"RV",		// COS
	"RVVV",		// CYCLE
	"RVV",		// DIV
	"RVVI",		// EASE
	"RVVI",		// EASE_DELTA
	"RVV",		// MUL
	"RRVV",		// NORM
	"RVV",		// RAND
	"RRVV",		// RAND_VEC
	"RV",		// SET
	"RV",		// SIN
	"",			// SPRITE
	"RVV",		// SUB
	"RV",		// TAN
	"R",		// TIME
	"RVV",		// VEC_ANGLE
	"RVVV",		// WRAP
};

//----------------------------------------------------------------//
constexpr uint64_t Pack ( uint32_t type, uint32_t value ) {
	// The type sits above bit 31 and the value below it, so a packed operand stays under 2^35 and
	// a Lua double holds it exactly. Particle register 4, for example, is 2 * 2^32 + 4 =
	// 8589934596.
	return (( uint64_t )type << 32 ) | value;
}

//----------------------------------------------------------------//
void Write32 ( uint8_t*& out, uint32_t value ) {
	// Low byte first, whatever the host's byte order; ScriptMachine::Int reads the bytes back in
	// the same order. The pointer is taken by reference, so the caller's position moves on by
	// four.
	for ( uint32_t i = 0; i < 4; ++i ) {
		*out++ = ( uint8_t )( value >> ( i * 8 ));
	}
}

//================================================================//
// ScriptMachine
//================================================================//
// The registers one run works on. Particle registers are worked on in place:
// a register at or past the particle's count reads 0 and takes writes into
// a scratch value, as do sprite registers past the last.
class ScriptMachine {
public:

	// Built anew for each run, so sprite registers and the pending flag do not carry over from one
	// particle to the next.
	ScriptMachine ( VEXOParticleSystem& system, VEXOParticle& particle ) :
		mSystem ( system ),
		mRegisters ( particle.mData ),
		mSize ( system.GetParticleSize ()) {
		// A script may read sprite registers before its first SPRITE instruction; it then gets 0
		// instead of stale stack contents.
		memset ( this->mSprite, 0, sizeof ( this->mSprite ));
	}

	//----------------------------------------------------------------//
	// Null when the operand names no register: the instruction stores nothing.
	float* Dest ( const uint8_t*& pc ) {
		// Both bytes are consumed before any test, so the program counter stands on the next
		// operand even when the result is null or scratch.
		uint8_t type = *pc++;
		uint8_t reg = *pc++;
		// PushInstruction stores this type for a destination that was not given as a register.
		if ( type == VEXOParticleScript::PARAM_TYPE_CONST ) return nullptr;
		if ( type == VEXOParticleScript::PARAM_TYPE_SPRITE_REG ) {
			return reg < VEXOParticleScript::TOTAL_SPRITE_REG ? &this->mSprite [ reg ] : &this->mScratch;
		}
		return reg < this->mSize ? &this->mRegisters [ reg ] : &this->mScratch;
	}

	//----------------------------------------------------------------//
	uint32_t Int ( const uint8_t*& pc ) {
		// Each byte is widened to unsigned before its shift; a plain byte would be promoted to
		// signed int, where a shift by 24 can overflow.
		uint32_t value = ( uint32_t )pc [ 0 ] | (( uint32_t )pc [ 1 ] << 8 ) | (( uint32_t )pc [ 2 ] << 16 ) | (( uint32_t )pc [ 3 ] << 24 );
		pc += 4;
		return value;
	}

	//----------------------------------------------------------------//
	float Value ( const uint8_t*& pc ) {
		uint8_t type = *pc++;
		if ( type == VEXOParticleScript::PARAM_TYPE_CONST ) {
			// A constant takes five bytes, the type and four of float bits, while a register takes
			// two. The bits are copied with memcpy because reading them through a cast pointer
			// would break the aliasing rules.
			uint32_t bits = this->Int ( pc );
			float value;
			memcpy ( &value, &bits, sizeof ( value ));
			return value;
		}
		uint8_t reg = *pc++;
		if ( type == VEXOParticleScript::PARAM_TYPE_SPRITE_REG ) {
			return reg < VEXOParticleScript::TOTAL_SPRITE_REG ? this->mSprite [ reg ] : 0.0f;
		}
		return reg < this->mSize ? this->mRegisters [ reg ] : 0.0f;
	}

	//----------------------------------------------------------------//
	void PushSprite () {
		// SPRITE only opens a sprite; it is sent here when the next one opens or when the program
		// ends. That delay lets the instructions after SPRITE still change its registers. Clearing
		// the flag keeps a sprite from being sent twice, and a script without SPRITE sends none.
		if ( !this->mPending ) return;
		this->mPending = false;

		const float* reg = this->mSprite;
		float opacity = reg [ VEXOParticleScript::SPRITE_OPACITY ];

		VXHParticleSprite sprite;
		sprite.mXLoc	= reg [ VEXOParticleScript::SPRITE_X_LOC ];
		sprite.mYLoc	= reg [ VEXOParticleScript::SPRITE_Y_LOC ];
		sprite.mRot		= reg [ VEXOParticleScript::SPRITE_ROT ];
		sprite.mXScl	= reg [ VEXOParticleScript::SPRITE_X_SCL ];
		sprite.mYScl	= reg [ VEXOParticleScript::SPRITE_Y_SCL ];
		// Colour is premultiplied by the opacity; glow lowers the alpha only,
		// which makes the sprite additive under the normal blend.
		sprite.mRed		= reg [ VEXOParticleScript::SPRITE_RED ] * opacity;
		sprite.mGreen	= reg [ VEXOParticleScript::SPRITE_GREEN ] * opacity;
		sprite.mBlue	= reg [ VEXOParticleScript::SPRITE_BLUE ] * opacity;
		// With opacity 0.5 and red 1, red is sent as 0.5; alpha is 0.5 at glow 0 and 0 at glow 1.
		sprite.mAlpha	= opacity * ( 1.0f - reg [ VEXOParticleScript::SPRITE_GLOW ]);
		// The index is worked on as a float like the other sprite registers and becomes an integer
		// only here.
		sprite.mIdx		= VEXOConvert::ToSigned < int32_t >( reg [ VEXOParticleScript::SPRITE_IDX ]);
		this->mSystem.PushSprite ( sprite );
	}

	//----------------------------------------------------------------//
	void StartSprite () {
		// The open sprite must go out before the defaults below overwrite its registers; this is
		// what lets one script emit several sprites.
		this->PushSprite ();
		float* reg = this->mSprite;
		// The sprite starts at the particle's position as it stands now. In a render script that
		// is the position after this step's movement, plus whatever the script has written to x
		// and y so far.
		reg [ VEXOParticleScript::SPRITE_X_LOC ]	= this->mSize > 0 ? this->mRegisters [ 0 ] : 0.0f;
		reg [ VEXOParticleScript::SPRITE_Y_LOC ]	= this->mSize > 1 ? this->mRegisters [ 1 ] : 0.0f;
		reg [ VEXOParticleScript::SPRITE_ROT ]		= 0.0f;
		reg [ VEXOParticleScript::SPRITE_X_SCL ]	= 1.0f;
		reg [ VEXOParticleScript::SPRITE_Y_SCL ]	= 1.0f;
		reg [ VEXOParticleScript::SPRITE_RED ]		= 1.0f;
		reg [ VEXOParticleScript::SPRITE_GREEN ]	= 1.0f;
		reg [ VEXOParticleScript::SPRITE_BLUE ]		= 1.0f;
		reg [ VEXOParticleScript::SPRITE_OPACITY ]	= 1.0f;
		reg [ VEXOParticleScript::SPRITE_GLOW ]		= 0.0f;
		reg [ VEXOParticleScript::SPRITE_IDX ]		= 1.0f;
		this->mPending = true;
	}

private:
	VEXOParticleSystem&	mSystem;
	// Points into the particle itself, so what a script writes here is kept for the next step and
	// seen by the plug-in that runs after it.
	float*				mRegisters;
	uint32_t			mSize;
	float				mSprite [ VEXOParticleScript::TOTAL_SPRITE_REG ];
	float				mScratch = 0.0f;
	// True between a SPRITE instruction and the push of that sprite.
	bool				mPending = false;
};

//----------------------------------------------------------------//
// a bounced back and forth between b and b + |c - b|; an empty range gives b.
// The period's parity comes from the floor itself, so values far outside
// never overflow an integer.
float Cycle ( float a, float b, float c ) {
	// For a = 2.5, b = 0, c = 2 the range is 2 and t is 1.25, so n is 1 and f is 0.25. The odd
	// period runs backwards, f becomes 0.75 and the result is 1.5.
	float range = fabsf ( c - b );
	// Written as a negated test so that a NaN range also ends here and not in the division.
	if ( !( range > 0.0f )) return b;
	double t = ( a - b ) / ( double )range;
	double n = floor ( t );
	double f = t - n;
	// n is whole, so halving, flooring and doubling it are exact: a cheaper
	// parity test than fmod.
	if ( n != ( 2.0 * floor ( n * 0.5 ))) {
		// Odd periods are mirrored, which joins them to the even ones without a jump at either
		// end.
		f = 1.0 - f;
	}
	return ( float )( b + ( range * f ));
}

//----------------------------------------------------------------//
// a wrapped into [b, c) arithmetically; an empty or inverted range gives b.
float Wrap ( float a, float b, float c ) {
	float range = c - b;
	if ( !( range > 0.0f )) return b;
	// A value already in range is returned untouched, free of any rounding from the arithmetic
	// below.
	if (( a >= b ) && ( a < c )) return a;
	// The floor makes this work below b as well: a = -1 in [0, 3) gives floor ( -1 / 3 ) = -1,
	// hence -1 + 3 = 2, while a = 7 gives 7 - 6 = 1.
	double wrapped = a - ( floor (( a - ( double )b ) / range ) * range );
	float result = ( float )wrapped;
	// Rounding can land the result on c itself, or just below b.
	return (( result < b ) || ( result >= c )) ? b : result;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOParticleScript, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// script:add ( r, a, b ), script:angleVec ( rx, ry, a ), ... : one method
	// per opcode, operands as FORMATS gives them.
	template < uint32_t OPCODE >
	static int _instruction ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleScript, "U" )
		self->PushInstruction ( state, OPCODE );
		// Nothing is returned to Lua, so instruction calls cannot be chained.
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOParticleScript.packConst ( [ value ] )
	static int _packConst ( lua_State* L ) {
		VEXOLuaState state ( L );
		float value = state.GetValue < float >( 1, 0.0f );
		uint32_t bits;
		// The number travels as its float bit pattern, not as an integer: 1.0 becomes 0x3F800000
		// in the low word. Fractions and negative values therefore survive the packing.
		memcpy ( &bits, &value, sizeof ( bits ));
		state.Push (( double )Pack ( PARAM_TYPE_CONST, bits ));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOParticleScript.packReg ( n )
	// User register n is particle register n + 3, after x, y, dx and dy.
	static int _packReg ( lua_State* L ) {
		VEXOLuaState state ( L );
		// Register 1 becomes particle register 4, which is also where a plug-in's own registers
		// begin. A state that uses both a script and a plug-in shares those registers between
		// them.
		uint32_t reg = ( state.GetValue < uint32_t >( 1, 0 ) + 3 ) & 0xff;
		state.Push (( double )Pack ( PARAM_TYPE_PARTICLE_REG, reg ));
		return 1;
	}

	// These are ready-packed operands, so scripts pass them exactly as they pass the results of
	// packReg and packConst.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXOLuaConst { "PARTICLE_DX", ( double )Pack ( PARAM_TYPE_PARTICLE_REG, 2 ) },
		VEXOLuaConst { "PARTICLE_DY", ( double )Pack ( PARAM_TYPE_PARTICLE_REG, 3 ) },
		VEXOLuaConst { "PARTICLE_X", ( double )Pack ( PARAM_TYPE_PARTICLE_REG, 0 ) },
		VEXOLuaConst { "PARTICLE_Y", ( double )Pack ( PARAM_TYPE_PARTICLE_REG, 1 ) },
		VEXOLuaConst { "SPRITE_BLUE", ( double )Pack ( PARAM_TYPE_SPRITE_REG, SPRITE_BLUE ) },
		VEXOLuaConst { "SPRITE_GLOW", ( double )Pack ( PARAM_TYPE_SPRITE_REG, SPRITE_GLOW ) },
		VEXOLuaConst { "SPRITE_GREEN", ( double )Pack ( PARAM_TYPE_SPRITE_REG, SPRITE_GREEN ) },
		VEXOLuaConst { "SPRITE_IDX", ( double )Pack ( PARAM_TYPE_SPRITE_REG, SPRITE_IDX ) },
		VEXOLuaConst { "SPRITE_OPACITY", ( double )Pack ( PARAM_TYPE_SPRITE_REG, SPRITE_OPACITY ) },
		VEXOLuaConst { "SPRITE_RED", ( double )Pack ( PARAM_TYPE_SPRITE_REG, SPRITE_RED ) },
		VEXOLuaConst { "SPRITE_ROT", ( double )Pack ( PARAM_TYPE_SPRITE_REG, SPRITE_ROT ) },
		VEXOLuaConst { "SPRITE_X_LOC", ( double )Pack ( PARAM_TYPE_SPRITE_REG, SPRITE_X_LOC ) },
		VEXOLuaConst { "SPRITE_X_SCL", ( double )Pack ( PARAM_TYPE_SPRITE_REG, SPRITE_X_SCL ) },
		VEXOLuaConst { "SPRITE_Y_LOC", ( double )Pack ( PARAM_TYPE_SPRITE_REG, SPRITE_Y_LOC ) },
		VEXOLuaConst { "SPRITE_Y_SCL", ( double )Pack ( PARAM_TYPE_SPRITE_REG, SPRITE_Y_SCL ) },
	};

	// Called on the class without a script object, so the operand is Lua argument 1 here, not 2 as
	// in the instruction methods.
	static constexpr VEXOLuaRow CLASS_FUNCTIONS [] = {
		Handler ( "packConst", _packConst ),
		Handler ( "packReg", _packReg ),
	};

	// A new opcode needs its enum value, its format at the same index in FORMATS, a row here and a
	// case in Run. END has no row because Compile appends it itself.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "add", _instruction < ADD > ),
		Handler ( "angleVec", _instruction < ANGLE_VEC > ),
		Handler ( "cos", _instruction < COS > ),
		Handler ( "cycle", _instruction < CYCLE > ),
		Handler ( "div", _instruction < DIV > ),
		Handler ( "ease", _instruction < EASE > ),
		Handler ( "easeDelta", _instruction < EASE_DELTA > ),
		Handler ( "mul", _instruction < MUL > ),
		Handler ( "norm", _instruction < NORM > ),
		Handler ( "rand", _instruction < RAND > ),
		Handler ( "randVec", _instruction < RAND_VEC > ),
		Handler ( "set", _instruction < SET > ),
		Handler ( "sin", _instruction < SIN > ),
		Handler ( "sprite", _instruction < SPRITE > ),
		Handler ( "sub", _instruction < SUB > ),
		Handler ( "tan", _instruction < TAN > ),
		Handler ( "time", _instruction < TIME > ),
		Handler ( "vecAngle", _instruction < VEC_ANGLE > ),
		Handler ( "wrap", _instruction < WRAP > ),
	};
};

//================================================================//
// VEXOParticleScript
//================================================================//

//----------------------------------------------------------------//
const TQLeanArray < uint8_t >& VEXOParticleScript::Compile () {

	// The instruction list is emptied after the first compilation, so a second pass would yield an
	// empty program.
	if ( this->mCompiled ) return this->mBytecode;

	// Starts at 1 for the closing END. An add of a register and a constant counts 1 + 2 + 2 + 5 =
	// 10 bytes, so a script with just that instruction takes 11.
	uint32_t size = 1;
	for ( const Instruction& instruction : this->mInstructions ) {
		size += instruction.mSize;
	}
	this->mBytecode.Init ( size );
	// If the buffer did not get its full size, nothing is written and mCompiled stays false; the
	// instructions are kept, so a later call can try again.
	if ( this->mBytecode.Size () != size ) return this->mBytecode;

	uint8_t* out = this->mBytecode.Data ();
	// The loop must write exactly the bytes that PushInstruction counted in mSize, since the
	// buffer has no room to spare.
	for ( const Instruction& instruction : this->mInstructions ) {
		*out++ = ( uint8_t )instruction.mOpcode;
		for ( uint32_t i = 0; instruction.mFormat [ i ]; ++i ) {
			uint8_t type = instruction.mTypes [ i ];
			uint32_t value = instruction.mParams [ i ];
			switch ( instruction.mFormat [ i ]) {
				case 'R':
					*out++ = type;
					*out++ = ( uint8_t )value;
					break;
				case 'V':
					*out++ = type;
					// The type byte decides the operand's length here, and Value makes the same
					// decision when it reads it back. A destination takes two bytes whatever its
					// type.
					if ( type == PARAM_TYPE_CONST ) {
						Write32 ( out, value );
					}
					else {
						*out++ = ( uint8_t )value;
					}
					break;
				case 'I':
					Write32 ( out, value );
					break;
			}
		}
	}
	*out = END;

	// The byte code now holds the whole program. Clearing alone would keep the vector's storage,
	// hence the request to shrink it.
	this->mInstructions.clear ();
	this->mInstructions.shrink_to_fit ();
	this->mCompiled = true;
	return this->mBytecode;
}

//----------------------------------------------------------------//
void VEXOParticleScript::PushInstruction ( VEXOLuaState& state, uint32_t opcode ) {

	Instruction instruction;
	instruction.mOpcode = opcode;
	// Points at a string constant, so the instruction can be copied into the vector without owning
	// the text. The opcode indexes the table directly and must be below TOTAL_OPCODES.
	instruction.mFormat = FORMATS [ opcode ];

	for ( uint32_t i = 0; instruction.mFormat [ i ]; ++i ) {
		// Lua argument 1 is the script object, so operand 0 is argument 2.
		int idx = ( int )i + 2;
		// A missing operand reads as 0, which has no type bits: it ends up as the constant 0, or
		// as no destination.
		uint64_t packed = state.GetValue < unsigned long long >( idx, 0 );
		uint8_t type = ( uint8_t )(( packed >> 32 ) & PARAM_TYPE_MASK );
		uint32_t value = ( uint32_t )packed;
		bool isRegister = ( type & ( PARAM_TYPE_PARTICLE_REG | PARAM_TYPE_SPRITE_REG )) != 0;

		switch ( instruction.mFormat [ i ]) {
			case 'R':
				instruction.mSize += 2;
				// A destination that is no register is marked as a constant, which Dest turns into
				// a null pointer. The instruction keeps its length and its place in the program
				// but stores nothing.
				instruction.mTypes [ i ] = isRegister ? type : ( uint8_t )PARAM_TYPE_CONST;
				instruction.mParams [ i ] = isRegister ? ( value & 0xff ) : 0;
				break;
			case 'V':
				if ( isRegister ) {
					instruction.mSize += 2;
					instruction.mTypes [ i ] = type;
					instruction.mParams [ i ] = value & 0xff;
				}
				else {
					// A plain Lua number has type 0 and so is the constant 0.
					instruction.mSize += 5;
					instruction.mTypes [ i ] = PARAM_TYPE_CONST;
					instruction.mParams [ i ] = ( type == PARAM_TYPE_CONST ) ? value : 0;
				}
				break;
			case 'I':
				instruction.mSize += 4;
				// An integer operand is a plain Lua number, not a packed one, so the argument is
				// read again without unpacking.
				instruction.mParams [ i ] = state.GetValue < uint32_t >( idx, 0 );
				break;
		}
	}
	this->mInstructions.push_back ( instruction );
}

//----------------------------------------------------------------//
// Decoded in one pass, operands inline; nothing is allocated.
void VEXOParticleScript::Run ( VEXOParticleSystem& system, VEXOParticle& particle, float t0, float t1 ) {

	// An empty buffer has no END to stop the loop below, so it must not be entered.
	if ( !this->mBytecode.Size ()) return;

	ScriptMachine machine ( system, particle );
	const uint8_t* pc = this->mBytecode.Data ();

	// Dest, Value and Int advance pc by reference, so each case has to read all its operands, in
	// format order, before it may leave; otherwise the loop would take operand bytes for opcodes.
	for ( uint8_t opcode = *pc++; opcode != END; opcode = *pc++ ) {
		switch ( opcode ) {

			case ADD: case SUB: case MUL: case DIV: {
				float* r = machine.Dest ( pc );
				// The operands are read in statements of their own because C++ does not fix the
				// order in which function arguments are evaluated. Both are read before the store,
				// so a register may be source and destination at once.
				float a = machine.Value ( pc );
				float b = machine.Value ( pc );
				if ( !r ) break;
				*r = ( opcode == ADD ) ? a + b : ( opcode == SUB ) ? a - b : ( opcode == MUL ) ? a * b : a / b;
				break;
			}
			case ANGLE_VEC: {
				float* rx = machine.Dest ( pc );
				float* ry = machine.Dest ( pc );
				// The angle is in degrees here, while COS, SIN and TAN take radians.
				float angle = machine.Value ( pc ) * TQFloat::DEG_TO_RAD;
				// Both destinations are needed: with one missing, neither component is stored.
				if ( !( rx && ry )) break;
				*rx = TQFloat::Cos ( angle );
				*ry = TQFloat::Sin ( angle );
				break;
			}
			case COS: case SIN: case TAN: {
				float* r = machine.Dest ( pc );
				double a = machine.Value ( pc );
				if ( !r ) break;
				*r = ( float )(( opcode == COS ) ? cos ( a ) : ( opcode == SIN ) ? sin ( a ) : tan ( a ));
				break;
			}
			case CYCLE: case WRAP: {
				float* r = machine.Dest ( pc );
				float a = machine.Value ( pc );
				float b = machine.Value ( pc );
				float c = machine.Value ( pc );
				if ( !r ) break;
				*r = ( opcode == CYCLE ) ? Cycle ( a, b, c ) : Wrap ( a, b, c );
				break;
			}
			case EASE: case EASE_DELTA: {
				float* r = machine.Dest ( pc );
				float a = machine.Value ( pc );
				float b = machine.Value ( pc );
				uint32_t mode = machine.Int ( pc );
				if ( !r ) break;
				// EASE stores the curve's value at t1. EASE_DELTA adds only the change since t0,
				// so other changes to the register survive: on a straight curve from 0 to 10, a
				// step from 0.2 to 0.5 adds 3. In an init script both times are 0 and the change
				// is 0.
				float eased = TQInterpolate::Interpolate ( mode, a, b, t1 );
				*r = ( opcode == EASE ) ? eased : *r + ( eased - TQInterpolate::Interpolate ( mode, a, b, t0 ));
				break;
			}
			case NORM: {
				float* rx = machine.Dest ( pc );
				float* ry = machine.Dest ( pc );
				float a = machine.Value ( pc );
				float b = machine.Value ( pc );
				if ( !( rx && ry )) break;
				// The vector (3, 4) has length 5 and gives (0.6, 0.8). A zero vector has no
				// direction and gives (0, 0) instead of a division by zero.
				float length = TQFloat::Sqrt (( a * a ) + ( b * b ));
				*rx = ( length == 0.0f ) ? 0.0f : a / length;
				*ry = ( length == 0.0f ) ? 0.0f : b / length;
				break;
			}
			case RAND: {
				float* r = machine.Dest ( pc );
				float a = machine.Value ( pc );
				float b = machine.Value ( pc );
				// Without a destination no number is drawn, unlike in RAND_VEC, so this test has
				// to stay ahead of the draw.
				if ( !r ) break;
				*r = VEXOParticleRandom::Range ( a, b );
				break;
			}
			case RAND_VEC: {
				float* rx = machine.Dest ( pc );
				float* ry = machine.Dest ( pc );
				float a = machine.Value ( pc );
				float b = machine.Value ( pc );
				// Both draws happen whatever the destinations, which keeps the
				// random sequence independent of them.
				float angle = VEXOParticleRandom::Unit () * 360.0f * TQFloat::DEG_TO_RAD;
				// Drawn after the angle; swapping the two would change the results of a seeded
				// run. Equal bounds give a fixed length and use up no draw.
				float length = VEXOParticleRandom::Range ( a, b );
				if ( rx ) *rx = length * TQFloat::Cos ( angle );
				// The angle is spread evenly over the circle, so the sign does not alter the
				// distribution, but dropping it would mirror the vectors of a seeded run.
				if ( ry ) *ry = -( length * TQFloat::Sin ( angle ));
				break;
			}
			case SET: {
				float* r = machine.Dest ( pc );
				float a = machine.Value ( pc );
				if ( r ) *r = a;
				break;
			}
			case SPRITE:
				machine.StartSprite ();
				break;
			case TIME: {
				float* r = machine.Dest ( pc );
				// The age at the end of the step as a fraction of the term, which is 0 in an init
				// script.
				if ( r ) *r = t1;
				break;
			}
			case VEC_ANGLE: {
				float* r = machine.Dest ( pc );
				float a = machine.Value ( pc );
				float b = machine.Value ( pc );
				// The first operand is the y part and the second the x part: a = 1, b = 0 gives 90
				// degrees.
				if ( r ) *r = ( float )( atan2 (( double )a, ( double )b ) * RAD_TO_DEG );
				break;
			}
			default:
				// Not an opcode: skipped as a one-byte instruction.
				break;
		}
	}
	// Sends the last open sprite, which no further SPRITE instruction would push.
	machine.PushSprite ();
}

//----------------------------------------------------------------//
VEXOParticleScript::VEXOParticleScript () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOParticleScript::~VEXOParticleScript () {
}
