// VEXOParticleScript: a tiny register machine that describes, from Lua, what
// a particle does when it enters a state (init script) and on every step it
// spends there (render script). Scripts call one method per instruction; the
// first assignment to a state compiles them into byte code, which the
// particle step then runs for every particle with no Lua involved.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"

#include <vector>

class VEXOParticleSystem;
struct VEXOParticle;

class VEXOParticleScript : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	// Operand types, the high word of a packed operand.
	enum {
		PARAM_TYPE_CONST			= 0x01,
		PARAM_TYPE_PARTICLE_REG		= 0x02,
		PARAM_TYPE_SPRITE_REG		= 0x04,
		PARAM_TYPE_MASK				= 0x07,
	};

	enum {
		END = 0,
		ADD,
		ANGLE_VEC,
		COS,
		CYCLE,
		DIV,
		EASE,
		EASE_DELTA,
		MUL,
		NORM,
		RAND,
		RAND_VEC,
		SET,
		SIN,
		SPRITE,
		SUB,
		TAN,
		TIME,
		VEC_ANGLE,
		WRAP,
		TOTAL_OPCODES,
	};

	enum {
		SPRITE_X_LOC,
		SPRITE_Y_LOC,
		SPRITE_ROT,
		SPRITE_X_SCL,
		SPRITE_Y_SCL,
		SPRITE_RED,
		SPRITE_GREEN,
		SPRITE_BLUE,
		SPRITE_OPACITY,
		SPRITE_GLOW,
		SPRITE_IDX,
		TOTAL_SPRITE_REG,
	};

	static constexpr uint32_t MAX_PARTICLE_REGISTERS = 256;
	static constexpr uint32_t MAX_OPERANDS = 8;

	//----------------------------------------------------------------//
					VEXOParticleScript	();
					~VEXOParticleScript	() override;

	// Compiles once; instructions added later are never compiled.
	const TQLeanArray < uint8_t >& Compile ();
	bool			IsCompiled			() const { return this->mCompiled; }
	void			Run					( VEXOParticleSystem& system, VEXOParticle& particle, float t0, float t1 );

private:

	struct Instruction {
		uint32_t	mOpcode = 0;
		uint32_t	mParams [ MAX_OPERANDS ] = {};
		uint8_t		mTypes [ MAX_OPERANDS ] = {};
		const char*	mFormat = "";
		uint32_t	mSize = 1;
	};

	// Appends an instruction whose operands are read from Lua argument 2 on.
	void			PushInstruction		( VEXOLuaState& state, uint32_t opcode );

	std::vector < Instruction >		mInstructions;
	TQLeanArray < uint8_t >			mBytecode;
	bool							mCompiled = false;
};
