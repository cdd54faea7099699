// VEXOTextBundle: catalogues of both byte orders with plural entries and a
// header, damaged catalogues refused whole, and the Lua face.
#include "gfx/CatalogWriter.h"
#include "gfx/VEXOTextFixtures.h"
#include "gfx/text/VEXOTextBundle.h"
#include "util/VEXODataBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Byte positions in the .mo header, which is made of 32-bit words. They serve as patch targets for
// the damage cases.
const uint32_t HASH_SIZE_OFFSET = 20;
const uint32_t HASH_TABLE_OFFSET = 24;

//----------------------------------------------------------------//
CatalogWriter FrenchCatalog ( bool swapped ) {
	CatalogWriter writer;
	writer.mSwapped = swapped;
	// In gettext catalogues the entry with the empty key holds the header, so it can be looked up
	// like any other string.
	writer.Add ( "", "Content-Type: text/plain; charset=UTF-8\n" );
	writer.Add ( "Hello", "Bonjour" );
	// The explicit length keeps the embedded zero, where a plain literal would end at "pomme": 5 +
	// 1 + 6 = 12.
	writer.Add ( "apple", std::string ( "pomme\0pommes", 12 ));
	// Here the key is a plural pair as well: 4 + 1 + 5 = 10 bytes for the key and 7 + 1 + 8 = 16
	// for the translation.
	writer.Add ( std::string ( "file\0files", 10 ), std::string ( "fichier\0fichiers", 16 ));
	writer.Add ( "Quit", "Quitter" );
	return writer;
}

//----------------------------------------------------------------//
std::string Translate ( const VEXOTextBundle& bundle, const std::string& key ) {
	// The key goes in with its length, while the result is read up to its first zero. That is why
	// a plural translation shows only its first form.
	const char* translation = bundle.GetTranslation ( key.data (), key.size ());
	return translation ? translation : "<none>";
}

class TextBundleTest : public VEXOTextFixture {};

} // namespace

//----------------------------------------------------------------//
TEST_F ( TextBundleTest, BothByteOrdersTranslateKeysPluralsAndTheHeader ) {

	for ( bool swapped : { false, true }) {
		SCOPED_TRACE ( swapped ? "other byte order" : "machine order" );
		std::vector < uint8_t > bytes = FrenchCatalog ( swapped ).Encode ();
		VEXOTextBundle bundle;
		ASSERT_TRUE ( bundle.Load ( bytes.data (), bytes.size (), "fr.mo" ));

		EXPECT_EQ ( Translate ( bundle, "Hello" ), "Bonjour" );
		EXPECT_EQ ( Translate ( bundle, "Quit" ), "Quitter" );
		// The first form of a plural translation; its key is found by the singular.
		EXPECT_EQ ( Translate ( bundle, "apple" ), "pomme" );
		EXPECT_EQ ( Translate ( bundle, "file" ), "fichier" );
		EXPECT_EQ ( Translate ( bundle, "" ), "Content-Type: text/plain; charset=UTF-8\n" );
		// Keys are compared whole, never by prefix either way.
		EXPECT_EQ ( Translate ( bundle, "Hell" ), "<none>" );
		EXPECT_EQ ( Translate ( bundle, "Hello!" ), "<none>" );
		// The plural half of a key is stored behind the zero and is not a key in its own right.
		EXPECT_EQ ( Translate ( bundle, "files" ), "<none>" );
		EXPECT_EQ ( Translate ( bundle, "Missing" ), "<none>" );
	}
}

//----------------------------------------------------------------//
TEST_F ( TextBundleTest, FullHashTableEndsAMissWhereItStarted ) {

	// Every slot is taken, so only the return to the first probe ends a miss.
	CatalogWriter writer;
	// Three strings fill three slots. By gettext's rule the probe step is 1 + hash % (size - 2),
	// here always 1, so a search passes every slot before it is back at its start.
	writer.mHashSize = 3;
	writer.Add ( "a", "1" );
	writer.Add ( "b", "2" );
	writer.Add ( "c", "3" );
	std::vector < uint8_t > bytes = writer.Encode ();
	VEXOTextBundle bundle;
	ASSERT_TRUE ( bundle.Load ( bytes.data (), bytes.size (), "full.mo" ));
	EXPECT_EQ ( Translate ( bundle, "c" ), "3" );
	// With no empty slot to stop at, a search without the check for its starting slot would never
	// return.
	EXPECT_EQ ( Translate ( bundle, "zzz" ), "<none>" );
}

