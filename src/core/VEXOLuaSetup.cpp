// VEXOLuaSetup: the signature check behind every handler's prologue, and
// the check of a count a script asks to reserve.
#include "core/VEXOLuaSetup.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRuntime.h"
#include "foundation/TQLeanArray.h"

#include <algorithm>
#include <climits>

namespace {

//----------------------------------------------------------------//
// "Class:name ( number [, string ] )", the form the reference writes, with
// the types the signature takes for the arguments' names (which only the
// reference knows).
STLString MethodForm ( lua_State* L, const char* className, const char* letters ) {

	lua_Debug frame;
	const char* name = nullptr;
	// Level 0 is the running handler itself. Lua takes the name from the call that led here, so it
	// can be null, and the form then shows "?".
	if ( lua_getstack ( L, 0, &frame ) && lua_getinfo ( L, "n", &frame )) {
		name = frame.name;
	}
	STLString form;
	form.write ( "%s:%s (", className, name ? name : "?" );
	// A method that checks self alone reads the rest as it comes.
	if ( !letters [ 0 ] || !letters [ 1 ]) {
		form.append ( " ... )" );
		return form;
	}
	int optional = 0;
	// Starts past the letter of self, which the colon in the form already stands for. "UNs"
	// appends " number", then " [, string", and the closing steps make it "( number [, string ]
	// )".
	for ( const char* letter = letters + 1; *letter; ++letter ) {
		int type = VEXOLuaSignature::TypeOf ( *letter );
		const char* typeName = type == LUA_TNONE ? "value" : VEXOLuaState::TypeNameOf ( type );
		bool first = letter == letters + 1;
		if ( *letter >= 'a' && *letter <= 'z' ) {
			// The bracket stays open, so later arguments nest inside it. "Unn" gives "( [ number
			// [, number ]] )", with one closing bracket for each optional letter counted.
			form.write ( first ? " [ %s" : " [, %s", typeName );
			++optional;
		}
		else {
			form.write ( first ? " %s" : ", %s", typeName );
		}
	}
	form.append ( optional ? " " : "" );
	form.append ( optional, ']' );
	form.append ( " )" );
	return form;
}

//----------------------------------------------------------------//
// Kept out of the check, so that every call's prologue stays short.
__attribute__ (( noinline, cold )) void ReportMisfit ( VEXOLuaState& state, const VEXOLuaSignature& signature, int position, RTTIRecord* selfClass ) {

	VEXOLogMgr* logMgr = GetGlobal < VEXOLogMgr >();
	if ( !logMgr ) return;

	lua_State* L = state;
	// Positions count from 1 and the text from 0. A letter that takes anything cannot misfit, so
	// this is a real Lua type.
	int expected = VEXOLuaSignature::TypeOf ( signature.GetText ()[ position - 1 ]);
	// An argument past the top of the stack is reported as nil, which is also how the signature
	// counts it.
	int found = position <= lua_gettop ( L ) ? lua_type ( L, position ) : LUA_TNIL;
	STLString lines;
	if ( !logMgr->Format ( lines, VEXO_ParamTypeMismatch_DSS, position, VEXOLuaState::TypeNameOf ( expected ), VEXOLuaState::TypeNameOf ( found ))) return;

	if ( selfClass ) {
		VEXOLuaObject* self = state.GetLuaObjectBase ( 1 );
		// A call with '.' puts the first written argument at index 1, where self belongs. When a
		// proper self is there, another argument is at fault and the note stays empty.
		const char* note = self && self->IsOfType ( *selfClass ) ? "" : "; called with '.' instead of ':'?";
		STLString form = MethodForm ( L, selfClass->GetName (), signature.GetText ());
		logMgr->Format ( lines, VEXO_ParamTypeMismatchForm_SSS, form.c_str (), selfClass->GetName (), note );
	}
	logMgr->PrintReport ( L, VEXOLuaRuntime::ScriptLevel ( L ), lines );
}

} // namespace

