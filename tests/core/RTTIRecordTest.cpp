// Type records: casts across virtual inheritance, and the limits of a record.
#include "VEXOLuaFixture.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The inheritance is virtual so that a class deriving from both Shape and Named holds a single
// VEXOObject.
class Shape : public virtual VEXOObject {
public:
	// SetType names the class and then its direct bases. Constructors run from base to derived, so
	// in a Sprite this call comes before Sprite's own, and the last call is the one for the
	// object's full class.
	Shape () { this->SetType < Shape, VEXOObject >( this ); }
	int mShape = 1;
};

class Named : public virtual VEXOObject {
public:
	Named () { this->SetType < Named, VEXOObject >( this ); }
	// Differs from the values in Shape and Sprite, so a cast that lands on the wrong part of the
	// object reads a wrong number.
	int mNamed = 2;
};

// Reaches VEXOObject by two paths, through Shape and through Named.
class Sprite : public Shape, public Named {
public:
	// The order of the bases here is the order in which GetBase returns them.
	Sprite () { this->SetType < Sprite, Shape, Named >( this ); }
	const char* TypeName () const override { return "Sprite"; }
	int mSprite = 3;
};

// Shares the root VEXOObject with Sprite but is no ancestor of it, so a cast from a Sprite must
// give null.
class Unrelated : public virtual VEXOObject {
public:
	Unrelated () { this->SetType < Unrelated, VEXOObject >( this ); }
};

} // namespace

TEST ( RTTIRecord, CastsReachEveryAncestorOnce ) {

	// The record is filled in by the first Sprite at the latest, and the casts are made on the
	// second. A table holding addresses instead of offsets would lead back into the wrong object.
	Sprite sprite;
	Sprite other;
	// C++ allows no static_cast from a virtual base down to a derived class, so from here the way
	// to Sprite leads through the type record.
	RTTIBase* base = static_cast < VEXOObject* >( &other );

	EXPECT_EQ ( base->AsType < Sprite >(), &other );
	EXPECT_EQ ( base->AsType < Shape >(), static_cast < Shape* >( &other ));
	EXPECT_EQ ( base->AsType < Named >(), static_cast < Named* >( &other ));
	EXPECT_EQ ( base->AsType < Named >()->mNamed, 2 );
	EXPECT_EQ ( base->AsType < VEXOObject >(), static_cast < VEXOObject* >( &other ));
	EXPECT_EQ ( base->AsType < RTTIBase >(), base );
	EXPECT_EQ ( base->AsType < Unrelated >(), nullptr );
	EXPECT_STREQ ( base->TypeName (), "Sprite" );

	// Shape, Named, VEXOObject and RTTIBase: the shared virtual base counts once.
	EXPECT_EQ ( RTTIRecord::Get < Sprite >().GetCastCount (), 4u );
	// Links count direct bases only, Shape and Named, against the four ancestors counted as casts.
	EXPECT_EQ ( RTTIRecord::Get < Sprite >().GetLinkCount (), 2u );
}

TEST ( RTTIRecord, RecordsKeepTheNameAndTheDirectBases ) {

	// Constructors fill in the records, so an object has to exist before the bases are looked up.
	Sprite sprite;
	RTTIRecord& record = RTTIRecord::Get < Sprite >();
	EXPECT_STREQ ( record.GetName (), "Sprite" );
	EXPECT_EQ ( record.GetBase ( 0 ), &RTTIRecord::Get < Shape >());
	EXPECT_EQ ( record.GetBase ( 1 ), &RTTIRecord::Get < Named >());
	EXPECT_EQ ( record.GetBase ( 2 ), nullptr );
	// A class without a name of its own is named by its nearest ancestor with one.
	EXPECT_STREQ ( RTTIRecord::Get < Shape >().GetName (), "VEXOObject" );
	EXPECT_STREQ ( RTTIRecord::Get < RTTIBase >().GetName (), "RTTIBase" );
}

TEST ( RTTIRecord, LinksAreAddedOnlyByTheFirstObject ) {

	// If the second object added its base again, the link count would be 2.
	Shape a;
	Shape b;
	EXPECT_EQ ( RTTIRecord::Get < Shape >().GetLinkCount (), 1u );
	EXPECT_TRUE ( RTTIRecord::Get < Shape >().IsComplete ());
}

namespace {
template < int N > struct Tag {};
// Inherits from one distinct Tag for each number, which gives a class with as many direct bases as
// the test asks for.
template < int... N > struct Many : Tag < N >... {};
template < int... N >
void CompleteMany ( RTTIRecord& record, std::integer_sequence < int, N... >) {
	record.Complete < Many < N... >, Tag < N >... >( "Many" );
}
} // namespace

