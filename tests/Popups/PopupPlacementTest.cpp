#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "engine/2d/Director.h"
#include "engine/base/Window.h"

namespace popup_test {
namespace {

class PopupPlacement : public PopupFixture {};

// The popup scenes are laid out on a 300 x 450 root; on a phone of any height the popup comes to
// rest with that root in the middle of the screen.
TEST_F(PopupPlacement, APopupRestsInTheMiddleOfEveryPhoneScreen) {
    engine::Director* director = engine::Director::getInstance();
    for (float height : {450.f, 500.f, 300.f * 16.f / 9.f}) {
        SCOPED_TRACE(height);
        director->setWindow(engine::Window::create("LudoMarsh", engine::Size(600.f, height * 2.f)));
        director->setDesignResolutionSize(300.f, height, engine::ResolutionPolicy::FIXED_WIDTH);
        PopupController::reset();  // the message box is built for the screen it first shows on
        scene->addChild(popups()->getBaseLayer(), 99);
        popups()->openGenericPopup("Title", "Body", "OK", "", [] {}, nullptr, false);
        wait(1.f);
        GenericPopup* popup = box();
        ASSERT_NE(popup, nullptr);
        engine::Node* root = popup->getChildByName("genericPopup");
        ASSERT_NE(root, nullptr);
        const engine::Vec2 bottom = root->convertToWorldSpace(engine::Vec2::ZERO);
        const engine::Vec2 top = root->convertToWorldSpace(engine::Vec2(0.f, root->getContentSize().height));
        EXPECT_NEAR((bottom.y + top.y) / 2.f, director->getVisibleSize().height / 2.f, 0.5f);
        popups()->closePopup(false);
        wait(1.f);
    }
}

}  // namespace
}  // namespace popup_test
