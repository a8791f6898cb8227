/*
 * Covers the path a picture takes to the screen: sheets are parsed into sprite frames, frames and
 * files lead to textures in the texture cache, and sprites and nine-patches are built from these.
 * Labels are checked against font metrics read at run time, so no width is tied to a certain font
 * file. The frame cache and the texture cache are shared by all tests, so the fixture empties both
 * after each one. Much of the code deals with bad input, which must be refused without disturbing
 * what is already loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Director.h"
#include "engine/2d/Font.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/image/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/JsonTestText.h"
#include "support/TestFiles.h"

using namespace engine;

namespace {

class SpriteTest : public ludo_test::EngineFixture {
protected:
    // The caches are emptied before the base fixture shuts down, while the director is still in
    // use. Otherwise the frames and textures of one test would satisfy lookups in the next.
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Director::getInstance()->getTextureCache()->removeAllTextures();
        EngineFixture::TearDown();
    }
    // Both pointers are taken when the fixture is constructed, before SetUp runs, and used up to
    // TearDown, so the cache objects have to stay the same for the whole test.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    TextureCache* textures = Director::getInstance()->getTextureCache();
};

TEST_F(SpriteTest, TheShippedSheetsHoldEveryFrameTheGameNames) {
    ASSERT_TRUE(frames->addSpriteFramesWithFile(SpriteFrameCache::ALL_SHEETS));
    std::vector<std::string> names = {
        "dice/1.png", "turn.png", "turnpointer.png", "circle-big.png", "activity.png", "gem.png",
        "coin.png", "empty.png", "roundbtnalizarin.9.png", "greenbtn.9.png", "roundbtnyellow.9.png",
        "roundbtnblue.9.png", "flatcream1.9.png"};
    // Four colours with six faces, each still and rolling, add 4 x 6 x 2 = 48 names to the 13
    // above.
    for (const char* colour : {"red", "green", "yellow", "blue"}) {
        for (int n = 1; n <= 6; ++n) {
            names.push_back(std::string("dice/") + colour + std::to_string(n) + ".png");
            names.push_back(std::string("dice/") + colour + "roll" + std::to_string(n) + ".png");
        }
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SpriteFrame* frame = frames->getSpriteFrameByName(name);
        // Fatal, because the checks that follow go through the pointer. The trace names the frame
        // that is absent.
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frames->isSpriteFrameInCache(name));
        EXPECT_GT(frame->getRect().size.width, 0.f);
        ASSERT_NE(frame->getTexture(), nullptr);
        EXPECT_TRUE(frame->getTexture()->hasPixelData()) << "the sheet's picture was loaded";
    }
    EXPECT_EQ(frames->getSpriteFrameByName("dice/red3.png")->getOriginalSize(), Size(40.f, 40.f));
    EXPECT_EQ(frames->getSpriteFrameByName("dice/purple3.png"), nullptr);
    EXPECT_FALSE(frames->isSpriteFrameInCache(""));

    frames->removeSpriteFrameByName("gem.png");
    EXPECT_EQ(frames->getSpriteFrameByName("gem.png"), nullptr);
    // Forgets the frames of that one sheet. coin.png comes from another sheet and must survive.
    frames->removeSpriteFramesFromFile("sheets/dice.json");
    EXPECT_EQ(frames->getSpriteFrameByName("dice/1.png"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("coin.png"), nullptr);
}

TEST_F(SpriteTest, SheetsWithoutTheirPictureOrWithBadEntries) {
    // Each entry tries one rule. outside.png reaches 80 + 40 = 120 in a sheet 100 wide, flat.png
    // has no width, and broken.png has text where four numbers belong. turned.png fits: turned, it
    // takes up 40 x 50 from (50, 0).
    const std::string sheet = R"({"texture": "sheets/missing.png", "size": [100, 50], "frames": {
        "a.png": {"rect": [0, 0, 50, 50]},
        "turned.png": {"rect": [50, 0, 50, 40], "rotated": true, "sourceSize": [60, 60], "offset": [1, 2]},
        "outside.png": {"rect": [80, 0, 40, 40]},
        "flat.png": {"rect": [0, 0, 0, 10]},
        "broken.png": {"rect": "everywhere"},
        "": {"rect": [0, 0, 1, 1]}}})";
    // Bad entries are skipped one by one and do not fail the sheet, so the call still succeeds.
    ASSERT_TRUE(frames->addSpriteFramesWithFileContent(sheet, nullptr, "test-sheet"));
    SpriteFrame* a = frames->getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->getTexture()->hasPixelData()) << "a blank texture stands in";
    // The blank texture takes the sheet's stated size, which keeps the frame bounds checkable
    // without the picture.
    EXPECT_EQ(a->getTexture()->getContentSize(), Size(100.f, 50.f));
    SpriteFrame* turned = frames->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getOriginalSize(), Size(60.f, 60.f));
    EXPECT_EQ(turned->getOffset(), Vec2(1.f, 2.f));
    for (const char* skipped : {"outside.png", "flat.png", "broken.png", ""}) {
        EXPECT_FALSE(frames->isSpriteFrameInCache(skipped)) << skipped;
    }

    // Unlike a bad entry, a text that is not an object or has no usable frames table fails as a
    // whole.
    for (const char* bad : {"", "not json", "[1, 2]", R"({"frames": 3})", R"({"texture": "x.png"})"}) {
        EXPECT_FALSE(frames->addSpriteFramesWithFileContent(bad)) << bad;
    }
    EXPECT_FALSE(frames->addSpriteFramesWithFile("sheets/nothing-here.json"));
    // A list that names itself stops at the nesting limit.
    EXPECT_FALSE(frames->addSpriteFramesWithFileContent(R"({"sheets": ["sheets/all.json", "no.json"]})"));
    // The result and the loading are separate: the call returned false, yet the frames of
    // sheets/all.json were added. A caller must not take false to mean that nothing changed.
    EXPECT_TRUE(frames->isSpriteFrameInCache("coin.png")) << "the good entries of a list load";
}

TEST_F(SpriteTest, DeeplyNestedSheetIsRefusedLikeAnyMalformedOne) {
    // A million levels overflowed the stack of a recursive parse.
    const std::size_t before = frames->getSpriteFrameCount();
    // The first text is never closed, the second buries the nesting in a frame's rect, and the
    // third puts 1025 levels under a key that the frames do not use. So the depth has to be
    // limited while parsing, not only where a value is read.
    const std::vector<std::string> deep = {
        std::string(1000000, '['),
        "{\"frames\": {\"a.png\": {\"rect\": " + test_support::nestedJson(1000000, "[", "0", "]") + "}}}",
        "{\"frames\": {}, \"x\": " + test_support::nestedJson(1025, "{\"k\":", "0", "}") + "}",
    };
    for (const std::string& sheet : deep) {
        // Each text goes in both directly and through a file, because both ways have to apply the
        // same limit.
        test_support::TestFolder folder("sheets");
        test_support::writeFile(folder.path() / "deep.json", sheet);
        EXPECT_FALSE(frames->addSpriteFramesWithFileContent(sheet, nullptr, "deep"));
        EXPECT_FALSE(frames->addSpriteFramesWithFile((folder.path() / "deep.json").string()));
    }
    EXPECT_EQ(frames->getSpriteFrameCount(), before);
}

TEST_F(SpriteTest, TextureCacheLoadsFilesOnceAndFromImages) {
    Texture2D* star = textures->addImage("star.png");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getPixelsWide(), 16);
    EXPECT_EQ(star->getContentSize(), Size(16.f, 16.f));
    EXPECT_TRUE(star->hasPixelData());
    // The same pointer, not an equal copy: the file name is the key and a second request is
    // answered from the cache.
    EXPECT_EQ(textures->addImage("star.png"), star);
    EXPECT_EQ(textures->getTextureForKey("star.png"), star);
    EXPECT_EQ(textures->addImage("nothing.png"), nullptr);
    EXPECT_EQ(textures->addImage(""), nullptr);

    RefPtr<Image> image(Image::create());
    // Width 2, height 3 and four bytes a pixel give 24 bytes.
    const std::vector<unsigned char> px(2 * 3 * 4, 200);
    ASSERT_TRUE(image->initWithRawData(px.data(), px.size(), 2, 3));
    // The address serves only as a key here; the pixels come from the image passed in.
    Texture2D* picture = textures->addImage(image.get(), "https://pics.example/1");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPixelsHigh(), 3);
    // The key is looked up before the image is considered, so a null image is fine for a known key
    // and fails for an unknown one.
    EXPECT_EQ(textures->addImage(nullptr, "https://pics.example/1"), picture) << "the key wins";
    EXPECT_EQ(textures->addImage(nullptr, "other"), nullptr);

    // Takes a reference before the cache drops the texture, so that star can still be read below.
    RefPtr<Texture2D> keep(star);
    textures->removeTextureForKey("star.png");
    EXPECT_EQ(textures->getTextureForKey("star.png"), nullptr);
    EXPECT_EQ(star->getPixelsWide(), 16) << "a holder keeps it";
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->getTextureForKey("https://pics.example/1"), picture) << "the pool still holds it";
    // A frame drains the autorelease pool. After that the cache's own reference is the last one,
    // which is what makes the texture count as unused.
    runFrames(1);
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->getTextureCount(), 0u);
}

TEST_F(SpriteTest, SpritesComeFromFramesTexturesAndFilesOrNotAtAll) {
    ASSERT_TRUE(frames->addSpriteFramesWithFile(SpriteFrameCache::ALL_SHEETS));
    // Each factory returns null when its source is missing, so a caller has to check the result
    // before using it.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no-such.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::create("no-such.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);

    Sprite* dice = Sprite::createWithSpriteFrameName("dice/1.png");
    ASSERT_NE(dice, nullptr);
    EXPECT_EQ(dice->getContentSize(), Size(40.f, 40.f));
    EXPECT_EQ(dice->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_TRUE(dice->isFrameDisplayed(frames->getSpriteFrameByName("dice/1.png")));
    dice->setSpriteFrame("dice/red6.png");
    EXPECT_TRUE(dice->isFrameDisplayed(frames->getSpriteFrameByName("dice/red6.png")));
    // An unknown name leaves the sprite as it was, so the red six is still displayed.
    dice->setSpriteFrame("missing.png");
    EXPECT_TRUE(dice->isFrameDisplayed(frames->getSpriteFrameByName("dice/red6.png"))) << "unchanged";

    // Re-initialised with a texture: the picture changes, the node keeps its place.
    Node* parent = Node::create();
    parent->addChild(dice);
    dice->setPosition(12.f, 34.f);
    dice->setScale(2.f);
    dice->setFlippedX(true);
    // Resets what belongs to the picture, namely size, frame and flip, and keeps what belongs to
    // the node, namely position, scale and parent. Calling it on a sprite already in a tree must
    // not detach it.
    ASSERT_TRUE(dice->initWithTexture(textures->addImage("star.png")));
    EXPECT_EQ(dice->getContentSize(), Size(16.f, 16.f));
    EXPECT_EQ(dice->getSpriteFrame(), nullptr);
    EXPECT_FALSE(dice->isFlippedX());
    EXPECT_EQ(dice->getPosition(), Vec2(12.f, 34.f));
    EXPECT_EQ(dice->getScale(), 2.f);
    EXPECT_EQ(dice->getParent(), parent);

    Sprite* star = Sprite::create("star.png");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getTexture(), textures->getTextureForKey("star.png"));
    // With a rect the sprite is as large as that part and not as the 16 x 16 texture.
    Sprite* part = Sprite::createWithTexture(star->getTexture(), Rect(0.f, 0.f, 8.f, 4.f));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(8.f, 4.f));
    // A sprite without a picture is valid, in contrast to one whose named picture cannot be found.
    EXPECT_NE(Sprite::create(), nullptr);

    // The frame's trimmed picture keeps its untrimmed size.
    SpriteFrame* trimmed = SpriteFrame::createWithTexture(star->getTexture(), Rect(2.f, 2.f, 10.f, 10.f),
                                                          false, Vec2(1.f, 0.f), Size(16.f, 16.f));
    Sprite* fromTrimmed = Sprite::createWithSpriteFrame(trimmed);
    // Layout goes by the untrimmed 16 x 16, while drawing uses the 10 x 10 part that is stored.
    // Taking the size from the stored part would make trimmed frames shrink and shift.
    EXPECT_EQ(fromTrimmed->getContentSize(), Size(16.f, 16.f));
    EXPECT_EQ(fromTrimmed->getTextureRect(), Rect(2.f, 2.f, 10.f, 10.f));
}

TEST_F(SpriteTest, NinePatchKeepsInsetsAndItsPreferredSize) {
    ASSERT_TRUE(frames->addSpriteFramesWithFile(SpriteFrameCache::ALL_SHEETS));
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no-such.9.png"), nullptr);
    // The rect is the stretchable middle, given as left, bottom, width and height. In a 40 x 40
    // picture it leaves 40 - 10 - 20 = 10 on the right and 40 - 12 - 14 = 14 at the top.
    Scale9Sprite* field = Scale9Sprite::createWithSpriteFrameName("flatcream1.9.png", Rect(10.f, 12.f, 20.f, 14.f));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getOriginalSize(), Size(40.f, 40.f));
    EXPECT_EQ(field->getPreferredSize(), Size(40.f, 40.f));
    EXPECT_EQ(field->getInsetLeft(), 10.f);
    EXPECT_EQ(field->getInsetBottom(), 12.f);
    EXPECT_EQ(field->getInsetRight(), 10.f);
    EXPECT_EQ(field->getInsetTop(), 14.f);
    field->setPreferredSize(Size(195.f, 30.f));
    EXPECT_EQ(field->getContentSize(), Size(195.f, 30.f));
    field->setInsetRight(5.f);
    // The insets are measured on the original 40 x 40, not on the preferred size: the middle
    // becomes 40 - 10 - 5 = 25 wide although the field is now 195 wide.
    EXPECT_EQ(field->getCapInsets(), Rect(10.f, 12.f, 25.f, 14.f));

    Scale9Sprite* button = Scale9Sprite::createWithSpriteFrameName("greenbtn.9.png");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getEffectiveCapInsets(), Rect(20.f, 10.f, 20.f, 10.f)) << "no insets: the middle third";
    button->setPreferredSize(Size(120.f, 40.f));
    // The size set before the swap has to last; falling back to the new picture's own size would
    // make a button jump when its look changes.
    ASSERT_TRUE(button->setSpriteFrame(frames->getSpriteFrameByName("roundbtnblue.9.png")));
    EXPECT_EQ(button->getPreferredSize(), Size(120.f, 40.f)) << "a new picture keeps the size";
    EXPECT_EQ(button->getSpriteFrame(), frames->getSpriteFrameByName("roundbtnblue.9.png"));
}

TEST_F(SpriteTest, EverySheetFrameServesEveryContentScaleAtTheSameSizeInPoints) {
    // At content scale 1 (a 360 x 640 phone) ...
    ASSERT_TRUE(frames->addSpriteFramesWithFile(SpriteFrameCache::ALL_SHEETS));
    const std::vector<std::string> names = {"dice/red3.png", "coin.png", "gem.png", "turn.png", "greenbtn.9.png"};
    // Frame rects in points at scale 1, in the order of names, as the reference for the other
    // scales.
    std::vector<Rect> atOne;
    for (const std::string& name : names) {
        ASSERT_NE(frames->getSpriteFrameByName(name), nullptr) << name;
        atOne.push_back(frames->getSpriteFrameByName(name)->getRect());
    }
    // Both caches are emptied before the scale changes, so that the sheets are really loaded again
    // and not answered with frames made for the old scale.
    frames->removeSpriteFrames();
    textures->removeAllTextures();

    // ... and at 2 and 4 (720 x 1280), where no sheet of that scale ships: every frame is kept,
    // as large in points, its picture stretched over the denser pixels.
    for (float scale : {2.f, 4.f}) {
        SCOPED_TRACE(scale);
        Director::getInstance()->setContentScaleFactor(scale);
        ASSERT_TRUE(frames->addSpriteFramesWithFile(SpriteFrameCache::ALL_SHEETS)) << "no frame refused";
        for (std::size_t i = 0; i < names.size(); ++i) {
            SpriteFrame* frame = frames->getSpriteFrameByName(names[i]);
            ASSERT_NE(frame, nullptr) << names[i];
            // The rect is in points, so it must match scale 1 exactly. Dividing it by 2 or 4 would
            // shrink each sprite on denser screens.
            EXPECT_EQ(frame->getRect(), atOne[i]) << names[i];
            EXPECT_EQ(Sprite::createWithSpriteFrame(frame)->getContentSize(), atOne[i].size);
        }
        frames->removeSpriteFrames();
        textures->removeAllTextures();
    }

    // A sheet made for a scale says so: its pixels are denser, its frames as large in points.
    std::vector<unsigned char> px(8 * 8 * 4, 255);
    RefPtr<Texture2D> dense(Texture2D::create());
    ASSERT_TRUE(dense->initWithData(px.data(), px.size(), 8, 8));
    // Here the rects are in pixels and are divided by the sheet's scale of 4: 8 x 4 becomes 2 x 1
    // points. b.png would end at row 4 + 8 = 12 of a picture 8 high, so it is refused.
    ASSERT_TRUE(frames->addSpriteFramesWithFileContent(
        R"({"scale": 4, "frames": {"a.png": {"rect": [0, 0, 8, 4]}, "b.png": {"rect": [0, 4, 8, 8]}}})", dense.get(),
        "dense"));
    ASSERT_NE(frames->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("a.png")->getRect(), Rect(0, 0, 2, 1));
    EXPECT_EQ(frames->getSpriteFrameByName("b.png"), nullptr) << "outside the picture's pixels";
    // The texture passed in takes on the sheet's scale as well: 8 / 4 = 2 points a side.
    EXPECT_EQ(dense->getContentSize(), Size(2, 2));
}

// The width of the code points in the font at the size, as a label measures it.
float advanceOf(Font* font, const std::u32string& text, float size) {
    // advance() is given for a font size of 1, so it is multiplied by the size. The sum adds no
    // spacing between pairs of letters, and the label has to measure in the same way for the
    // comparisons to hold.
    float width = 0.f;
    for (char32_t c : text) width += font->advance(c) * size;
    return width;
}

TEST_F(SpriteTest, LabelSizesComeFromTheFontsMetrics) {
    Font* bold = Font::forName("fonts/bold.ttf");
    Font* regular = Font::forName("Arial");
    ASSERT_TRUE(bold->hasFace()) << "the system's DejaVu Sans stands in for a font that is not shipped";
    ASSERT_TRUE(regular->hasFace());
    EXPECT_NE(bold, regular) << "a name that says bold gets the bold face";
    EXPECT_NE(bold->getPath().find("Bold"), std::string::npos) << bold->getPath();
    // Fonts are shared by name, so comparing pointers is enough to tell which face a label uses.
    EXPECT_EQ(Font::forName("fonts/bold.ttf"), bold) << "opened once";
    EXPECT_GT(bold->lineHeight(), 1.f);
    EXPECT_LT(bold->lineHeight(), 1.5f);
    EXPECT_LT(advanceOf(bold, U"iiii", 10.f), advanceOf(bold, U"WWWW", 10.f) / 2.f) << "proportional, not fixed";

    // One line at size 10. The row with size 20 therefore expects 2 x line as the height of a
    // single line.
    const float line = bold->lineHeight() * 10.f;
    const float helloWorld = advanceOf(bold, U"hello world", 10.f);
    struct Case {
        const char* text;
        float fontSize;
        // A zero in either direction leaves that side to the text; a value above zero fixes it.
        Size dimensions;
        Size expected;
        int lines;
    };
    // A free width is that of the longest line: cdef in the second row. With a fixed width the
    // label reports that width even where its lines are shorter. One point less than hello world
    // needs moves world down to the second line, so there are two lines in both rows.
    const Case cases[] = {
        {"abc", 10.f, Size::ZERO, Size(advanceOf(bold, U"abc", 10.f), line), 1},
        {"ab\ncdef", 10.f, Size::ZERO, Size(advanceOf(bold, U"cdef", 10.f), 2.f * line), 2},
        {"h\xc3\xa9llo", 20.f, Size::ZERO, Size(advanceOf(bold, U"h\u00e9llo", 20.f), 2.f * line), 1},
        {"", 10.f, Size::ZERO, Size::ZERO, 0},
        // Wraps at the space that keeps the line within the width; the trailing space is not measured.
        {"hello world foo", 10.f, Size(helloWorld, 0.f), Size(helloWorld, 2.f * line), 2},
        {"hello world foo", 10.f, Size(helloWorld - 1.f, 0.f), Size(helloWorld - 1.f, 2.f * line), 2},  // hello / world foo
        {"short", 10.f, Size(100.f, 50.f), Size(100.f, 50.f), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithTTF(c.text, "fonts/bold.ttf", c.fontSize, c.dimensions,
                                            TextHAlignment::CENTER);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getFont(), bold);
        EXPECT_NEAR(label->getContentSize().width, c.expected.width, 1e-3f);
        EXPECT_NEAR(label->getContentSize().height, c.expected.height, 1e-3f);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        for (const TextLayout::Line& l : label->getLayout().lines) {
            // Without a given width nothing limits a line, so there is no bound to check.
            if (c.dimensions.width > 0.f) {
                EXPECT_LE(l.width, c.dimensions.width + 1e-3f);
            }
        }
        EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
    }
    // A word wider than the width is cut where it stops fitting.
    Label* narrow = Label::createWithTTF("abcdefghij", "fonts/bold.ttf", 10.f, Size(30.f, 0.f));
    EXPECT_GE(narrow->getStringNumLines(), 3);
    for (const TextLayout::Line& l : narrow->getLayout().lines) EXPECT_LE(l.width, 30.f + 1e-3f);

    Label* label = Label::createWithSystemFont("1", "Arial", 8.f);
    label->setTextColor(Color4B::BLACK);
    // The new text must be measured again: the width expected below is that of 123, not of the
    // single digit the label was created with.
    label->setString("123");
    EXPECT_EQ(label->getString(), "123");
    EXPECT_EQ(label->getFont(), regular);
    EXPECT_FLOAT_EQ(label->getContentSize().width, advanceOf(regular, U"123", 8.f));
    EXPECT_EQ(label->getTextColor(), Color4B::BLACK);
    EXPECT_EQ(label->getSystemFontName(), "Arial");
    EXPECT_EQ(label->getStringLength(), 3);
    label->setSystemFontSize(-5.f);
    // The last good size stays in force, so a negative value cannot lead to a negative width or
    // line height.
    EXPECT_EQ(label->getSystemFontSize(), 8.f) << "a bad size is ignored";
}

TEST_F(SpriteTest, LabelCountsEachByteOfMalformedUtf8AsOneCharacter) {
    // Each byte outside a well-formed sequence stands one replacement character.
    const struct {
        // length counts the characters shown, not the bytes: h and a two-byte letter give 2 from
        // three bytes, while three bytes of an overlong form give 3. In the second row the literal
        // is split because a hex escape would otherwise take in the b.
        const char* text;
        int length;
        std::u32string shown;
    } cases[] = {
        {"h\xc3\xa9", 2, U"h\u00e9"},                       // well formed
        {"a\xff" "b", 3, U"a\uFFFDb"},                      // a byte that starts nothing
        {"\xc3", 1, U"\uFFFD"},                             // cut short
        {"\xe0\x80\x80", 3, U"\uFFFD\uFFFD\uFFFD"},         // an overlong form
        {"\xed\xa0\x80", 3, U"\uFFFD\uFFFD\uFFFD"},         // a surrogate
        {"\xf4\x90\x80\x80", 4, U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    Font* font = Font::forName("Arial");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithSystemFont(c.text, "Arial", 10.f);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getStringLength(), c.length);
        // Fatal, since lines[0] is read next. None of the texts has a break, so one line is right
        // for each.
        ASSERT_EQ(label->getLayout().lines.size(), 1u);
        EXPECT_EQ(label->getLayout().lines[0].text, c.shown);
        // The width comes from the replacement characters as well, so a malformed byte takes up
        // room like a letter and is not dropped.
        EXPECT_FLOAT_EQ(label->getContentSize().width, advanceOf(font, c.shown, 10.f));
        EXPECT_GT(label->getContentSize().width, 0.f);
    }
}

}  // namespace
