// VEXOParticlePexPlugin: reading .pex files and the two emitter kinds.
#include "scene/VEXOParticlePexPlugin.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQFileSys.h"
#include "foundation/TQFloat.h"
#include "foundation/TQGL.h"
#include "foundation/TQInterpolate.h"
#include "scene/VEXOParticleRandom.h"
#include "util/VEXOXmlParser.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Kept in double because OnInit applies it to the result of atan2 before narrowing to float.
const double RAD_TO_DEG = 57.29577951308232;

// Batches never come more often than this, in seconds.
const float MIN_FREQUENCY = 0.05f;

//----------------------------------------------------------------//
// Up to count values from the element's attributes, in attribute order;
// the ones it does not have are left as they are.
void ReadValues ( const TiXmlElement& element, float* values, uint32_t count ) {

	// The count keeps an element with extra attributes from writing past the caller's array.
	// Attribute names are not looked at, so their order in the file decides which value goes
	// where.
	uint32_t i = 0;
	for ( const TiXmlAttribute* attribute = element.FirstAttribute (); attribute && ( i < count ); attribute = attribute->Next (), ++i ) {
		// Text that is not a number reads as 0, which does replace the earlier value.
		values [ i ] = ( float )atof ( attribute->Value ());
	}
}

//----------------------------------------------------------------//
float Linear ( float start, float finish, float t ) {
	// Equal ends return the value itself, so a setting that does not change over the life is not
	// disturbed by rounding.
	return ( start == finish ) ? start : TQInterpolate::Interpolate ( TQInterpolate::LINEAR, start, finish, t );
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOParticlePexPlugin, VEXOParticlePlugin ) {

	//----------------------------------------------------------------//
	// plugin:getBlendMode ()
	static int _getBlendMode ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticlePexPlugin, "U" )
		return state.Push ( self->mBlendFuncSource, self->mBlendFuncDestination );
	}

	//----------------------------------------------------------------//
	// plugin:getLifespan ()
	static int _getLifespan ( lua_State* L ) {
		// Both limits are worked out at the end of Parse from the life span and its variance; the
		// lower one is not below 0.
		VEXO_LUA_SETUP ( VEXOParticlePexPlugin, "U" )
		return state.Push ( self->mLifespanMin, self->mLifespanMax );
	}

	//----------------------------------------------------------------//
	// plugin:getRect ()
	// The emission rectangle, centred on the emitter.
	static int _getRect ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticlePexPlugin, "U" )
		float x = self->mSourcePositionVariance [ 0 ];
		// The variances are half extents: 10 and 20 give -10, -20, 10, 20, in the corner order
		// that an emitter's setRect takes.
		float y = self->mSourcePositionVariance [ 1 ];
		return state.Push ( -x, -y, x, y );
	}

	//----------------------------------------------------------------//
	// VEXOParticlePexPlugin.load ( fileName )
	// Files in mounted archives load too.
	static int _load ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "S" )

		const char* fileName = state.GetValue < const char* >( 1, "" );
		STLString text;
		// A file that cannot be read, or whose text does not parse, returns no value to Lua, so
		// the script sees nil.
		if ( !VEXOXmlParser::ReadFile ( L, fileName, text )) return 0;
		VEXOParticlePexPlugin* plugin = LoadText ( L, fileName, text );
		if ( !plugin ) return 0;
		plugin->PushLuaUserdata ( state );
		return 1;
	}

	static constexpr VEXOLuaRow CLASS_FUNCTIONS [] = {
		Handler ( "load", _load ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getBlendMode", _getBlendMode ),
		Get < &VEXOParticlePexPlugin::mDuration >( "getDuration" ),
		Get < &VEXOParticlePexPlugin::mEmission >( "getEmission" ),
		Get < &VEXOParticlePexPlugin::mFrequency >( "getFrequency" ),
		Handler ( "getLifespan", _getLifespan ),
		Get < &VEXOParticlePexPlugin::mMaxParticles >( "getMaxParticles" ),
		Handler ( "getRect", _getRect ),
		Get < &VEXOParticlePexPlugin::mTextureName >( "getTextureName" ),
	};
};

//================================================================//
// VEXOParticlePexPlugin
//================================================================//

