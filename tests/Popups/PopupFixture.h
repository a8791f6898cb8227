#pragma once

#include <string>
#include <vector>

#include "Core/ViewUtils.h"
#include "Popups/GenericPopup.h"
#include "Popups/Overlay.h"
#include "Popups/PopupController.h"
#include "Popups/PopupLayer.h"
#include "engine/base/Ref.h"
#include "engine/ui/Button.h"
#include "support/TestFiles.h"
#include "support/UiFixture.h"

namespace popup_test {

// A second popup kind for stacking: its scene holds one button, "testBtn", whose taps and the
// popup's hide() calls go to the log as "<label> testBtn" and "hide <label>".
class TestPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(TestPopup)
    static constexpr const char* kScene = "testPopup.csb";

    bool init() override { return engine::Layer::init(); }
    void initChildren() override { loadSceneRoot(kScene); }
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void show() override { slideIn(); }
    void hide() override;

    std::string label;
    std::vector<std::string>* log = nullptr;
};

// The stack's base layer in a running scene at z-order 99, as the login and main scenes place
// it, above a page button ("pageBtn", bottom left) that records what reaches it; the real
// message box description; a fresh controller and button registry per test.
class PopupFixture : public ludo_test::UiFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static PopupController* popups() { return PopupController::sharedController(); }

    // A test popup built as the controller builds its kinds (loaded, invisible), kept alive by
    // the fixture.
    TestPopup* makeTestPopup(const std::string& label, bool stubborn = false);
    // Opens it as an opener would: swallowing, dim 150, closeOnTap = not stubborn.
    void open(PopupLayer* popup, bool keepOpen = true);
    // A message box with one left button "OK" recording "<title> left".
    void openBox(const std::string& title, bool stubborn = false);
    // The cached message box, built when needed.
    GenericPopup* box();

    // A node of a popup's scene by name (a direct child of its root); null when absent.
    static engine::Node* nodeOf(PopupLayer* popup, const std::string& name);
    template <typename T>
    static T* nodeAs(PopupLayer* popup, const std::string& name) {
        return dynamic_cast<T*>(nodeOf(popup, name));
    }

    // The telemetry records queued since the last call, without their times: "group,value,d1,
    // d2,d3,d4,d5" each, one a line. Nothing is uploaded in these tests.
    static std::string counted();
    // Whether counted() holds that line.
    static bool countedLine(const std::string& records, const std::string& line) {
        return ("\n" + records).find("\n" + line + "\n") != std::string::npos;
    }

    // Virtual time in 1/30 s frames.
    void wait(float seconds);
    // A tap on the dim, away from every popup's buttons (over the page button).
    void tapDim();

    // "1:A 2:B | O A O B": the filed levels, then the base layer's children in drawing order
    // (O an overlay; a popup by its label, lower case while on screen but no longer filed).
    std::string stackState();

    engine::ui::Button* pageButton = nullptr;
    std::vector<std::string> log;
    std::vector<engine::RefPtr<TestPopup>> testPopups;

private:
    test_support::TestFolder folder{"popups"};
    std::vector<std::string> savedSearchPaths;
};

}  // namespace popup_test
