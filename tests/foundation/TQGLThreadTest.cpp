// The GL thread: calls made on it in the order recorded, what travels with a
// call and what waits for it, marks, the ring's wrap, and the call table
// given back.
#include "foundation/TQGL.h"
#include "foundation/TQGLFunctions.h"
#include "foundation/TQGLThread.h"
#include "support/TQGLRecorder.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace {

std::thread::id sErrorThread;

GLenum GL_APIENTRY GetErrorOnThread () {
	sErrorThread = std::this_thread::get_id ();
	return GL_INVALID_VALUE;
}

void GL_APIENTRY GenTexture ( GLsizei, GLuint* textures ) {
	textures [ 0 ] = 7;
}

} // namespace

//----------------------------------------------------------------//
// The uniform's values and the deleted name are the ones of the call, not
// what their memory holds once the caller has gone on; a call that answers
// gets its answer from the thread.
TEST ( TQGLThread, CallsAreMadeOnTheThreadInOrderWithTheirValues ) {

	TQGLRecorder recorder;
	recorder.mFunctions.GetError = &GetErrorOnThread;
	recorder.mFunctions.GenTextures = &GenTexture;
	recorder.Install ();

	float color [ 4 ] = { 0.25f, 0.5f, 0.75f, 1.0f };
	uint32_t texture = 0;
	{
		TQGLThread thread;
		ASSERT_TRUE ( thread.IsRunning ());
		std::promise < void > gate;
		std::shared_future < void > open = gate.get_future ().share ();
		thread.Post ([ open ]() { open.wait (); });

		tqglEnable ( TQGL_BLEND );
		tqglUniform4fv ( 3, 1, color );
		color [ 0 ] = 9.0f;
		uint32_t name = 5;
		tqglDeleteTexture ( name );
		tqglVertexAttribPointer ( 1, 2, TQGL_TYPE_FLOAT, false, 28, color );
		EXPECT_TRUE ( recorder.mCalls.empty ());
		EXPECT_FALSE ( TQGLThread::IsDone ( TQGLThread::GetMark ()));

		gate.set_value ();
		EXPECT_EQ ( tqglGetError (), ( uint32_t )TQGL_ERROR_INVALID_VALUE );
		EXPECT_NE ( sErrorThread, std::this_thread::get_id ());
		texture = tqglCreateTexture ();
		tqglDrawArrays ( TQGL_TRIANGLES, 0, 3 );
	}

	EXPECT_EQ ( texture, 7u );
	EXPECT_EQ ( recorder.Names (), "Enable Uniform4fv DeleteTextures VertexAttribPointer DrawArrays" );
	ASSERT_EQ ( recorder.mCalls.size (), 5u );
	EXPECT_EQ ( recorder.mCalls [ 0 ].mArgs, std::vector < double >({ GL_BLEND }));
	EXPECT_EQ ( recorder.mCalls [ 1 ].mArgs [ 0 ], 3.0 );
	EXPECT_EQ ( recorder.mCalls [ 3 ].mArgs [ 5 ], ( double )reinterpret_cast < uintptr_t >( color ));

	// The table given back calls the recorder straight.
	recorder.mCalls.clear ();
	tqglDisable ( TQGL_BLEND );
	EXPECT_EQ ( recorder.Names (), "Disable" );
}

//----------------------------------------------------------------//
// The recorder's stubs keep pointers as addresses: the values a copied call
// passed are checked through entries of the test's own.
TEST ( TQGLThread, CopiedValuesAreTheCallersAtTheTimeOfTheCall ) {

	static std::vector < float > uniform;
	static std::vector < GLuint > deleted;
	uniform.clear ();
	deleted.clear ();

	TQGLRecorder recorder;
	recorder.mFunctions.Uniform4fv = []( GLint, GLsizei count, const GLfloat* value ) { uniform.assign ( value, value + ( 4 * count )); };
	recorder.mFunctions.UniformMatrix4fv = []( GLint, GLsizei count, GLboolean, const GLfloat* value ) { uniform.insert ( uniform.end (), value, value + ( 16 * count )); };
	recorder.mFunctions.DeleteBuffers = []( GLsizei count, const GLuint* names ) { deleted.insert ( deleted.end (), names, names + count ); };
	recorder.Install ();

	float matrix [ 16 ];
	for ( int i = 0; i < 16; ++i ) {
		matrix [ i ] = ( float )i;
	}
	float color [ 4 ] = { 0.25f, 0.5f, 0.75f, 1.0f };
	{
		TQGLThread thread;
		std::promise < void > gate;
		std::shared_future < void > open = gate.get_future ().share ();
		thread.Post ([ open ]() { open.wait (); });

		tqglUniform4fv ( 0, 1, color );
		tqglUniformMatrix4fv ( 1, 1, false, matrix );
		for ( uint32_t name = 1; name <= 3; ++name ) {
			tqglDeleteBuffer ( name );
		}
		color [ 0 ] = -1.0f;
		matrix [ 0 ] = -1.0f;
		gate.set_value ();
	}

	std::vector < float > expected = { 0.25f, 0.5f, 0.75f, 1.0f };
	for ( int i = 0; i < 16; ++i ) {
		expected.push_back (( float )i );
	}
	EXPECT_EQ ( uniform, expected );
	EXPECT_EQ ( deleted, std::vector < GLuint >({ 1, 2, 3 }));
}

//----------------------------------------------------------------//
// Many times the ring's size in work, each of it run once, in order.
TEST ( TQGLThread, WorkPastTheRingsSizeRunsInOrder ) {

	struct Work {
		uint32_t	mIndex;
		uint8_t		mPadding [ 100 ];
	};
	const uint32_t count = ( uint32_t )( 4 * TQGLThread::RING_SIZE / sizeof ( Work ));

	std::vector < uint32_t > order;
	{
		TQGLThread thread;
		for ( uint32_t i = 0; i < count; ++i ) {
			Work work {};
			work.mIndex = i;
			thread.Post ([ work, &order ]() { order.push_back ( work.mIndex ); });
		}
		thread.Run ([]() {});
		EXPECT_TRUE ( TQGLThread::IsDone ( TQGLThread::GetMark ()));
	}
	ASSERT_EQ ( order.size (), ( size_t )count );
	for ( uint32_t i = 0; i < count; ++i ) {
		ASSERT_EQ ( order [ i ], i );
	}
}

//----------------------------------------------------------------//
// Without a running thread, work runs at once and every mark is done; a
// second thread never starts while one runs.
TEST ( TQGLThread, WithoutARunningThreadWorkRunsAtOnce ) {

	EXPECT_EQ ( TQGLThread::GetMark (), 0u );
	EXPECT_TRUE ( TQGLThread::IsDone ( 100 ));
	TQGLThread::WaitFor ( 100 );

	TQGLThread first;
	TQGLThread second;
	EXPECT_TRUE ( first.IsRunning ());
	EXPECT_FALSE ( second.IsRunning ());
	std::thread::id ran;
	second.Post ([ &ran ]() { ran = std::this_thread::get_id (); });
	EXPECT_EQ ( ran, std::this_thread::get_id ());
}
