// What the drawn kinds paint into a render texture: glyphs of texts, controls without pictures
// and their states, progress timers, particles, and pictures at more pixels per point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/2d/Font.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kWhite(255, 255, 255, 255);

std::string str(const Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Tests hang nodes under root, call render, then probe rt. The probes read whatever picture rt
// holds at that moment, so a result needed after another render has to be copied out first with
// pixels().
class DrawingTest : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        root = Node::create();
    }

    // Paints root into a fresh w x h picture at k pixels per point.
    RenderTexture* render(int w, int h, float k = 1.f) {
        rt = RenderTexture::create(w, h);
        rt->setPixelsPerPoint(k);
        rt->begin();
        root->visit();
        rt->end();
        return rt.get();
    }

    // The pixel at x from the left, y from the bottom.
    Color4B px(int x, int y) const { return rt->getPixel(x, rt->getPixelsHigh() - 1 - y); }
    // px turns the row around because getPixel counts rows from the top: in a picture 40 pixels
    // high, y 0 reads row 39. These coordinates are pixels, not points.
    std::string at(int x, int y) const { return str(px(x, y)); }
    bool painted(int x, int y) const { return px(x, y).a > 0; }

    // Painted pixels inside [x0, x1) x [y0, y1) (from the bottom left).
    int countPainted(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += painted(x, y) ? 1 : 0;
        }
        return n;
    }
    int countPainted() const { return countPainted(0, 0, rt->getPixelsWide(), rt->getPixelsHigh()); }

    // Goes row by row from the top, so the pixel at x, y has index y * width + x. Copies compare
    // index by index when their pictures are equally large.
    std::vector<Color4B> pixels() const {
        std::vector<Color4B> all;
        for (int y = 0; y < rt->getPixelsHigh(); ++y) {
            for (int x = 0; x < rt->getPixelsWide(); ++x) all.push_back(rt->getPixel(x, y));
        }
        return all;
    }

    // Anchored at its bottom left and placed at 2, 2, so the text's box starts at pixel 2, 2 when
    // one point is one pixel. The margin lets stray ink on the left and below be noticed.
    Label* label(const std::string& text, float size = 20.f) {
        Label* l = Label::createWithTTF(text, "fonts/bold.ttf", size);
        l->setAnchorPoint(Vec2::ZERO);
        l->setPosition(2, 2);
        l->setTextColor(kWhite);
        root->addChild(l);
        return l;
    }

    RefPtr<Node> root;
    RefPtr<RenderTexture> rt;
};

TEST_F(DrawingTest, ALabelPaintsGlyphStrokesNotItsBoxAndTwoTextsDiffer) {
    Label* hi = label("Hi");
    const Size box = hi->getContentSize();
    ASSERT_GT(box.width, 10.f);
    render(80, 40);
    // The casts drop fractions, so a box 20.7 wide is counted over the 20 columns from 2 to 21.
    const int inside = countPainted(2, 2, 2 + static_cast<int>(box.width), 2 + static_cast<int>(box.height));
    const int area = static_cast<int>(box.width * box.height);
    EXPECT_GT(inside, area / 10) << "the strokes show";
    EXPECT_LT(inside, area * 6 / 10) << "the strokes do not fill the text's box";
    EXPECT_EQ(countPainted(), inside) << "nothing outside the text's box";
    const std::vector<Color4B> first = pixels();

    hi->setString("Lo");
    render(80, 40);
    const std::vector<Color4B> second = pixels();
    int differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i) differing += str(first[i]) != str(second[i]) ? 1 : 0;
    EXPECT_GT(differing, area / 10) << "another text, other strokes";

    // Twice the pixels per point: the glyphs are rasterised at twice the size, about four times the ink.
    render(160, 80, 2.f);
    const int doubled = countPainted();
    // rt now holds the doubled picture, so the ink at single scale is counted from the copy in
    // second. With 100 pixels there, 301 to 499 pass, since stroke edges keep the factor from
    // being exactly four.
    const int once = static_cast<int>(std::count_if(second.begin(), second.end(), [](const Color4B& c) { return c.a > 0; }));
    EXPECT_GT(doubled, once * 3);
    EXPECT_LT(doubled, once * 5);
}

