// TQHashedString: the process-wide table of interned strings.
#include "foundation/TQHashedString.h"

#include <cstring>
#include <unordered_map>

namespace {

// Owns every entry; emptied only when the process exits.
class HashedStringTable {
public:
	HashedStringTable () {
		this->mEntries.emplace ( 0, new TQHashedString::Entry { Copy ( "" ), 0 });
	}

	~HashedStringTable () {
		for ( auto& item : this->mEntries ) {
			delete[] item.second->mText;
			delete item.second;
		}
	}

	const TQHashedString::Entry* Affirm ( const char* text ) {
		if ( !text ) text = "";
		uint32_t hash = TQHashedString::Hash ( text );
		auto range = this->mEntries.equal_range ( hash );
		for ( auto it = range.first; it != range.second; ++it ) {
			if ( strcmp ( it->second->mText, text ) == 0 ) return it->second;
		}
		TQHashedString::Entry* entry = new TQHashedString::Entry { Copy ( text ), hash };
		this->mEntries.emplace ( hash, entry );
		return entry;
	}

private:
	static const char* Copy ( const char* text ) {
		size_t size = strlen ( text ) + 1;
		char* copy = new char [ size ];
		memcpy ( copy, text, size );
		return copy;
	}

	std::unordered_multimap < uint32_t, TQHashedString::Entry* > mEntries;
};

HashedStringTable& Table () {
	static HashedStringTable table;
	return table;
}

// The null string's entry exists from program start.
const TQHashedString::Entry* const NULL_ENTRY = Table ().Affirm ( nullptr );

} // namespace

TQHashedString::TQHashedString () :
	mEntry ( AffirmEntry ( nullptr )) {
}

TQHashedString::TQHashedString ( const char* text ) :
	mEntry ( AffirmEntry ( text )) {
}

const TQHashedString::Entry* TQHashedString::AffirmEntry ( const char* text ) {
	if ( !text || !text [ 0 ]) {
		// Also reached before the null entry's own initialiser has run.
		return NULL_ENTRY ? NULL_ENTRY : Table ().Affirm ( nullptr );
	}
	return Table ().Affirm ( text );
}

uint32_t TQHashedString::Hash ( const char* text ) {
	if ( !text || !text [ 0 ]) return 0;

	// FNV-1a over the bytes as signed characters, then an avalanche.
	uint32_t hash = 0x811C9DC5;
	for ( const char* c = text; *c; ++c ) {
		hash ^= ( uint32_t )( int32_t )( signed char )*c;
		hash *= 16777619;
	}
	hash += hash << 13;
	hash ^= hash >> 7;
	hash += hash << 3;
	hash ^= hash >> 17;
	hash += hash << 5;
	return hash;
}
