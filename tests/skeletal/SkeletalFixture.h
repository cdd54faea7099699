// The skeletal tests' fixture: an engine context whose log the test can
// read (for what the runtime logs), texture hooks that give every page a
// size the test chooses and count the textures they hold, and loading of
// atlases and skeletons from text.
#pragma once

#include "SkeletonTestFiles.h"
#include "core/VEXOLuaFixture.h"
#include "skeletal/spHooks.h"
#include "skeletal/spSkeletonJsonLoader.h"
#include "skeletal/spSkeletonTemplate.h"
#include "skeletal/spTextureAtlas.h"

#include <cstring>
#include <string>
#include <vector>

class SkeletalFixture : public VEXOLuaFixture {
protected:

	// What the fake create-texture hook gives each page; 0 fails the texture.
	static inline int sPageWidth = 100;
	static inline int sPageHeight = 100;
	static inline int sLiveTextures = 0;
	static inline std::vector < std::string > sTexturePaths;

	spTextureAtlas*			mAtlas = nullptr;
	spSkeletonTemplate*		mSkeleton = nullptr;
	std::string				mError;

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		sPageWidth = 100;
		sPageHeight = 100;
		sLiveTextures = 0;
		sTexturePaths.clear ();
		CreateTextureHook = CreateTexture;
		DisposeTextureHook = DisposeTexture;
	}

	void TearDown () override {
		spDisposeSkeletonTemplate ( this->mSkeleton );
		spDisposeAtlas ( this->mAtlas );
		EXPECT_EQ ( sLiveTextures, 0 ) << "every page texture is released once";
		CreateTextureHook = nullptr;
		DisposeTextureHook = nullptr;
		VEXOLuaFixture::TearDown ();
	}

	// Read from a copy of exactly the text's bytes, with no NUL after them.
	static spTextureAtlas* ReadAtlas ( const std::string& text, const char* directory = "" ) {
		std::vector < char > bytes ( text.begin (), text.end ());
		bytes.shrink_to_fit ();
		return spReadAtlas ( bytes.data (), ( int )bytes.size (), directory );
	}

	// Loads json over the test atlas (read once); keeps the loader's error.
	spSkeletonTemplate* Load ( const char* json, float scale = 1.0f ) {
		if ( !this->mAtlas ) this->mAtlas = ReadAtlas ( SkeletonTestFiles::ATLAS );
		spDisposeSkeletonTemplate ( this->mSkeleton );
		spSkeletonJsonLoader* loader = spNewSkeletonJsonLoader ( this->mAtlas );
		loader->scale = scale;
		this->mSkeleton = spReadSkeletonData ( loader, json );
		this->mError = loader->error ? loader->error : "";
		spDisposeSkeletonJsonLoader ( loader );
		return this->mSkeleton;
	}

private:

	static void CreateTexture ( spAtlasSheet* page, const char* path ) {
		sTexturePaths.push_back ( path );
		if (( sPageWidth == 0 ) || ( sPageHeight == 0 )) return;
		// Any pointer serves: only the hooks ever touch the texture.
		page->texture = reinterpret_cast < VEXOTexture* >( new int ( 0 ));
		page->width = sPageWidth;
		page->height = sPageHeight;
		++sLiveTextures;
	}

	static void DisposeTexture ( spAtlasSheet* page ) {
		delete reinterpret_cast < int* >( page->texture );
		page->texture = nullptr;
		--sLiveTextures;
	}
};