//----------------------------------------------------------------//
// Colour and size draws never go below 0.
void VEXOParticlePexPlugin::DrawValue ( const Varied& setting, float* registers, bool nonNegative ) {

	// A setting without a register is constant: no random number is used up, and ReadValue falls
	// back to the setting's own value.
	if ( setting.mRegister == NO_REGISTER ) return;
	float min = setting.mValue - setting.mVariance;
	// The lower limit is raised, not the drawn result, so draws do not pile up at 0. A value of
	// 0.2 with variance 0.5 is drawn from 0 to 0.7 rather than from -0.3. The upper limit is left
	// as it is, so a colour may exceed 1.
	if ( nonNegative && ( min < 0.0f )) {
		min = 0.0f;
	}
	// The draw is kept in the particle's registers, where OnRender finds the same value on every
	// later call.
	registers [ setting.mRegister ] = VEXOParticleRandom::Range ( min, setting.mValue + setting.mVariance );
}

//----------------------------------------------------------------//
VEXOParticlePexPlugin* VEXOParticlePexPlugin::LoadText ( lua_State* L, const char* fileName, const STLString& text ) {

	TiXmlDocument document;
	// A document that parses has a root element.
	if ( !VEXOXmlParser::Parse ( L, document, text )) return nullptr;

	// Created after the parse has succeeded, so the failure return above has no object to clean
	// up.
	VEXOParticlePexPlugin* plugin = new VEXOParticlePexPlugin ();
	// The file name is passed on because Parse resolves the texture path against it and names it
	// in its log message.
	plugin->Parse ( L, fileName, document.RootElement ());
	return plugin;
}

//----------------------------------------------------------------//
void VEXOParticlePexPlugin::OnInit ( float* particle, float* registers ) {

	// Parse sets this register last, once the layout is known. Without it there is no valid index
	// for the pointers below.
	if ( this->mEmissionPointRegister == NO_REGISTER ) return;

	// The order of these draws fixes the random sequence, so moving one changes the look of a
	// seeded effect.
	for ( uint32_t i = 0; i < 4; ++i ) {
		DrawValue ( this->mStartColor [ i ], registers, true );
		DrawValue ( this->mFinishColor [ i ], registers, true );
	}
	DrawValue ( this->mStartSize, registers, true );
	DrawValue ( this->mFinishSize, registers, true );
	DrawValue ( this->mRotationStart, registers, false );
	DrawValue ( this->mRotationEnd, registers, false );

	float* emissionPoint = &registers [ this->mEmissionPointRegister ];
	// Two floats whose meaning depends on the emitter type: the x and y velocity for type 0,
	// otherwise the turning rate and the current angle in degrees. OnRender must read them the
	// same way.
	float* mode = &registers [ this->mModeRegister ];

	if ( this->mEmitterType == 0 ) {

		float angle;
		// The register serves here as a sign that the file gave a variance; the drawn angle is not
		// stored in it.
		if ( this->mAngle.mRegister != NO_REGISTER ) {
			angle = VEXOParticleRandom::Range ( this->mAngle.mValue - this->mAngle.mVariance, this->mAngle.mValue + this->mAngle.mVariance );
		}
		else {
			// Without a variance the particle keeps the direction it was
			// pushed with, turned by the file's angle.
			angle = ( float )( atan2 (( double )particle [ 3 ], ( double )particle [ 2 ]) * RAD_TO_DEG ) + this->mAngle.mValue;
		}
		// The direction is replaced by a unit vector, so the speed the emitter pushed the particle
		// with is dropped and the file's speed is used instead.
		particle [ 2 ] = TQFloat::Cos ( angle * TQFloat::DEG_TO_RAD );
		particle [ 3 ] = TQFloat::Sin ( angle * TQFloat::DEG_TO_RAD );

		// The draw does nothing for a speed without variance, and ReadValue then returns the plain
		// value, so the pair works for both cases.
		DrawValue ( this->mSpeed, registers, false );
		float speed = ReadValue ( this->mSpeed, registers );
		mode [ 0 ] = particle [ 2 ] * speed;
		mode [ 1 ] = particle [ 3 ] * speed;

		// The place of birth is kept because the particle moves away from it, and OnRender
		// measures the radial and tangential directions from here.
		emissionPoint [ 0 ] = particle [ 0 ];
		emissionPoint [ 1 ] = particle [ 1 ];

		// Drawn once for the whole life; OnRender reads them back at each step.
		DrawValue ( this->mRadialAcceleration, registers, false );
		DrawValue ( this->mTangentialAcceleration, registers, false );
	}
	else {

		// Here the pushed direction plays no part: the angle comes from the file even when its
		// variance is 0, in which case both limits are equal.
		float angle = VEXOParticleRandom::Range ( this->mAngle.mValue - this->mAngle.mVariance, this->mAngle.mValue + this->mAngle.mVariance );
		particle [ 2 ] = TQFloat::Cos ( angle * TQFloat::DEG_TO_RAD );
		particle [ 3 ] = TQFloat::Sin ( angle * TQFloat::DEG_TO_RAD );

		// The rate in degrees by which OnRender advances the angle. It needs no register of its
		// own, as it is stored straight in the mode pair.
		mode [ 0 ] = VEXOParticleRandom::Range ( this->mRotatePerSecond.mValue - this->mRotatePerSecond.mVariance, this->mRotatePerSecond.mValue + this->mRotatePerSecond.mVariance );

		// The centre must be saved before the particle is moved out to its radius below;
		// afterwards its place would no longer be the centre.
		emissionPoint [ 0 ] = particle [ 0 ];
		emissionPoint [ 1 ] = particle [ 1 ];

		DrawValue ( this->mMaxRadius, registers, false );
		// The same radius is read again by OnRender as the starting value of its shrinking or
		// growing circle.
		float radius = ReadValue ( this->mMaxRadius, registers );
		particle [ 0 ] += radius * TQFloat::Cos ( angle * TQFloat::DEG_TO_RAD );
		particle [ 1 ] += radius * TQFloat::Sin ( angle * TQFloat::DEG_TO_RAD );

		// Kept in degrees, unlike the arguments of Cos and Sin, because OnRender adds degrees to
		// it.
		mode [ 1 ] = angle;
	}
}