// No text may come out empty, zero wide or broken into several lines, whatever bytes it holds. The
// literal with the bad byte is split in two because a hex escape swallows all hex digits after it,
// and b is one.
TEST_F(DrawingTest, TextOutsideTheFontsReachDrawsAsTheFontCanWithoutCrashing) {
    // Devanagari and emoji (DejaVu Sans has neither), a lone bad byte and a control character.
    const std::string texts[] = {"\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
                                 "\xf0\x9f\x98\x80 ok", "a\xff" "b", "tab\there"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        root->removeAllChildren();
        Label* l = label(text);
        EXPECT_GT(l->getContentSize().width, 0.f);
        EXPECT_EQ(l->getStringNumLines(), 1);
        render(200, 40);
        EXPECT_GT(countPainted(), 0) << "missing glyphs show as the font's missing-glyph box";
    }
    // Guards the premise of the loop: were this glyph in the font, the box would not be what is
    // drawn for it. The check for 'a' shows that the font does answer for glyphs it has.
    EXPECT_FALSE(Font::forName("fonts/bold.ttf")->hasGlyph(0x0928)) << "the reason it is a box";
    EXPECT_TRUE(Font::forName("fonts/bold.ttf")->hasGlyph(U'a'));
}

TEST_F(DrawingTest, LabelsAlignTheirLinesInTheirBox) {
    const struct {
        TextHAlignment h;
        int x0, x1;  // where the ink must lie
    } cases[] = {{TextHAlignment::LEFT, 0, 20}, {TextHAlignment::CENTER, 30, 50}, {TextHAlignment::RIGHT, 60, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h));
        root->removeAllChildren();
        // The label's box is as large as the picture, so ink columns are places in the box. A
        // centred "i" has its middle near column 40, inside 30 to 50.
        Label* l = Label::createWithTTF("i", "fonts/bold.ttf", 16.f, Size(80.f, 40.f), c.h, TextVAlignment::BOTTOM);
        l->setAnchorPoint(Vec2::ZERO);
        root->addChild(l);
        render(80, 40);
        const int all = countPainted();
        // Without this check a label that paints nothing would pass the next one as 0 == 0.
        EXPECT_GT(all, 0);
        EXPECT_EQ(countPainted(c.x0, 0, c.x1, 20), all) << "the line's place, and at the bottom";
    }
}

