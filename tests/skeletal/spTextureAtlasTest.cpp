/*
 * Parses atlas texts and checks the pages, regions and texture coordinates that result, then the
 * factory that turns regions into attachments. Pages and regions are two linked lists in file
 * order, and each region points back to its page. Making a page's texture is recorded in
 * sTexturePaths, which lets the tests see which paths were asked for and how often. A malformed
 * text yields no atlas at all, whereas a page without a texture still loads, with its coordinates
 * at zero. Each atlas a test receives must be disposed.
 */
#include "SkeletalFixture.h"

#include "skeletal/spAttachment.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// A reader that splits only at the newline would leave a carriage return on the end of each name
// and value.
std::string WithCarriageReturns ( const std::string& text ) {
	return std::regex_replace ( text, std::regex ( "\n" ), "\r\n" );
}

// One page of one region, the region's lines given.
std::string OneRegion ( const std::string& regionLines ) {
	// The region is named r. Its lines need their own final newline if more text is to follow.
	return "page.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n" + regionLines;
}

const char* WHOLE_REGION = "  rotate: false\n  xy: 1, 2\n  size: 3, 4\n  orig: 3, 4\n  offset: 0, 0\n  index: -1\n";

} // namespace

class spTextureAtlasTest : public SkeletalFixture {};

TEST_F ( spTextureAtlasTest, ReadsPagesAndRegionsInFileOrder ) {

	// Both line endings must give the same atlas, so all checks run on each text.
	for ( const std::string& text : { std::string ( SkeletonTestFiles::ATLAS ), WithCarriageReturns ( SkeletonTestFiles::ATLAS )}) {
		spTextureAtlas* atlas = ReadAtlas ( text );
		ASSERT_TRUE ( atlas );

		const spAtlasSheet* body = atlas->pages;
		const spAtlasSheet* limbs = body->next;
		EXPECT_STREQ ( body->name, "body.png" );
		EXPECT_EQ ( body->format, 6 );
		EXPECT_EQ ( body->minFilter, 1 );
		EXPECT_EQ ( body->magFilter, 1 );
		EXPECT_EQ ( body->uWrap, 0 );
		EXPECT_EQ ( body->vWrap, 0 );
		EXPECT_EQ ( body->width, 100 );
		ASSERT_TRUE ( limbs );
		EXPECT_STREQ ( limbs->name, "limbs.png" );
		EXPECT_EQ ( limbs->format, 4 );
		// "MipMap" is the start of the last filter name, which is looked up first.
		EXPECT_EQ ( limbs->minFilter, 6 );
		EXPECT_EQ ( limbs->magFilter, 0 );
		EXPECT_EQ ( limbs->uWrap, 2 );
		EXPECT_EQ ( limbs->vWrap, 1 );
		EXPECT_EQ ( limbs->next, nullptr );

		// Regions of all pages share one list; only the page pointer tells where one page's
		// regions end and the next page's begin.
		const spAtlasFrame* head = atlas->regions;
		const spAtlasFrame* torso = head->next;
		const spAtlasFrame* arm = torso->next;
		const spAtlasFrame* hat = arm->next;
		EXPECT_EQ ( head->page, body );
		EXPECT_EQ ( torso->page, body );
		EXPECT_EQ ( arm->page, limbs );
		EXPECT_EQ ( hat->page, limbs );
		EXPECT_EQ ( hat->next, nullptr );

		EXPECT_EQ ( torso->x, 32 );
		EXPECT_EQ ( torso->width, 20 );
		EXPECT_EQ ( torso->height, 40 );
		EXPECT_EQ ( torso->fullWidth, 24 );
		EXPECT_EQ ( torso->fullHeight, 48 );
		EXPECT_EQ ( torso->offsetX, 2 );
		EXPECT_EQ ( torso->offsetY, 4 );
		EXPECT_EQ ( torso->index, -1 );
		EXPECT_FALSE ( torso->rotate );
		// Coordinates are pixels divided by the page size: 32 / 100 = 0.32 on the left and (32 +
		// 20) / 100 = 0.52 on the right.
		EXPECT_FLOAT_EQ ( torso->uMin, 0.32f );
		EXPECT_FLOAT_EQ ( torso->uMax, 0.52f );
		EXPECT_FLOAT_EQ ( torso->vMax, 0.4f );
		EXPECT_EQ ( torso->splits, nullptr );

		// Rotated 10 by 20 at (0, 0): the texture rectangle is 20 wide, 10 high.
		EXPECT_TRUE ( arm->rotate );
		EXPECT_EQ ( arm->width, 10 );
		EXPECT_FLOAT_EQ ( arm->uMax, 0.2f );
		EXPECT_FLOAT_EQ ( arm->vMax, 0.1f );
		// The split and pad lines are optional. With them each array holds four ints; without them
		// the pointer stays null, as for torso above.
		ASSERT_TRUE ( arm->splits && arm->pads );
		EXPECT_EQ ( std::vector < int >( arm->splits, arm->splits + 4 ), std::vector < int >({ 1, 2, 3, 4 }));
		EXPECT_EQ ( std::vector < int >( arm->pads, arm->pads + 4 ), std::vector < int >({ 5, 6, 7, 8 }));
		EXPECT_EQ ( arm->fullWidth, 10 );
		EXPECT_EQ ( arm->fullHeight, 20 );
		EXPECT_EQ ( arm->index, 3 );

		EXPECT_EQ ( spFindRegion ( atlas, "arm" ), arm );
		EXPECT_EQ ( spFindRegion ( atlas, "Arm" ), nullptr );
		spDisposeAtlas ( atlas );
	}
}