//----------------------------------------------------------------//
bool VEXOParticlePexPlugin::OnRender ( float* particle, float* registers, VXHParticleSprite* sprite, float t0, float t1, float term ) {

	// A plug-in whose file was never read has no registers to work in.
	if ( this->mEmissionPointRegister == NO_REGISTER ) return false;

	// Colours, size and rotation depend on t1 alone, not on the previous step: they equal the
	// start value at 0 and the finish value at 1. A red going from 1 to 0 is 0.75 at t1 = 0.25.
	sprite->mRed	= Linear ( ReadValue ( this->mStartColor [ 0 ], registers ), ReadValue ( this->mFinishColor [ 0 ], registers ), t1 );
	sprite->mGreen	= Linear ( ReadValue ( this->mStartColor [ 1 ], registers ), ReadValue ( this->mFinishColor [ 1 ], registers ), t1 );
	sprite->mBlue	= Linear ( ReadValue ( this->mStartColor [ 2 ], registers ), ReadValue ( this->mFinishColor [ 2 ], registers ), t1 );
	sprite->mAlpha	= Linear ( ReadValue ( this->mStartColor [ 3 ], registers ), ReadValue ( this->mFinishColor [ 3 ], registers ), t1 );

	float size = Linear ( ReadValue ( this->mStartSize, registers ), ReadValue ( this->mFinishSize, registers ), t1 );
	// A single size drives both axes, so the sprite keeps its proportions.
	sprite->mXScl = size;
	sprite->mYScl = size;
	sprite->mRot = Linear ( ReadValue ( this->mRotationStart, registers ), ReadValue ( this->mRotationEnd, registers ), t1 );

	float* emissionPoint = &registers [ this->mEmissionPointRegister ];
	float* mode = &registers [ this->mModeRegister ];
	// The step as a share of the life, turned into time: from t0 = 0.25 to t1 = 0.5 with a term of
	// 2, dt is 0.5.
	float dt = ( t1 - t0 ) * term;

	if ( this->mEmitterType == 0 ) {

		// The offset from the place of birth, taken before the particle is moved in this step.
		float rx = particle [ 0 ] - emissionPoint [ 0 ];
		float ry = particle [ 1 ] - emissionPoint [ 1 ];

		float ax = this->mGravity [ 0 ];
		float ay = this->mGravity [ 1 ];

		// The variances are tested too, since a value of 0 with a variance still gives most
		// particles an acceleration. Files that use neither setting skip the square root.
		bool accelerates =
			( this->mRadialAcceleration.mValue != 0.0f ) || ( this->mRadialAcceleration.mVariance != 0.0f ) ||
			( this->mTangentialAcceleration.mValue != 0.0f ) || ( this->mTangentialAcceleration.mVariance != 0.0f );

		if ( accelerates ) {
			float length = TQFloat::Sqrt (( rx * rx ) + ( ry * ry ));
			// A particle still on its emission point has no outward direction. The zero vector
			// then leaves gravity as its sole acceleration and avoids dividing by zero.
			float nx = ( length != 0.0f ) ? rx / length : 0.0f;
			float ny = ( length != 0.0f ) ? ry / length : 0.0f;
			float radial = ReadValue ( this->mRadialAcceleration, registers );
			float tangential = ReadValue ( this->mTangentialAcceleration, registers );
			// The tangent is the outward direction turned by a quarter: (-ny, nx). For a particle
			// straight along x from its birthplace, n is (1, 0), so the radial part acts on x and
			// the tangential part on y.
			ax += ( nx * radial ) - ( ny * tangential );
			ay += ( ny * radial ) + ( nx * tangential );
		}

		// The velocity is advanced first and the new velocity moves the particle. From rest, with
		// dt = 0.5 and ax = 10, the velocity becomes 5 and the particle moves 2.5 in this step.
		// Swapping the two would change every path.
		mode [ 0 ] += dt * ax;
		mode [ 1 ] += dt * ay;

		// The emission point plus the offset is the particle's present place, so this adds one
		// step of movement to it.
		particle [ 0 ] = emissionPoint [ 0 ] + rx + ( dt * mode [ 0 ]);
		particle [ 1 ] = emissionPoint [ 1 ] + ry + ( dt * mode [ 1 ]);
	}
	else {

		// The angle is carried from step to step, while the radius follows from t1 alone.
		mode [ 1 ] += dt * mode [ 0 ];
		// The radius runs from the particle's drawn maximum to the shared minimum: from 100 to 20
		// it is 60 halfway through. A minimum above the maximum makes the particle spiral
		// outwards.
		float radius = Linear ( ReadValue ( this->mMaxRadius, registers ), this->mMinRadius, t1 );
		float angle = mode [ 1 ] * TQFloat::DEG_TO_RAD;
		// The place is computed afresh around the saved centre, so any earlier change to the
		// particle's position is overwritten here.
		particle [ 0 ] = emissionPoint [ 0 ] - ( radius * TQFloat::Cos ( angle ));
		particle [ 1 ] = emissionPoint [ 1 ] - ( radius * TQFloat::Sin ( angle ));
	}

	// Copied after the movement, so the sprite appears at the place reached at t1.
	sprite->mXLoc = particle [ 0 ];
	sprite->mYLoc = particle [ 1 ];
	sprite->mIdx = 1;
	// Reports that the sprite has been filled in, in contrast to the early return above.
	return true;
}

