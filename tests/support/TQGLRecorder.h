// TQGLRecorder: replaces the GL call table with stubs that record each call
// and its arguments, so tests can check what the engine asks of GL without
// a GPU. Entries can be overridden (to return names or strings) through
// mFunctions and Install. The previous table comes back on destruction.
#pragma once

#include "foundation/TQGL.h"
#include "foundation/TQGLFunctions.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class TQGLRecorder {
public:

	struct Call {
		std::string				mName;		// GL function name without "gl"
		std::vector < double >	mArgs;		// numbers as they are, pointers as addresses
	};

	std::vector < Call >	mCalls;
	TQGLFunctions			mFunctions;

	//----------------------------------------------------------------//
	TQGLRecorder () :
		mPrevious ( tqglGetFunctions ()) {

		#define TQGL_RECORDER_ENTRY(name, result, params) \
			mFunctions.name = &Stub < INDEX_##name, decltype ( mFunctions.name )>::Record;
		TQGL_FUNCTION_LIST ( TQGL_RECORDER_ENTRY )
		#undef TQGL_RECORDER_ENTRY

		Current () = this;
		this->Install ();
	}

	//----------------------------------------------------------------//
	~TQGLRecorder () {
		tqglSetFunctions ( mPrevious );
		Current () = nullptr;
	}

	//----------------------------------------------------------------//
	size_t Count ( const char* name ) const {
		size_t count = 0;
		for ( const Call& call : mCalls ) {
			count += ( call.mName == name ) ? 1 : 0;
		}
		return count;
	}

	//----------------------------------------------------------------//
	void Install () {
		tqglSetFunctions ( mFunctions );
	}

	//----------------------------------------------------------------//
	// The calls' names in order, joined by blanks.
	std::string Names () const {
		std::string names;
		for ( const Call& call : mCalls ) {
			names += ( names.empty () ? "" : " " ) + call.mName;
		}
		return names;
	}

private:

	enum {
		#define TQGL_RECORDER_INDEX(name, result, params) INDEX_##name,
		TQGL_FUNCTION_LIST ( TQGL_RECORDER_INDEX )
		#undef TQGL_RECORDER_INDEX
	};

	TQGLFunctions mPrevious;

	//----------------------------------------------------------------//
	static TQGLRecorder*& Current () {
		static TQGLRecorder* current = nullptr;
		return current;
	}

	//----------------------------------------------------------------//
	static const char* Name ( size_t index ) {
		static const char* const names [] = {
			#define TQGL_RECORDER_NAME(name, result, params) #name,
			TQGL_FUNCTION_LIST ( TQGL_RECORDER_NAME )
			#undef TQGL_RECORDER_NAME
		};
		return names [ index ];
	}

	//----------------------------------------------------------------//
	template < typename TYPE >
	static double ToArg ( TYPE value ) {
		if constexpr ( std::is_pointer < TYPE >::value ) {
			return ( double )reinterpret_cast < uintptr_t >( value );
		}
		else {
			return ( double )value;
		}
	}

	//----------------------------------------------------------------//
	template < size_t INDEX, typename FUNCTION >
	struct Stub;

	template < size_t INDEX, typename RESULT, typename... ARGS >
	struct Stub < INDEX, RESULT ( GL_APIENTRY* )( ARGS... )> {
		static RESULT GL_APIENTRY Record ( ARGS... args ) {
			TQGLRecorder* recorder = Current ();
			if ( recorder ) {
				recorder->mCalls.push_back ({ Name ( INDEX ), { ToArg ( args )... }});
			}
			return RESULT ();
		}
	};
};