TEST_F(DrawingTest, TextWidgetsDrawTheirTextAndAFieldItsPlaceholderInTheirColours) {
    ui::Text* text = ui::Text::create("score", "fonts/bold.ttf", 14);
    text->setAnchorPoint(Vec2::ZERO);
    text->setTextColor(kGreen);
    root->addChild(text);
    // An empty text whose area covers the whole picture. Should it fill that area, the upper limit
    // on the ink below would be exceeded.
    ui::Text* empty = ui::Text::create("", "", 10);
    empty->setTextAreaSize(Size(60, 40));
    empty->setAnchorPoint(Vec2::ZERO);
    root->addChild(empty);
    render(60, 40);
    const int ink = countPainted();
    EXPECT_GT(ink, 20);
    EXPECT_LT(ink, static_cast<int>(text->getContentSize().width * text->getContentSize().height) * 6 / 10);
    bool onlyGreen = true;
    // Alpha is left out of the colour test: a half covered edge pixel passes as long as its colour
    // is still 0, 255, 0, so edges must fade by alpha and not by darkening.
    for (const Color4B& c : pixels()) onlyGreen = onlyGreen && (c.a == 0 || (c.r == 0 && c.g == 255 && c.b == 0));
    EXPECT_TRUE(onlyGreen);

    root->removeAllChildren();
    ui::TextField* field = ui::TextField::create("name", "", 14);
    field->setAnchorPoint(Vec2::ZERO);
    root->addChild(field);
    render(60, 40);
    const Color4B placeholder = field->getPlaceholderColor();
    int grey = 0;
    for (const Color4B& c : pixels()) grey += c.a > 0 && c.r == placeholder.r && c.g == placeholder.g ? 1 : 0;
    EXPECT_GT(grey, 20) << "the placeholder while nothing is typed";
    field->setString("x");
    render(60, 40);
    EXPECT_EQ(px(0, 0).a, 0);
    EXPECT_GT(countPainted(), 5);

    // An edit box: its text inside its box, a password as dots, cut at the box's edges.
    root->removeAllChildren();
    auto* box = ui::EditBox::create();
    box->setContentSize(Size(60, 20));
    box->setAnchorPoint(Vec2::ZERO);
    box->setFont("", 14);
    box->setText("secret words that run long");
    root->addChild(box);
    render(80, 40);
    const int typed = countPainted();
    EXPECT_GT(typed, 20);
    // The two rectangles are the strip right of the box over the full height and the strip above
    // it up to column 60. Together they cover the picture outside the 60 x 20 box without counting
    // a pixel twice.
    EXPECT_EQ(countPainted(60, 0, 80, 40) + countPainted(0, 20, 60, 40), 0) << "nothing outside the box";
    const std::vector<Color4B> plain = pixels();
    box->setInputFlag(ui::EditBox::InputFlag::PASSWORD);
    render(80, 40);
    EXPECT_GT(countPainted(), 20);
    EXPECT_FALSE(pixels() == plain) << "dots, not the letters";
}

TEST_F(DrawingTest, AButtonWithoutPicturesPaintsItsColourTitleAndADifferentLookPerState) {
    auto* button = ui::Button::create();
    button->setContentSize(Size(60, 30));
    button->setAnchorPoint(Vec2::ZERO);
    button->setColor(Color3B(60, 90, 140));
    button->setTitleText("OK");
    button->setTitleFontSize(14);
    root->addChild(button);

    render(60, 30);
    // The pixel at 8, 15 lies halfway up near the left edge, clear of the rounded corners and the
    // title. The state checks below read the same place, so they compare the box and not the
    // letters.
    EXPECT_EQ(at(8, 15), "60,90,140,255") << "its colour, away from the title";
    EXPECT_EQ(at(0, 0), "0,0,0,0") << "rounded corners";
    int white = 0;
    for (const Color4B& c : pixels()) white += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
    EXPECT_GT(white, 10) << "the title";
    const std::string normal = at(8, 15);

    button->setHighlighted(true);
    render(60, 30);
    const std::string pressed = at(8, 15);
    EXPECT_NE(pressed, normal);
    EXPECT_LT(px(8, 15).b, 140) << "darker while pressed";

    // The highlight is taken off first so that the disabled look is compared by itself.
    button->setHighlighted(false);
    button->setEnabled(false);
    render(60, 30);
    const std::string disabled = at(8, 15);
    EXPECT_NE(disabled, normal);
    EXPECT_NE(disabled, pressed);
    EXPECT_LT(px(8, 15).a, 255) << "faded";

    button->setEnabled(true);
    render(60, 30);
    EXPECT_EQ(at(8, 15), normal);

    // Left white, with only a caption of its own: a plain blue box that white text reads on.
    root->removeAllChildren();
    auto* captioned = ui::Button::create();
    captioned->setContentSize(Size(60, 30));
    captioned->setAnchorPoint(Vec2::ZERO);
    captioned->addChild(ui::Text::create("go", "", 10));
    root->addChild(captioned);
    render(60, 30);
    EXPECT_TRUE(painted(8, 15));
    EXPECT_LT(px(8, 15).r, 128);

    // No title, no colour, no caption: a bare tap area paints nothing.
    root->removeAllChildren();
    auto* bare = ui::Button::create();
    bare->setContentSize(Size(60, 30));
    bare->setAnchorPoint(Vec2::ZERO);
    root->addChild(bare);
    render(60, 30);
    EXPECT_EQ(countPainted(), 0);
}