TEST ( RTTIRecord, KeepsNoMoreThanSixteenBases ) {

	// A local record, not the shared one from Get, so nothing done for other types affects the
	// counts.
	RTTIRecord record;
	// Offers 20 bases. The record keeps 16 and drops the other 4, and AffirmCastTable then answers
	// false.
	CompleteMany ( record, std::make_integer_sequence < int, 20 >());
	EXPECT_EQ ( record.GetLinkCount (), 16u );
	EXPECT_FALSE ( record.AffirmCastTable ( nullptr ));
}

namespace {
// Two classes whose first objects only the threads of the test below make:
// a base with a block and the class made, each reached through virtual
// inheritance.
class RacedBase : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:
	int mBase = 4;
	RacedBase ();
};

class RacedThing : public RacedBase {
	VEXO_LUA_CLASS
public:
	int mThing = 5;
	RacedThing ();
};

VEXO_LUA_BASE ( RacedBase, VEXOLuaObject ) {
	static constexpr VEXOLuaRow METHODS [] = {
		Get < &RacedBase::mBase >( "getBase" ),
	};
};

RacedBase::RacedBase () {
	LuaBinding::SetType ( this );
}

VEXO_LUA_FACTORY ( RacedThing, RacedBase ) {
	static constexpr VEXOLuaRow METHODS [] = {
		Get < &RacedThing::mThing >( "getThing" ),
	};
};

RacedThing::RacedThing () {
	LuaBinding::SetType ( this );
}
} // namespace

// No context is current, as on a worker thread.
TEST ( RTTIRecord, AClassesFirstObjectsMayBeMadeOnSeveralThreadsAtOnce ) {

	const int THREADS = 8;
	// A starting gate: each thread counts itself down and spins until the count is 0. Without it
	// the first thread could finish its object before the next one began, and nothing would race.
	std::atomic < int > waiting { THREADS };
	std::atomic < int > castsRight { 0 };
	std::vector < std::thread > threads;
	for ( int i = 0; i < THREADS; ++i ) {
		threads.emplace_back ([ & ]() {
			waiting--;
			while ( waiting.load () > 0 ) {}
			// The first RacedThing in the process, made by up to eight threads together, which
			// fills in the records of RacedThing and RacedBase.
			RacedThing thing;
			RTTIBase* base = static_cast < VEXOObject* >( &thing );
			bool right = base->AsType < RacedBase >() == static_cast < RacedBase* >( &thing )
				&& base->AsType < VEXOLuaObject >() == static_cast < VEXOLuaObject* >( &thing )
				&& base->AsType < VEXOObject >() == static_cast < VEXOObject* >( &thing )
				&& base->AsType < RacedBase >()->mBase == 4
				&& base->HasWholeTypeRecord ()
				&& strcmp ( base->TypeName (), "RacedThing" ) == 0;
			// Threads only add to an atomic count, and the main thread checks the total.
			castsRight += right ? 1 : 0;
		});
	}
	// The threads use the locals above by reference, so they must all end before the counts are
	// read and before the function returns.
	for ( std::thread& thread : threads ) {
		thread.join ();
	}

	EXPECT_EQ ( castsRight.load (), THREADS );
	// Eight racing constructors must still leave one link in each record, not one per thread.
	EXPECT_EQ ( RTTIRecord::Get < RacedThing >().GetLinkCount (), 1u );
	EXPECT_EQ ( RTTIRecord::Get < RacedBase >().GetLinkCount (), 1u );
	EXPECT_STREQ ( RTTIRecord::Get < RacedThing >().GetName (), "RacedThing" );
}

namespace {
// A chain of classes each deriving from the one before, N deep above VEXOLuaObject.
template < int N >
class Deep : public virtual Deep < N - 1 > {
public:
	// The base class depends on N, so the compiler needs the word template to read SetType as a
	// template.
	Deep () { this->template SetType < Deep < N >, Deep < N - 1 >>( this ); }
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < Deep < N >>>(); }
	const char* TypeName () const override { return "Deep"; }
};

// Ends the recursion of the chain and joins it to VEXOLuaObject.
template <>
class Deep < 0 > : public virtual VEXOLuaObject {
public:
	Deep () { this->SetType < Deep < 0 >, VEXOLuaObject >( this ); }
};

using RTTIRecordLuaTest = VEXOLuaFixture;
} // namespace

TEST_F ( RTTIRecordLuaTest, AChainTooDeepForTheRecordIsLoggedOnceAtRegistration ) {

	VEXOLuaState state ( this->L );
	// Four Deep ancestors and those of VEXOLuaObject still fit, so nothing is logged.
	RegisterFactory < Deep < 4 >>( state );
	EXPECT_EQ ( this->TakeLog (), "" );

	// Deep < 20 > has twenty Deep ancestors, 19 down to 0, before VEXOLuaObject is even counted.
	RegisterFactory < Deep < 20 >>( state );
	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "class Deep has more bases or ancestors than a type record holds" ), std::string::npos ) << log;

	// Objects made afterwards log nothing more.
	ASSERT_TRUE ( this->RunLua ( "Deep.new ()" ));
	EXPECT_EQ ( this->TakeLog (), "" );
}