//----------------------------------------------------------------//
TEST_F ( TextBundleTest, DamagedCatalogsAreRefusedAndLeaveNothing ) {

	CatalogWriter writer = FrenchCatalog ( false );
	const std::vector < uint8_t > good = writer.Encode ();
	const uint32_t keyTable = 28;
	// The header takes 28 bytes. Each of the five strings then has an 8-byte length and offset
	// pair in both the key and the translation table, so the hash table starts at 28 + 80 = 108.
	const uint32_t hashTable = keyTable + 16 * 5;

	struct Case {
		const char*	mWhat;
		uint32_t	mOffset;
		uint32_t	mWord;
	};
	// The huge values are chosen to wrap in 32 bits: 0x20000000 * 8 becomes 0 and 0x40000001 * 4
	// becomes 4, so a bounds check on the wrapped product would pass. Length 4 for "Hello" puts
	// the "o" where the closing zero must be. Hash entries hold the string index plus one, so 5 is
	// the highest valid entry and 6 is one too many.
	const Case cases [] = {
		{ "wrong magic",				0,					0x12345678 },
		{ "no hash table",				HASH_SIZE_OFFSET,	0 },
		{ "hash table of two",			HASH_SIZE_OFFSET,	2 },
		{ "hash table past the end",	HASH_TABLE_OFFSET,	( uint32_t )good.size () - 4 },
		{ "huge hash table",			HASH_SIZE_OFFSET,	0x40000001 },
		{ "huge string count",			8,					0x20000000 },
		{ "key table past the end",		12,					( uint32_t )good.size () },
		{ "key offset past the end",	keyTable + 12,		0xfffffff0 },
		{ "key length past the end",	keyTable + 8,		( uint32_t )good.size () },
		{ "key without its zero",		keyTable + 8,		4 },
		{ "hash entry past the count",	hashTable,			6 },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mWhat );
		// A new copy for each case, so that the damage doesn't add up.
		std::vector < uint8_t > bytes = good;
		writer.Patch ( bytes, c.mOffset, c.mWord );
		VEXOTextBundle bundle;
		// A good catalogue is loaded first, so the refusal has to clear existing contents and not
		// merely leave an empty bundle empty.
		ASSERT_TRUE ( bundle.Load ( good.data (), good.size (), "good.mo" ));
		EXPECT_FALSE ( bundle.Load ( bytes.data (), bytes.size (), "bad.mo" ));
		EXPECT_FALSE ( bundle.IsLoaded ());
		EXPECT_EQ ( Translate ( bundle, "Hello" ), "<none>" );
	}
	EXPECT_NE ( this->TakeLog ().find ( "bad.mo" ), std::string::npos );

	// Cut short anywhere, the catalogue is refused.
	for ( size_t size = 0; size < good.size (); size += 7 ) {
		// The buffer is whole and only the stated size is short. Steps of 7 cut both inside and
		// between 32-bit words, starting with an empty input.
		VEXOTextBundle bundle;
		EXPECT_FALSE ( bundle.Load ( good.data (), size, "short.mo" )) << size;
	}
}

//----------------------------------------------------------------//
TEST_F ( TextBundleTest, LuaLoadsFromBuffersAndFilesAndReplacesTheCatalog ) {

	// The French catalogue is in the other byte order and the German one in the machine's, so the
	// Lua path covers both.
	std::vector < uint8_t > french = FrenchCatalog ( true ).Encode ();
	CatalogWriter german;
	german.Add ( "Quit", "Beenden" );
	std::vector < uint8_t > germanBytes = german.Encode ();
	std::string path = testing::TempDir () + "vexo_de.mo";
	// Binary mode keeps the bytes as they are on platforms that translate line ends.
	FILE* file = fopen ( path.c_str (), "wb" );
	ASSERT_TRUE ( file );
	fwrite ( germanBytes.data (), 1, germanBytes.size (), file );
	fclose ( file );

	VEXODataBuffer* buffer = new VEXODataBuffer ();
	buffer->Load ( french.data (), ( uint32_t )french.size ());
	VEXOLuaState state ( this->L );
	state.Push ( buffer );
	lua_setglobal ( this->L, "french" );
	// The path is passed as a global instead of being pasted into the script, where backslashes
	// would be read as escapes.
	lua_pushstring ( this->L, path.c_str ());
	lua_setglobal ( this->L, "germanPath" );

	// The steps build on one bundle. A miss returns the key itself and false, whereas a key that
	// isn't a string gives nil. An argument of the wrong type leaves the catalogue in place, but a
	// file that can't be read clears it, so the last lookup returns its own key.
	this->ExpectLua (
		"local bundle = VEXOTextBundle.new ()\n"
		"local text, found = bundle:lookup ( 'Quit' )\n"
		"expectEq ( text, 'Quit', 'empty bundle' ) expectEq ( found, false, 'empty found' )\n"
		"expectEq ( bundle:load ( french ), true, 'buffer' )\n"
		"text, found = bundle:lookup ( 'Quit' )\n"
		"expectEq ( text, 'Quitter', 'french' ) expectEq ( found, true, 'french found' )\n"
		"expectEq ( bundle:lookup ( 'apple' ), 'pomme', 'plural' )\n"
		"expectEq ( bundle:lookup ( 42 ), nil, 'not a string' )\n"
		"expectEq ( select ( '#', bundle:lookup ()), 1, 'one nil' )\n"
		"expectEq ( bundle:load ( {} ), false, 'table' )\n"
		"expectEq ( bundle:lookup ( 'Quit' ), 'Quitter', 'kept after a table' )\n"
		"expectEq ( bundle:load ( germanPath ), true, 'file' )\n"
		"expectEq ( bundle:lookup ( 'Quit' ), 'Beenden', 'german' )\n"
		"expectEq ( bundle:lookup ( 'Hello' ), 'Hello', 'french gone' )\n"
		"expectEq ( bundle:load ( '/nowhere/xx.mo' ), false, 'missing file' )\n"
		"expectEq ( bundle:lookup ( 'Quit' ), 'Quit', 'cleared' )\n"
	);
	remove ( path.c_str ());
}