TEST_F(DrawingTest, ACheckBoxWithoutPicturesShowsItsTickOnlyWhileTicked) {
    auto* box = ui::CheckBox::create();
    box->setContentSize(Size(30, 30));
    box->setAnchorPoint(Vec2::ZERO);
    root->addChild(box);
    render(30, 30);
    EXPECT_TRUE(painted(15, 4)) << "the box";
    const std::vector<Color4B> unticked = pixels();
    box->setSelected(true);
    render(30, 30);
    int changed = 0;
    const std::vector<Color4B> ticked = pixels();
    for (std::size_t i = 0; i < ticked.size(); ++i) changed += str(ticked[i]) != str(unticked[i]) ? 1 : 0;
    EXPECT_GT(changed, 20) << "the tick";
    box->setEnabled(false);
    render(30, 30);
    EXPECT_LT(px(15, 4).a, 255) << "greyed when disabled";
}

class ProgressDrawingTest : public DrawingTest {
protected:
    ProgressTimer* timer(ProgressTimer::Type type) {
        // Opaque white, 20 x 20 pixels of four bytes, 1600 in all. At one pixel per point the full
        // picture is 400 painted pixels, so a percentage turns directly into a count.
        std::vector<unsigned char> white(20 * 20 * 4, 255);
        RefPtr<Texture2D> texture(Texture2D::create());
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot be
        // used in a function that returns a pointer.
        EXPECT_TRUE(texture->initWithData(white.data(), white.size(), 20, 20));
        ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(texture.get()));
        t->setType(type);
        t->setAnchorPoint(Vec2::ZERO);
        root->addChild(t);
        return t;
    }
};

TEST_F(ProgressDrawingTest, RadialAndBarShowTheirShareAt0And50And100Percent) {
    struct Probe {
        int x, y;
    };
    // One probe inside each quarter of the picture, away from the dividing lines at 10, where the
    // edge of a sweep or bar may fall.
    const Probe topRight{15, 15}, bottomRight{15, 4}, bottomLeft{4, 4}, topLeft{4, 15};
    const Probe probes[] = {topRight, bottomRight, bottomLeft, topLeft};
    const struct {
        ProgressTimer::Type type;
        float percent;
        bool shown[4];  // top right, bottom right, bottom left, top left
    } cases[] = {
        // Clockwise from twelve o'clock.
        {ProgressTimer::Type::RADIAL, 0.f, {false, false, false, false}},
        {ProgressTimer::Type::RADIAL, 25.f, {true, false, false, false}},
        {ProgressTimer::Type::RADIAL, 50.f, {true, true, false, false}},
        {ProgressTimer::Type::RADIAL, 100.f, {true, true, true, true}},
        // From the left edge, horizontally.
        {ProgressTimer::Type::BAR, 0.f, {false, false, false, false}},
        {ProgressTimer::Type::BAR, 50.f, {false, false, true, true}},
        {ProgressTimer::Type::BAR, 100.f, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type == ProgressTimer::Type::BAR ? "bar " : "radial ") + std::to_string(c.percent));
        root->removeAllChildren();
        ProgressTimer* t = timer(c.type);
        // Midpoint x 0 lets the bar grow from the left edge, and the change rate of 1, 0 lets it
        // grow in width alone. The sweep turns about the centre.
        t->setMidpoint(c.type == ProgressTimer::Type::BAR ? Vec2(0.f, 0.5f) : Vec2(0.5f, 0.5f));
        t->setBarChangeRate(Vec2(1.f, 0.f));
        t->setPercentage(c.percent);
        render(20, 20);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(painted(probes[i].x, probes[i].y), c.shown[i]) << "probe " << i;
        // At 25 percent 100 pixels are expected and 80 to 120 pass. The tolerance of 20 equals one
        // full column of the picture.
        const int expected = static_cast<int>(400 * c.percent / 100.f);
        EXPECT_NEAR(countPainted(), expected, 20);
    }

    // Reversed, the sweep goes anticlockwise; the timer's colour tints the picture.
    root->removeAllChildren();
    ProgressTimer* t = timer(ProgressTimer::Type::RADIAL);
    t->setReverseDirection(true);
    t->setPercentage(25.f);
    t->setColor(Color3B(255, 0, 0));
    render(20, 20);
    // A quarter of the reversed sweep fills the top left, where the forward one filled the top
    // right. White multiplied by red gives pure red.
    EXPECT_EQ(at(topLeft.x, topLeft.y), str(kRed));
    EXPECT_FALSE(painted(topRight.x, topRight.y));
}

