// TQGLThread: the ring between the engine's thread and the GL thread, and the
// call table that records tqgl calls into it.
#include "foundation/TQGLThread.h"

#include "foundation/TQGL.h"
#include "foundation/TQGLFunctions.h"

#include <cstring>
#include <pthread.h>
#include <system_error>

namespace {

// The thread that records, and the table it makes the calls through.
TQGLThread* sCurrent = nullptr;
TQGLFunctions sTarget;

// Spins before sleeping: calls come in bursts a few microseconds apart.
const int SPINS = 200;

//----------------------------------------------------------------//
template < typename TYPE >
constexpr bool IsValue () {
	return std::is_arithmetic < TYPE >::value;
}

//----------------------------------------------------------------//
// A call that answers nothing and takes only numbers returns once recorded;
// any other waits until it is made, so that what its pointers point at is
// read or written while the caller waits.
template < typename FUNCTION >
struct Recorded;

template < typename RESULT, typename... ARGS >
struct Recorded < RESULT ( GL_APIENTRY* )( ARGS... )> {

	template < RESULT ( GL_APIENTRY* TQGLFunctions::*SLOT )( ARGS... )>
	static RESULT GL_APIENTRY Call ( ARGS... args ) {

		if constexpr ( std::is_void < RESULT >::value && ( IsValue < ARGS >() && ... )) {
			sCurrent->Post ([ args... ]() { ( sTarget.*SLOT )( args... ); });
		}
		else if constexpr ( std::is_void < RESULT >::value ) {
			sCurrent->Run ([ & ]() { ( sTarget.*SLOT )( args... ); });
		}
		else {
			RESULT result {};
			sCurrent->Run ([ & ]() { result = ( sTarget.*SLOT )( args... ); });
			return result;
		}
	}
};

//----------------------------------------------------------------//
// GL keeps these pointers as numbers: an offset into the bound buffer, or
// client memory its owner keeps until the draw is made.
void GL_APIENTRY RecordDrawElements ( GLenum mode, GLsizei count, GLenum type, const void* indices ) {
	sCurrent->Post ([ = ]() { sTarget.DrawElements ( mode, count, type, indices ); });
}

void GL_APIENTRY RecordVertexAttribPointer ( GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer ) {
	sCurrent->Post ([ = ]() { sTarget.VertexAttribPointer ( index, size, type, normalized, stride, pointer ); });
}

//----------------------------------------------------------------//
// The values of one vec4 or one matrix, the engine's every use, travel
// with the call; more wait for it.
template < size_t FLOATS, void ( GL_APIENTRY* TQGLFunctions::*SLOT )( GLint, GLsizei, const GLfloat* )>
void GL_APIENTRY RecordUniform ( GLint location, GLsizei count, const GLfloat* value ) {

	if ( count != 1 ) {
		sCurrent->Run ([ & ]() { ( sTarget.*SLOT )( location, count, value ); });
		return;
	}
	struct Values { GLfloat m [ FLOATS ]; } values;
	memcpy ( values.m, value, sizeof ( values.m ));
	sCurrent->Post ([ location, values ]() { ( sTarget.*SLOT )( location, 1, values.m ); });
}

void GL_APIENTRY RecordUniformMatrix4fv ( GLint location, GLsizei count, GLboolean transpose, const GLfloat* value ) {

	if ( count != 1 ) {
		sCurrent->Run ([ & ]() { sTarget.UniformMatrix4fv ( location, count, transpose, value ); });
		return;
	}
	struct Values { GLfloat m [ 16 ]; } values;
	memcpy ( values.m, value, sizeof ( values.m ));
	sCurrent->Post ([ location, transpose, values ]() { sTarget.UniformMatrix4fv ( location, 1, transpose, values.m ); });
}

//----------------------------------------------------------------//
// One name to delete, the engine's every use, travels with the call.
template < void ( GL_APIENTRY* TQGLFunctions::*SLOT )( GLsizei, const GLuint* )>
void GL_APIENTRY RecordDelete ( GLsizei count, const GLuint* names ) {

	if ( count != 1 ) {
		sCurrent->Run ([ & ]() { ( sTarget.*SLOT )( count, names ); });
		return;
	}
	GLuint name = names [ 0 ];
	sCurrent->Post ([ name ]() { ( sTarget.*SLOT )( 1, &name ); });
}

//----------------------------------------------------------------//
TQGLFunctions RecordingTable () {

	TQGLFunctions table;
	#define TQGL_RECORDED_ENTRY(name, result, params) \
		table.name = &Recorded < decltype ( table.name )>::Call < &TQGLFunctions::name >;
	TQGL_FUNCTION_LIST ( TQGL_RECORDED_ENTRY )
	#undef TQGL_RECORDED_ENTRY

	table.DrawElements = &RecordDrawElements;
	table.VertexAttribPointer = &RecordVertexAttribPointer;
	table.Uniform4fv = &RecordUniform < 4, &TQGLFunctions::Uniform4fv >;
	table.UniformMatrix4fv = &RecordUniformMatrix4fv;
	table.DeleteBuffers = &RecordDelete < &TQGLFunctions::DeleteBuffers >;
	table.DeleteFramebuffers = &RecordDelete < &TQGLFunctions::DeleteFramebuffers >;
	table.DeleteRenderbuffers = &RecordDelete < &TQGLFunctions::DeleteRenderbuffers >;
	table.DeleteTextures = &RecordDelete < &TQGLFunctions::DeleteTextures >;
	return table;
}

//----------------------------------------------------------------//
inline void Pause () {
	__builtin_ia32_pause ();
}

} // namespace

