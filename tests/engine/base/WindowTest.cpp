/*
 * Checks the mapping between design and frame coordinates under each listed resolution policy, and
 * how requested surface attributes reach windows. The requested attributes are static state shared
 * by the whole process, so a window takes what was asked for at the time it is created. The
 * fixture resets the director around each test, which also puts those attributes back to their
 * defaults.
 */
#include <gtest/gtest.h>

#include "engine/2d/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Window.h"

using namespace engine;

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }
};

TEST_F(WindowTest, DesignToFrameUndoesFrameToDesign) {
    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
    };
    const Case cases[] = {
        {"fixed width", {1080, 1920}, ResolutionPolicy::FIXED_WIDTH},
        {"fixed height", {1080, 1920}, ResolutionPolicy::FIXED_HEIGHT},
        {"show all", {1536, 2048}, ResolutionPolicy::SHOW_ALL},
        {"no border", {1080, 1920}, ResolutionPolicy::NO_BORDER},
        {"exact fit", {1080, 1920}, ResolutionPolicy::EXACT_FIT},
    };
    // The last point lies outside the 300 x 450 design area, so a mapping that clamped to the
    // edges would fail.
    const Vec2 points[] = {{0, 0}, {150, 200}, {300, 450}, {-10, 500}};
    for (const Case& c : cases) {
        RefPtr<Window> window(Window::create("LudoMarsh", c.frame));
        window->setDesignResolutionSize(300, 450, c.policy);
        for (const Vec2& p : points) {
            const Vec2 back = window->frameToDesign(window->designToFrame(p));
            EXPECT_NEAR(back.x, p.x, 1e-3) << c.name;
            EXPECT_NEAR(back.y, p.y, 1e-3) << c.name;
        }
    }
    // Scale 2, y flipped: the design point (150, 200) is 500 pixels from the frame's top.
    RefPtr<Window> window(Window::create("LudoMarsh", Size(600, 900)));
    window->setDesignResolutionSize(300, 450, ResolutionPolicy::FIXED_WIDTH);
    // The scale is 600 / 300 = 2, so x is 150 * 2 = 300 and y is 900 - 200 * 2 = 500.
    EXPECT_EQ(window->designToFrame(Vec2(150, 200)), Vec2(300, 500));
}

TEST_F(WindowTest, SurfaceAttributesApplyToWindowsMadeAfterTheRequest) {
    RefPtr<Window> before(Window::create("before"));
    GLContextAttrs asked;
    asked.redBits = asked.greenBits = asked.blueBits = asked.alphaBits = 8;
    asked.depthBits = 24;
    asked.stencilBits = 8;
    Window::setGLContextAttrs(asked);
    RefPtr<Window> after(Window::create("after"));
    // The window made before the request keeps the default attributes.
    EXPECT_EQ(before->getContextAttrs().alphaBits, GLContextAttrs().alphaBits);
    EXPECT_EQ(after->getContextAttrs().alphaBits, 8);
    EXPECT_EQ(after->getContextAttrs().stencilBits, 8);
    EXPECT_EQ(after->getContextAttrs().depthBits, 24);

    LogCapture capture;
    // One value below and one above the accepted range; each request is dropped and the earlier 24
    // stays in force.
    for (int bits : {-1, 33}) {
        GLContextAttrs bad = asked;
        bad.depthBits = bits;
        Window::setGLContextAttrs(bad);
    }
    EXPECT_EQ(Window::getGLContextAttrs().depthBits, 24);
    EXPECT_TRUE(capture.contains("ignored"));

    Director::getInstance()->reset();
    EXPECT_EQ(Window::getGLContextAttrs().depthBits, GLContextAttrs().depthBits);
}

}  // namespace