TEST_F(DrawingTest, AParticleSystemPaintsItsLivingParticlesWhereTheyHaveFlown) {
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(50);
    ASSERT_NE(system, nullptr);
    // At 100 a second the 50 places fill up in half a second, and a life of two seconds reaches
    // well past the one second the test runs.
    system->setEmissionRate(100.f);
    system->setLife(2.f);
    system->setSpeed(20.f);
    system->setAngle(0.f);  // to the right
    system->setStartSize(4.f);
    system->setEndSize(4.f);
    system->setStartColor(Color4F(1.f, 0.f, 0.f, 1.f));
    system->setEndColor(Color4F(1.f, 0.f, 0.f, 1.f));
    system->setPosition(10, 20);
    root->addChild(system);

    render(60, 40);
    EXPECT_EQ(countPainted(), 0) << "none emitted yet";

    for (int i = 0; i < 10; ++i) system->update(0.1f);  // a second: they reach up to 20 points out
    ASSERT_GT(system->getParticleCount(), 50 / 2);
    render(60, 40);
    EXPECT_GT(countPainted(), 20);
    EXPECT_EQ(at(20, 20), str(kRed)) << "along the way";
    // Particles start at x 10 and are 4 wide, so their left edge is at 8. The furthest centre is
    // 10 + 20 = 30 with its right edge at 32, and vertically they span 18 to 22. The limits 7, 34
    // and 16 leave a little slack.
    EXPECT_EQ(countPainted(0, 0, 7, 40), 0) << "nothing flies backwards";
    EXPECT_EQ(countPainted(0, 0, 60, 16), 0) << "nor off the line";
    EXPECT_EQ(countPainted(34, 0, 60, 40), 0) << "nor further than a second takes them";

    // With a texture each particle is its picture tinted by its colour.
    std::vector<unsigned char> white(4 * 4 * 4, 255);
    RefPtr<Texture2D> texture(Texture2D::create());
    ASSERT_TRUE(texture->initWithData(white.data(), white.size(), 4, 4));
    // No update runs in between, so the particles stand where they stood, and a white picture
    // tinted red has to give the same red as before.
    system->setTexture(texture.get());
    render(60, 40);
    EXPECT_EQ(at(20, 20), str(kRed));
}

TEST_F(DrawingTest, MorePixelsPerPointScaleWhatIsPaintedAndWhereClipsCut) {
    LayerColor* layer = LayerColor::create(kGreen, 5, 5);
    root->addChild(layer);
    // Five points become ten pixels, 0 to 9. The probes at 9 and 10 sit on either side of the
    // edge, and 10 x 10 gives the count of 100.
    render(20, 20, 2.f);
    EXPECT_EQ(at(0, 0), str(kGreen));
    EXPECT_EQ(at(9, 9), str(kGreen));
    EXPECT_EQ(at(10, 9), "0,0,0,0");
    EXPECT_EQ(at(9, 10), "0,0,0,0");
    EXPECT_EQ(countPainted(), 100);

    // Done by hand because render has no place for a clip, which is pushed after begin and popped
    // again before end.
    rt = RenderTexture::create(20, 20);
    rt->setPixelsPerPoint(2.f);
    rt->begin();
    rt->pushClip(Rect(0, 0, 2, 5));
    layer->visit();
    rt->popClip();
    rt->end();
    EXPECT_EQ(countPainted(), 40) << "a clip of 2 x 5 points is 4 x 10 pixels";
}

}  // namespace