//================================================================//
// TQGLThread
//================================================================//

//----------------------------------------------------------------//
uint64_t TQGLThread::GetMark () {
	return sCurrent ? sCurrent->mPosted : 0;
}

//----------------------------------------------------------------//
bool TQGLThread::IsDone ( uint64_t mark ) {
	return !sCurrent || ( sCurrent->mDone.load () >= mark );
}

//----------------------------------------------------------------//
// The thread's loop: each command runs, then the ring's bytes and the count
// of what is done move on, and a recording side that waits is woken.
void TQGLThread::Main () {

	// Named for profilers and debuggers.
	pthread_setname_np ( pthread_self (), "vexo-gl" );

	uint64_t read = 0;
	uint64_t done = 0;
	while ( !this->mStopping ) {

		uint64_t published = this->mPublished.load ();
		for ( int spin = 0; ( read == published ) && ( spin < SPINS ); ++spin ) {
			Pause ();
			published = this->mPublished.load ();
		}
		if ( read == published ) {
			std::unique_lock < std::mutex > lock ( this->mMutex );
			this->mThreadWaiting.store ( true );
			while (( published = this->mPublished.load ()) == read ) {
				this->mWork.wait ( lock );
			}
			this->mThreadWaiting.store ( false );
		}

		while (( read != published ) && !this->mStopping ) {
			size_t offset = ( size_t )( read % RING_SIZE );
			Header* header = reinterpret_cast < Header* >( &this->mRing [ offset ]);
			if ( header->mRun ) {
				header->mRun ( header + 1 );
				read += header->mSize;
				++done;
			}
			else {
				read += RING_SIZE - offset;
			}
			this->mConsumed.store ( read );
			this->mDone.store ( done );
			if ( this->mRecorderWaiting.load ()) {
				std::lock_guard < std::mutex > lock ( this->mMutex );
				this->mProgress.notify_all ();
			}
		}
	}
}

//----------------------------------------------------------------//
void TQGLThread::Publish () {

	this->mWritten += this->mPending;
	this->mPending = 0;
	++this->mPosted;
	this->mPublished.store ( this->mWritten );
	if ( this->mThreadWaiting.load ()) {
		std::lock_guard < std::mutex > lock ( this->mMutex );
		this->mWork.notify_one ();
	}
}

//----------------------------------------------------------------//
// A command never wraps: when the ring's end is too near, a header without
// a runner sends the thread back to the start.
void* TQGLThread::Reserve ( size_t size, Runner run ) {

	size_t total = ( HEADER_SIZE + size + ALIGNMENT - 1 ) & ~( ALIGNMENT - 1 );
	size_t offset = ( size_t )( this->mWritten % RING_SIZE );
	if ( offset + total > RING_SIZE ) {
		this->WaitUntilFree ( this->mWritten + HEADER_SIZE );
		Header* wrap = reinterpret_cast < Header* >( &this->mRing [ offset ]);
		wrap->mRun = nullptr;
		wrap->mSize = RING_SIZE - offset;
		this->mWritten += RING_SIZE - offset;
		offset = 0;
	}
	this->WaitUntilFree ( this->mWritten + total );

	Header* header = reinterpret_cast < Header* >( &this->mRing [ offset ]);
	header->mRun = run;
	header->mSize = total;
	this->mPending = total;
	return header + 1;
}

//----------------------------------------------------------------//
void TQGLThread::WaitFor ( uint64_t mark ) {

	if ( sCurrent ) {
		sCurrent->WaitUntilDone ( mark );
	}
}

//----------------------------------------------------------------//
void TQGLThread::WaitUntilDone ( uint64_t mark ) {

	for ( int spin = 0; spin < SPINS; ++spin ) {
		if ( this->mDone.load () >= mark ) return;
		Pause ();
	}
	std::unique_lock < std::mutex > lock ( this->mMutex );
	this->mRecorderWaiting.store ( true );
	while ( this->mDone.load () < mark ) {
		this->mProgress.wait ( lock );
	}
	this->mRecorderWaiting.store ( false );
}

//----------------------------------------------------------------//
// The bytes up to end are free once the thread is done with every byte
// RING_SIZE before it.
void TQGLThread::WaitUntilFree ( uint64_t end ) {

	if ( end <= this->mConsumed.load () + RING_SIZE ) return;
	std::unique_lock < std::mutex > lock ( this->mMutex );
	this->mRecorderWaiting.store ( true );
	while ( end > this->mConsumed.load () + RING_SIZE ) {
		this->mProgress.wait ( lock );
	}
	this->mRecorderWaiting.store ( false );
}

//----------------------------------------------------------------//
// Recording starts only once the thread runs, and only for one thread.
TQGLThread::TQGLThread () {

	if ( sCurrent ) return;

	this->mRing.reset ( new ( std::nothrow ) uint8_t [ RING_SIZE ]);
	if ( !this->mRing ) return;
	try {
		this->mThread = std::thread ( &TQGLThread::Main, this );
	}
	catch ( const std::system_error& ) {
		return;
	}
	sTarget = tqglGetFunctions ();
	sCurrent = this;
	tqglSetFunctions ( RecordingTable ());
}

//----------------------------------------------------------------//
TQGLThread::~TQGLThread () {

	if ( !this->IsRunning ()) return;

	tqglSetFunctions ( sTarget );
	this->Post ([ this ]() { this->mStopping = true; });
	this->mThread.join ();
	sCurrent = nullptr;
}
