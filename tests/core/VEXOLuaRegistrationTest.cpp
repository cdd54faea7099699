// Layers' class lists composed by their start-ups: the order classes are
// registered in, nested start-ups, classes placed behind another, later
// groups, and classes already registered.
#include "VEXOLuaFixture.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The names of the classes in the order their prototypes were made, that
// is, the order they were registered in.
std::vector < std::string > sRegistered;

//================================================================//
// Named
//================================================================//
template < char LETTER >
class Named : public virtual VEXOLuaObject {
public:
	Named () {
		this->SetType < Named, VEXOLuaObject >( this );
		sRegistered.push_back ( this->TypeName ());
	}
	// A template cannot have a block; it gives its rows its class object by hand.
	static VEXOLuaClass* AffirmLuaClass () { return AffirmGlobal < VEXOLuaFactoryClass < Named > >(); }
	VEXOLuaClass* GetLuaClass () override { return AffirmLuaClass (); }
	const char* TypeName () const override {
		static const char name [] = { 'C', LETTER, 0 };
		return name;
	}
};

// Two layers, the upper one placing its CD right behind the lower one's CE.
// A row's name is the class's C++ name.
const VEXOLuaClassRow LOWER [] = {
	VEXO_LUA_CLASS_ROW ( Named < 'A' > ),
	VEXO_LUA_CLASS_ROW ( Named < 'E' > ),
	VEXO_LUA_CLASS_ROW ( Named < 'C' > ),
	VEXO_LUA_CLASS_ROW ( Named < 'G' > ),
};

const VEXOLuaClassRow LOWER_LATER [] = {
	VEXO_LUA_CLASS_ROW ( Named < 'Z' > ),
	VEXO_LUA_CLASS_ROW ( Named < 'Y' > ),
};

const VEXOLuaClassRow UPPER [] = {
	VEXO_LUA_CLASS_ROW ( Named < 'B' > ),
	VEXO_LUA_CLASS_ROW ( Named < 'D' > ).After ( "Named < 'E' >" ),
	VEXO_LUA_CLASS_ROW ( Named < 'F' > ),
};

const VEXOLuaClassRow UPPER_LATER [] = {
	VEXO_LUA_CLASS_ROW ( Named < 'X' > ).After ( "Named < 'Z' >" ),
};

//----------------------------------------------------------------//
void StartLower () {
	VEXOLuaStartup startup;
	startup.Add ( LOWER );
	startup.Add ( LOWER_LATER, VEXOLuaStartup::LATER_CLASSES );
}

//----------------------------------------------------------------//
void StartUpper () {
	VEXOLuaStartup startup;
	StartLower ();
	startup.Add ( UPPER );
	startup.Add ( UPPER_LATER, VEXOLuaStartup::LATER_CLASSES );
}

} // namespace

typedef VEXOLuaFixture VEXOLuaRegistrationTest;

//----------------------------------------------------------------//
TEST_F ( VEXOLuaRegistrationTest, NestedStartUpsRegisterTheComposedOrderOnce ) {

	sRegistered.clear ();
	StartUpper ();

	// Merged by name, each list in its own order (CE before CC), CD right
	// behind CE; then the later classes, CX behind CZ.
	std::vector < std::string > expected = { "CA", "CB", "CE", "CD", "CC", "CF", "CG", "CZ", "CX", "CY" };
	EXPECT_EQ ( sRegistered, expected );
	EXPECT_EQ ( this->Eval ( "CD.getClassName ()" ), "CD" );

	// A second start-up leaves what is registered as it is.
	sRegistered.clear ();
	StartUpper ();
	EXPECT_TRUE ( sRegistered.empty ());
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaRegistrationTest, ALowerStartUpAloneRegistersItsOwnAndTheUpperOneTheRest ) {

	sRegistered.clear ();
	StartLower ();
	EXPECT_EQ ( sRegistered, ( std::vector < std::string > { "CA", "CE", "CC", "CG", "CZ", "CY" }));

	// The classes registered already keep their place in the merge.
	sRegistered.clear ();
	StartUpper ();
	EXPECT_EQ ( sRegistered, ( std::vector < std::string > { "CB", "CD", "CF", "CX" }));
}