TEST_F ( spTextureAtlasTest, LineValuesFollowTheirLookups ) {
	struct Case { const char* rotate; int rotated; };
	// A value matches when it is a beginning of "true", so "t" and even an empty value count as
	// rotated. "trueish" is longer than the word and does not match.
	const Case cases [] = { { "true", 1 }, { "", 1 }, { "t", 1 }, { "false", 0 }, { "trueish", 0 } };
	for ( const Case& c : cases ) {
		std::string text = OneRegion ( std::string ( "rotate: " ) + c.rotate + "\nxy: 0, 0\nsize: 1, 1\norig: 1, 1\noffset: 0, 0\nindex: 0\n" );
		spTextureAtlas* atlas = ReadAtlas ( text );
		ASSERT_TRUE ( atlas ) << c.rotate;
		EXPECT_EQ ( atlas->regions->rotate, c.rotated ) << c.rotate;
		spDisposeAtlas ( atlas );
	}

	// Two regions of one name: the first is found.
	spTextureAtlas* atlas = ReadAtlas ( OneRegion ( WHOLE_REGION ) + "r\n" + WHOLE_REGION );
	ASSERT_TRUE ( atlas );
	// Regions are compared by address because both carry the same name and the same values.
	EXPECT_EQ ( spFindRegion ( atlas, "r" ), atlas->regions );
	spDisposeAtlas ( atlas );
}

TEST_F ( spTextureAtlasTest, MalformedAtlasesFailWhole ) {
	// In order: too many values for xy, too few for size, a missing colon, a short orig line, no
	// index line, and a text that ends after xy. The fourth fails after split and pad have been
	// read, so their arrays have to be released on the way out.
	const char* cases [] = {
		"  rotate: false\n  xy: 1, 2, 3\n  size: 3, 4\n  orig: 3, 4\n  offset: 0, 0\n  index: -1\n",
		"  rotate: false\n  xy: 1, 2\n  size: 3\n  orig: 3, 4\n  offset: 0, 0\n  index: -1\n",
		"  rotate false\n  xy: 1, 2\n  size: 3, 4\n  orig: 3, 4\n  offset: 0, 0\n  index: -1\n",
		"  rotate: false\n  xy: 1, 2\n  size: 3, 4\n  split: 1, 2, 3, 4\n  pad: 1, 2, 3, 4\n  orig: 3\n  offset: 0, 0\n  index: -1\n",
		"  rotate: false\n  xy: 1, 2\n  size: 3, 4\n  orig: 3, 4\n  offset: 0, 0\n",
		"  rotate: false\n  xy: 1, 2\n",
	};
	for ( const char* region : cases ) {
		EXPECT_FALSE ( ReadAtlas ( OneRegion ( region ))) << region;
	}
	// These two fail in the page's own lines, one for a single filter value and one for a missing
	// line. No texture has been made by then, so the count below stays at one for each region
	// case.
	EXPECT_FALSE ( ReadAtlas ( "page.png\nformat: RGBA8888\nfilter: Linear\nrepeat: none\n" ));
	EXPECT_FALSE ( ReadAtlas ( "page.png\nformat: RGBA8888\n" ));
	// Each page whose lines were read made its texture before its region
	// failed; the fixture checks that every one was released.
	EXPECT_EQ ( sTexturePaths.size (), std::size ( cases ));
}

TEST_F ( spTextureAtlasTest, PagePathsAreRelativeToTheAtlasFolder ) {

	struct Case { const char* atlasPath; const char* pagePath; };
	// The folder is everything up to the last slash. A bare file name adds nothing, and a file in
	// the root keeps its leading slash.
	const Case cases [] = {
		{ "data/skel.atlas", "data/body.png" },
		{ "a/b/skel.atlas", "a/b/body.png" },
		{ "skel.atlas", "body.png" },
		{ "/skel.atlas", "/body.png" },
	};
	// The hook is global, so the old one is kept and put back after the loop.
	spReadFileFunc saved = ReadFileHook;
	// The path is ignored, so no such files need to exist. The text is returned as a fresh copy
	// because whoever reads a file owns the buffer, and the length leaves out the terminator, as
	// spReadFile does.
	ReadFileHook = []( const char*, int* length ) {
		*length = ( int )strlen ( SkeletonTestFiles::ATLAS );
		return spCopyString ( SkeletonTestFiles::ATLAS );
	};
	for ( const Case& c : cases ) {
		// Paths pile up across loads, so the list is emptied to make index 0 the first page of
		// this case.
		sTexturePaths.clear ();
		spTextureAtlas* atlas = spReadAtlasFile ( c.atlasPath );
		ASSERT_TRUE ( atlas ) << c.atlasPath;
		ASSERT_EQ ( sTexturePaths.size (), 2u );
		EXPECT_EQ ( sTexturePaths [ 0 ], c.pagePath );
		spDisposeAtlas ( atlas );
	}
	ReadFileHook = saved;
	// With the real hook back, a missing file must give null.
	EXPECT_FALSE ( spReadAtlasFile ( "no/such/file.atlas" ));
}