//----------------------------------------------------------------//
// Elements without a name or an attribute are skipped; scalars take their
// first attribute whatever its name, vectors their attributes in order.
void VEXOParticlePexPlugin::Parse ( lua_State* L, const char* fileName, const TiXmlElement* root ) {

	// mSize counts registers while the elements are read. TakeRegister hands them out in file
	// order, so two files with the same settings in a different order have different layouts.
	this->mSize = 0;

	for ( const TiXmlElement* element = root->FirstChildElement (); element; element = element->NextSiblingElement ()) {

		const char* name = element->Value ();
		const TiXmlAttribute* first = element->FirstAttribute ();
		if ( !name || !*name || !first ) continue;

		const char* text = first->Value ();
		// Converted once for the numeric settings; the integer settings and the texture name use
		// the text instead.
		float value = ( float )atof ( text );

		// Names must match exactly, including case: particleLifeSpan and particleLifespanVariance
		// differ in their S. Unknown elements fall through the chain and are ignored. A variance
		// usually also claims a register, so that each particle can keep its own draw.
		if ( !strcmp ( name, "maxParticles" ))					this->mMaxParticles = atoi ( text );
		else if ( !strcmp ( name, "emitterType" ))				this->mEmitterType = atoi ( text );
		else if ( !strcmp ( name, "particleLifeSpan" ))			this->mLifespan.mValue = value;
		else if ( !strcmp ( name, "particleLifespanVariance" ))	{ this->mLifespan.mVariance = value; this->TakeRegister ( this->mLifespan ); }
		else if ( !strcmp ( name, "angle" ))					this->mAngle.mValue = value;
		else if ( !strcmp ( name, "angleVariance" ))			{ this->mAngle.mVariance = value; this->TakeRegister ( this->mAngle ); }
		else if ( !strcmp ( name, "startColor" ) || !strcmp ( name, "finishColor" )) {
			// Two names reach this branch, so the first letter is enough to tell them apart.
			Varied* color = ( name [ 0 ] == 's' ) ? this->mStartColor : this->mFinishColor;
			// Starting from the present values keeps a channel whose attribute the element leaves
			// out.
			float values [ 4 ] = { color [ 0 ].mValue, color [ 1 ].mValue, color [ 2 ].mValue, color [ 3 ].mValue };
			ReadValues ( *element, values, 4 );
			for ( uint32_t i = 0; i < 4; ++i ) color [ i ].mValue = values [ i ];
		}
		else if ( !strcmp ( name, "startColorVariance" ) || !strcmp ( name, "finishColorVariance" )) {
			Varied* color = ( name [ 0 ] == 's' ) ? this->mStartColor : this->mFinishColor;
			float values [ 4 ] = { color [ 0 ].mVariance, color [ 1 ].mVariance, color [ 2 ].mVariance, color [ 3 ].mVariance };
			ReadValues ( *element, values, 4 );
			for ( uint32_t i = 0; i < 4; ++i ) {
				color [ i ].mVariance = values [ i ];
				// Each channel is decided separately: a colour in which just the alpha varies
				// takes one register, not four.
				this->TakeRegister ( color [ i ]);
			}
		}
		else if ( !strcmp ( name, "startParticleSize" ))			this->mStartSize.mValue = value;
		else if ( !strcmp ( name, "startParticleSizeVariance" ))	{ this->mStartSize.mVariance = value; this->TakeRegister ( this->mStartSize ); }
		else if ( !strcmp ( name, "finishParticleSize" ))			this->mFinishSize.mValue = value;
		else if ( !strcmp ( name, "FinishParticleSizeVariance" ))	{ this->mFinishSize.mVariance = value; this->TakeRegister ( this->mFinishSize ); }
		else if ( !strcmp ( name, "gravity" ))						ReadValues ( *element, this->mGravity, 2 );
		else if ( !strcmp ( name, "maxRadius" ))					this->mMaxRadius.mValue = value;
		else if ( !strcmp ( name, "maxRadiusVariance" ))			{ this->mMaxRadius.mVariance = value; this->TakeRegister ( this->mMaxRadius ); }
		else if ( !strcmp ( name, "minRadius" ))					this->mMinRadius = value;
		else if ( !strcmp ( name, "radialAcceleration" ))			this->mRadialAcceleration.mValue = value;
		else if ( !strcmp ( name, "radialAccelVariance" ))			{ this->mRadialAcceleration.mVariance = value; this->TakeRegister ( this->mRadialAcceleration ); }
		else if ( !strcmp ( name, "tangentialAcceleration" ))		this->mTangentialAcceleration.mValue = value;
		else if ( !strcmp ( name, "tangentialAccelVariance" ))		{ this->mTangentialAcceleration.mVariance = value; this->TakeRegister ( this->mTangentialAcceleration ); }
		else if ( !strcmp ( name, "rotationStart" ))				this->mRotationStart.mValue = value;
		else if ( !strcmp ( name, "rotationStartVariance" ))		{ this->mRotationStart.mVariance = value; this->TakeRegister ( this->mRotationStart ); }
		else if ( !strcmp ( name, "rotationEnd" ))					this->mRotationEnd.mValue = value;
		else if ( !strcmp ( name, "rotationEndVariance" ))			{ this->mRotationEnd.mVariance = value; this->TakeRegister ( this->mRotationEnd ); }
		else if ( !strcmp ( name, "speed" ))						this->mSpeed.mValue = value;
		else if ( !strcmp ( name, "speedVariance" ))				{ this->mSpeed.mVariance = value; this->TakeRegister ( this->mSpeed ); }
		else if ( !strcmp ( name, "rotatePerSecond" ))				this->mRotatePerSecond.mValue = value;
		else if ( !strcmp ( name, "rotatePerSecondVariance" ))		this->mRotatePerSecond.mVariance = value;
		else if ( !strcmp ( name, "sourcePositionVariance" ))		ReadValues ( *element, this->mSourcePositionVariance, 2 );
		else if ( !strcmp ( name, "duration" ))						this->mDuration = value;
		else if ( !strcmp ( name, "blendFuncSource" ))				this->mBlendFuncSource = ( int32_t )tqglMapFromGLEnum (( uint32_t )atoi ( text ));
		else if ( !strcmp ( name, "blendFuncDestination" ))			this->mBlendFuncDestination = ( int32_t )tqglMapFromGLEnum (( uint32_t )atoi ( text ));
		else if ( !strcmp ( name, "texture" ))						this->mTextureName = TQFileSys::TruncateFilename ( TQFileSys::GetAbsoluteFilePath ( fileName ).c_str ()) + text;
	}

	// The fixed block follows the varied settings, so this must come after the loop. With three
	// registers taken, 0 to 2, the emission point is at 3 and 4, the mode pair at 5 and 6, and the
	// size ends as 7.
	this->mEmissionPointRegister = ( int )this->mSize;
	this->mModeRegister = ( int )this->mSize + 2;
	this->mSize += 4;

	// Batches never come more often than MIN_FREQUENCY: a faster rate sends
	// more particles per batch instead.
	float frequency = 1.0f / (( float )this->mMaxParticles / this->mLifespan.mValue );
	// The interval is the life span divided by the particle count, which keeps about that many
	// alive. The tests come after the division because a float division by zero gives infinity or
	// not a number rather than stopping, and isfinite rejects both.
	if (( this->mMaxParticles > 0 ) && ( this->mLifespan.mValue > 0.0f ) && std::isfinite ( frequency ) && ( frequency > 0.0f )) {
		this->mFrequency = frequency;
		this->mEmission = 1;
		if ( frequency < MIN_FREQUENCY ) {
			// Rounded up so that the longer interval does not fall below the limit. With 100
			// particles living 2 s the interval is 0.02 s; 0.05 / 0.02 = 2.5 becomes 3 particles
			// every 0.06 s, which is the same rate.
			this->mEmission = VEXOConvert::ToUnsigned < uint32_t >( ceil ( MIN_FREQUENCY / frequency ));
			this->mFrequency = frequency * ( float )this->mEmission;
		}
	}
	else {
		// Unusable numbers do not make the load fail: the message is logged and the plug-in stays
		// usable with a fixed rate.
		VEXOLog ( L, VEXO_ParserError_SS, fileName, "the life span and the maximum particle count must be above 0; one particle every 0.05 s is emitted" );
		this->mFrequency = MIN_FREQUENCY;
		this->mEmission = 1;
	}

	// A variance larger than the life span would give a negative minimum: 1 with variance 1.5
	// becomes 0 to 2.5.
	this->mLifespanMin = this->mLifespan.mValue - this->mLifespan.mVariance;
	this->mLifespanMin = this->mLifespanMin < 0.0f ? 0.0f : this->mLifespanMin;
	this->mLifespanMax = this->mLifespan.mValue + this->mLifespan.mVariance;
}

//----------------------------------------------------------------//
float VEXOParticlePexPlugin::ReadValue ( const Varied& setting, const float* registers ) {

	// The counterpart of DrawValue: a varied setting is read from the particle's registers, so it
	// must have been drawn in OnInit first.
	return ( setting.mRegister == NO_REGISTER ) ? setting.mValue : registers [ setting.mRegister ];
}

//----------------------------------------------------------------//
void VEXOParticlePexPlugin::TakeRegister ( Varied& setting ) {

	// A variance of 0 costs no register and leaves the setting constant. Otherwise the index is
	// the count so far: the first varied setting gets 0, the next 1.
	if ( setting.mVariance != 0.0f ) {
		setting.mRegister = ( int )this->mSize++;
	}
}

//----------------------------------------------------------------//
VEXOParticlePexPlugin::VEXOParticlePexPlugin () {

	// Nothing is read here; the register layout and the emission rate come from Parse, which
	// LoadText calls right after construction.
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOParticlePexPlugin::~VEXOParticlePexPlugin () {
}
