// VEXOStreamWriter: the writer's open methods.
#include "util/VEXOStreamWriter.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"
#include "foundation/TQBase64Writer.h"

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// writer:openBase64 ( destination )
int VEXOStreamWriter::_openBase64 ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOStreamWriter, "U" )
	return self->Open ( state, 2, new TQBase64Writer ());
}

//----------------------------------------------------------------//
// writer:openDeflate ( destination [, level [, windowBits ]] )
int VEXOStreamWriter::_openDeflate ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOStreamWriter, "U" )
	TQDeflateWriter* coder = new TQDeflateWriter ();
	coder->SetCompressionLevel ( state.GetValue < int >( 3, DEFAULT_LEVEL ));
	coder->SetWindowBits ( state.GetValue < int >( 4, DEFAULT_WBITS ));
	return self->Open ( state, 2, coder );
}

//================================================================//
// VEXOStreamWriter
//================================================================//

//----------------------------------------------------------------//
VEXOLuaClass* VEXOStreamWriter::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOStreamWriter > >();
}

//----------------------------------------------------------------//
void VEXOStreamWriter::RegisterLuaClass ( VEXOLuaState& state ) {

	state.SetField ( -1, "DEFAULT_LEVEL", DEFAULT_LEVEL );
	state.SetField ( -1, "DEFAULT_WBITS", DEFAULT_WBITS );
}

//----------------------------------------------------------------//
void VEXOStreamWriter::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "close",			_close },
		{ "openBase64",		_openBase64 },
		{ "openDeflate",	_openDeflate },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOStreamWriter::VEXOStreamWriter () {

	this->SetType < VEXOStreamWriter, VEXOStreamCoder < TQStreamWriter > >( this );
}

//----------------------------------------------------------------//
VEXOStreamWriter::~VEXOStreamWriter () {
}
