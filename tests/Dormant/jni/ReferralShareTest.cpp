// The referral popup's share buttons against the recording host classes in the embedded JVM.
#include <gtest/gtest.h>

#include <string>

#include "Core/ViewUtils.h"
#include "Dormant/ReferralPopup.h"
#include "Popups/PopupController.h"
#include "Profile/UserController.h"
#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/NodePath.h"
#include "support/jvm/HostJvm.h"

namespace {

// Runs the popup in a real scene while the Java side is the recording host, so a press is judged
// by the host calls it causes.
class ReferralShare : public test_support::HostJvmTest {
protected:
    // The host comes up first. The shared controllers are then reset, and the base layer is added
    // last, because it belongs to the popup controller made after the reset.
    void SetUp() override {
        HostJvmTest::SetUp();
        ViewUtils::reset();
        PopupController::reset();
        UserController::reset();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        scene->addChild(PopupController::sharedController()->getBaseLayer(), 99);
    }
    // Takes things down in the opposite order: the shared controllers go while the host is still
    // there.
    void TearDown() override {
        PopupController::reset();
        UserController::reset();
        ViewUtils::reset();
        HostJvmTest::TearDown();
    }
    // The share calls among the host calls since the last look (a press also asks the build
    // version, for its sound).
    static std::string shares() {
        // Splits the record into lines and keeps those that name the invite class. A last line
        // without a newline is kept too: its end is set to the length of the text, and the next
        // start then lies past it, which ends the loop.
        const std::string all = hostCalls();
        std::string out;
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            const std::string line = all.substr(start, end - start);
            if (line.find("InviteInterface") != std::string::npos) out += line + "\n";
            start = end + 1;
        }
        return out;
    }

    engine::Scene* scene = nullptr;
    engine::InputInjector input;
};

TEST_F(ReferralShare, OnlyTheFirstShareKindAndTheCodeButtonShareOnWhatsapp) {
    PopupController::sharedController()->openReferralPopup(ReferralPopup::SHARE);
    runFrames(10);
    engine::Node* popup = PopupController::sharedController()->getPopup(1);
    ASSERT_NE(popup, nullptr);
    // A recorded line reads class, method and arguments, and shares() ends each with a newline, so
    // the expected text needs one as well.
    const std::string expected = "org/hostshell/app/InviteInterface.shareWhatsApp(Share on Whatsapp|)\n";
    struct Case {
        const char* button;
        std::string calls;
    };
    for (const Case& c : {Case{"shareType1", expected}, Case{"shareType2", ""}, Case{"shareType3", ""},
                          Case{"shareType4", ""}, Case{"shareCodeBtn", expected}}) {
        SCOPED_TRACE(c.button);
        // Drops what was recorded before this press, so that a share from the previous case is not
        // counted for this button.
        shares();
        engine::Node* button = engine::findNodeByPath(popup, std::string("referralPopup/referWrapper/") + c.button);
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(input.tapNode(button), engine::InputInjector::TapResult::TAPPED);
        // An empty text means that the press reached the button but no share call was made.
        EXPECT_EQ(shares(), c.calls);
        // Sharing leaves the popup open, which lets the next case press another button on it.
        EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 1);
    }
}

}  // namespace