TEST_F ( spTextureAtlasTest, PagesOutsideTheFolderAreRefusedWithALog ) {

	// The rule looks at the name as written: "a/../b.png" is refused although it would end up
	// inside the folder.
	for ( const char* name : { "../up.png", "/etc/page.png", "a/../b.png" }) {
		sTexturePaths.clear ();
		std::string text = std::string ( name ) + "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n" + WHOLE_REGION;
		spTextureAtlas* atlas = ReadAtlas ( text, "data" );
		// A refused page does not fail the atlas. The page and its region are still there, but
		// without a texture or usable coordinates, and the reason goes to the log.
		ASSERT_TRUE ( atlas ) << name;
		EXPECT_TRUE ( sTexturePaths.empty ()) << name;
		EXPECT_EQ ( atlas->pages->texture, nullptr );
		EXPECT_EQ ( atlas->regions->uMax, 0.0f );
		EXPECT_NE ( this->TakeLog ().find ( std::string ( name ) + ": an atlas page must be a relative path without '..'" ), std::string::npos ) << name;
		spDisposeAtlas ( atlas );
	}
}

TEST_F ( spTextureAtlasTest, PageWithoutTextureGivesZeroUVs ) {
	// Coordinates are divided by the page size, so a width of zero has to be caught. The results
	// must be 0, not infinity or NaN.
	sPageWidth = 0;
	spTextureAtlas* atlas = ReadAtlas ( SkeletonTestFiles::ATLAS );
	ASSERT_TRUE ( atlas );
	for ( const spAtlasFrame* region = atlas->regions; region; region = region->next ) {
		EXPECT_EQ ( region->uMin, 0.0f );
		EXPECT_EQ ( region->uMax, 0.0f );
		EXPECT_EQ ( region->vMax, 0.0f );
	}
	spDisposeAtlas ( atlas );
}

TEST_F ( spTextureAtlasTest, FactoryBindsRegionsAndReportsWhatItCannotMake ) {

	spTextureAtlas* atlas = ReadAtlas ( SkeletonTestFiles::ATLAS );
	ASSERT_TRUE ( atlas );
	spAttachmentFactory* factory = spNewAtlasAttachmentFactory ( atlas );

	spAttachmentBase* attachment = spNewAttachment ( factory, nullptr, SP_ATTACHMENT_REGION, "torso" );
	ASSERT_TRUE ( attachment );
	// The cast is valid because a region was asked for, and the base record sits at the start of
	// the quad.
	spRegionQuad* torso = reinterpret_cast < spRegionQuad* >( attachment );
	// The quad keeps a pointer to the atlas region and takes over its offsets and sizes in pixels,
	// which spUpdateOffset needs later.
	EXPECT_EQ ( torso->atlasFrame, spFindRegion ( atlas, "torso" ));
	EXPECT_EQ ( torso->trimOffsetX, 2 );
	EXPECT_EQ ( torso->trimOffsetY, 4 );
	EXPECT_EQ ( torso->trimmedWidth, 20 );
	EXPECT_EQ ( torso->untrimmedHeight, 48 );
	// Corner 0 is (uMin, vMax) for a region that is not rotated.
	EXPECT_FLOAT_EQ ( torso->cornerUVs [ 0 ], 0.32f );
	EXPECT_FLOAT_EQ ( torso->cornerUVs [ 1 ], 0.4f );
	spDisposeAttachment ( attachment );

	EXPECT_FALSE ( spNewAttachment ( factory, nullptr, SP_ATTACHMENT_REGION, "nope" ));
	// The message comes in two parts. Joined, they read "Region not found: nope", the text the
	// skeleton loader reports.
	EXPECT_STREQ ( factory->errorMessage, "Region not found: " );
	EXPECT_STREQ ( factory->errorDetail, "nope" );

	attachment = spNewAttachment ( factory, nullptr, SP_ATTACHMENT_BOUNDING_BOX, "box" );
	ASSERT_TRUE ( attachment );
	EXPECT_EQ ( attachment->type, SP_ATTACHMENT_BOUNDING_BOX );
	// A success clears the error of the failed call before it.
	EXPECT_EQ ( factory->errorMessage, nullptr );
	spDisposeAttachment ( attachment );

	EXPECT_FALSE ( spNewAttachment ( factory, nullptr, SP_ATTACHMENT_REGION_SEQUENCE, "sequence" ));
	EXPECT_STREQ ( factory->errorMessage, "Unknown attachment type: " );
	// The detail is the type's number as text, since the factory is given a type and not its name.
	EXPECT_STREQ ( factory->errorDetail, "1" );

	// The factory was made from the atlas, so it is disposed first.
	spDisposeFactory ( factory );
	spDisposeAtlas ( atlas );
}
