// VEXOStreamReader: the reader's open methods.
#include "util/VEXOStreamReader.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"
#include "foundation/TQBase64Reader.h"

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// reader:openBase64 ( source )
int VEXOStreamReader::_openBase64 ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOStreamReader, "U" )
	return self->Open ( state, 2, new TQBase64Reader ());
}

//----------------------------------------------------------------//
// reader:openDeflate ( source [, windowBits ] )
int VEXOStreamReader::_openDeflate ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOStreamReader, "U" )
	TQDeflateReader* coder = new TQDeflateReader ();
	coder->SetWindowBits ( state.GetValue < int >( 3, DEFAULT_WBITS ));
	return self->Open ( state, 2, coder );
}

//================================================================//
// VEXOStreamReader
//================================================================//

//----------------------------------------------------------------//
VEXOLuaClass* VEXOStreamReader::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOStreamReader > >();
}

//----------------------------------------------------------------//
void VEXOStreamReader::RegisterLuaClass ( VEXOLuaState& state ) {

	state.SetField ( -1, "DEFAULT_WBITS", DEFAULT_WBITS );
}

//----------------------------------------------------------------//
void VEXOStreamReader::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "close",			_close },
		{ "openBase64",		_openBase64 },
		{ "openDeflate",	_openDeflate },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOStreamReader::VEXOStreamReader () {

	this->SetType < VEXOStreamReader, VEXOStreamCoder < TQStreamReader > >( this );
}

//----------------------------------------------------------------//
VEXOStreamReader::~VEXOStreamReader () {
}