//----------------------------------------------------------------//
// The setting is the running state's runtime's.
bool VEXOLuaSetupStatic ( VEXOLuaState& state, const VEXOLuaSignature& signature, RTTIRecord* selfClass ) {
	// A state without a runtime has no setting to consult, so its arguments are checked.
	VEXOLuaRuntime* runtime = VEXOLuaRuntime::OwnerOf ( state );
	if ( runtime && !runtime->IsTypeChecking ()) return true;
	int position = signature.Misfit ( state );
	if ( position == 0 ) return true;
	ReportMisfit ( state, signature, position, selfClass );
	return false;
}

//----------------------------------------------------------------//
bool VEXOLuaReserveCount ( VEXOLuaState& state, int idx, uint64_t elementSize, uint32_t& count, double fallback ) {

	double value = state.GetValue < double >( idx, fallback );
	// The limit is in elements, so 4-byte elements get a quarter of the byte limit. A size of 0
	// counts as 1 to keep the division defined.
	double limit = ( double )TQLeanArray < uint8_t >::RESERVE_BYTE_LIMIT / ( double )( elementSize ? elementSize : 1 );
	// NaN fails these comparisons. They must precede the cast, which is undefined for a double
	// outside the range of uint32_t. On refusal count is left unset.
	if (( value >= 0.0 ) && ( value <= limit ) && ( value <= ( double )UINT32_MAX )) {
		count = ( uint32_t )value;
		return true;
	}
	VEXOLog ( state, VEXO_ReserveRefused_F, value );
	return false;
}

//----------------------------------------------------------------//
bool VEXOLuaReadCount ( VEXOLuaState& state, int idx, uint32_t most, uint32_t& count, double fallback ) {

	double value = state.GetValue < double >( idx, fallback );
	// A fraction is dropped, so with most at 4 a value of 4.7 gives 4 and 5.0 is refused. Adding
	// 1.0 as a double keeps UINT32_MAX from wrapping to 0.
	if (( value >= 0.0 ) && ( value < ( double )most + 1.0 )) {
		count = ( uint32_t )value;
		return true;
	}
	// The message takes a signed int, so a larger maximum is shown as INT32_MAX.
	VEXOLog ( state, VEXO_ParamNotCount_DFD, state.AbsIndex ( idx ), value, ( int )std::min < uint32_t >( most, INT32_MAX ));
	return false;
}

//----------------------------------------------------------------//
bool VEXOLuaReadConstant ( VEXOLuaState& state, int idx, uint32_t total, const char* names, uint32_t& value, uint32_t fallback ) {

	lua_State* L = state;
	// The fallback is handed over without a check against total.
	if ( lua_isnoneornil ( L, idx )) {
		value = fallback;
		return true;
	}
	if ( state.IsType ( idx, LUA_TNUMBER )) {
		double number = lua_tonumber ( L, idx );
		// The range tests run first so that the cast is defined. The last test refuses fractions:
		// 2.5 casts to 2, which differs.
		if (( number >= 0.0 ) && ( number < ( double )total ) && ( number == ( double )( uint32_t )number )) {
			value = ( uint32_t )number;
			return true;
		}
	}
	// As the script would print it, strings quoted so that "3" reads apart from 3.
	STLString text;
	if ( state.IsType ( idx, LUA_TSTRING )) {
		text.write ( "'%s'", lua_tostring ( L, idx ));
	}
	else if ( state.IsType ( idx, LUA_TNUMBER )) {
		// Read as a number because lua_tostring would turn the script's value on the stack into a
		// string.
		text.write ( "%.14g", lua_tonumber ( L, idx ));
	}
	else {
		text = VEXOLuaState::TypeNameOf ( lua_type ( L, idx ));
	}
	VEXOLog ( state, VEXO_ParamNotConstant_DSS, state.AbsIndex ( idx ), text.c_str (), names );
	return false;
}
