/*
 * Builds a popup stack over a page button and turns what happens on it into strings that tests can
 * compare. Popups opened through the shared controller write to one log, in the order their
 * callbacks run. SetUp() must come before makeTestPopup(), which loads the scene description
 * written there. The controller's levels and the base layer's children are read separately,
 * because a closed popup leaves the first before the second.
 */
#include "PopupFixture.h"

#include <cctype>
#include <cmath>

#include "Profile/AnalyticsController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/StatsController.h"
#include "engine/2d/Director.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

namespace popup_test {

namespace {

// The button sits at height 400, well clear of the point (40, 40) that tapDim() taps.
constexpr const char* kTestScene = R"({
    "format": "ludo-scene", "version": 1,
    "root": { "name": "testRoot", "size": [300, 450], "children": [
        { "kind": "button", "name": "testBtn", "position": [150, 400], "size": [100, 40] }
    ] }
})";

}  // namespace

void TestPopup::setUpButtonsAndInitVar(engine::Node* root) {
    ViewUtils::addListenerToButtons(
        root, {engine::Value("testBtn")},
        [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); }, this);
}

void TestPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (log) log->push_back(label + " " + button->getName());
}

void TestPopup::hide() {
    // Logged before the slide starts, so the log shows the order of the hide() calls, not the
    // order in which slides end.
    if (log) log->push_back("hide " + label);
    slideOut();
}

void PopupFixture::SetUp() {
    UiFixture::SetUp();
    ProfileSettings::setStatsUrl("");
    StatsController::reset();
    AnalyticsController::reset();
    ViewUtils::reset();
    PopupController::reset();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Taken before the temporary folder is added, so TearDown() restores a list without it.
    savedSearchPaths = files->getSearchPaths();
    test_support::writeFile(folder.path() / "scenes" / (std::string(TestPopup::kScene) + ".json"), kTestScene);
    files->addSearchPath(folder.path().string() + "/", true);

    pageButton = place<engine::ui::Button>("pageBtn", 40.f, 40.f, 60.f, 60.f);
    record(pageButton);
    scene->addChild(popups()->getBaseLayer(), 99);
}

void PopupFixture::TearDown() {
    PopupController::reset();
    testPopups.clear();
    ViewUtils::reset();
    StatsController::reset();
    AnalyticsController::reset();
    ProfileSettings::restoreDefaults();
    engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
    UiFixture::TearDown();
}

TestPopup* PopupFixture::makeTestPopup(const std::string& label, bool stubborn) {
    TestPopup* popup = TestPopup::create();
    popup->label = label;
    popup->log = &log;
    popup->stubborn = stubborn;
    popup->initChildren();
    popup->setVisible(false);
    // This reference keeps the returned raw pointer valid until TearDown() clears the list.
    testPopups.emplace_back(popup);
    return popup;
}

void PopupFixture::open(PopupLayer* popup, bool keepOpen) {
    PopupConfig config = PopupConfig::stacked(PopupConfig::kDim, !popup->stubborn);
    config.keepOpen = keepOpen;
    popups()->showPopup(popup, config);
}

void PopupFixture::openBox(const std::string& title, bool stubborn) {
    // The title is captured by value because the callback runs after this call has returned.
    popups()->openGenericPopup(title, "body of " + title, "OK", "", [this, title] { log.push_back(title + " left"); },
                               nullptr, stubborn);
}

GenericPopup* PopupFixture::box() {
    for (int level = 1; level <= popups()->getOpenCount(); ++level) {
        if (auto* found = dynamic_cast<GenericPopup*>(popups()->getPopup(level))) return found;
    }
    // A box that is sliding out has no level any more but is still a child of the base layer. Once
    // it has left that too, the result is null.
    for (engine::Node* child : popups()->getBaseLayer()->getChildren()) {
        if (auto* found = dynamic_cast<GenericPopup*>(child)) return found;
    }
    return nullptr;
}

engine::Node* PopupFixture::nodeOf(PopupLayer* popup, const std::string& name) {
    if (!popup || popup->getChildrenCount() == 0) return nullptr;
    return popup->getChildren().front()->getChildByName(name);
}

std::string PopupFixture::counted() {
    const std::string queue = StatsController::sharedController()->serializeCounterQueue();
    std::string records;
    std::size_t start = 0;
    while ((start = queue.find('|', start)) != std::string::npos) {
        const std::size_t end = queue.find('|', start + 1);
        std::string record = queue.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        records += record.substr(0, record.rfind(',')) + "\n";
        // Moves one past the opening bar only, because the bar that ends this record also opens
        // the next. Each record loses its last comma field, the time: "g,v,12" becomes "g,v".
        start = start + 1;
    }
    return records;
}

void PopupFixture::wait(float seconds) {
    // Rounds up so the wait is never cut short: 0.25 s is 7.5 frames and runs as 8.
    runFrames(static_cast<int>(std::ceil(seconds * 30.f)));
}

void PopupFixture::tapDim() {
    engine::Director::getInstance()->mainLoop(0.f);
    // The same point as the page button's position, so a tap that gets through the dim is recorded
    // there.
    input.tap(engine::Vec2(40.f, 40.f));
}

std::string PopupFixture::stackState() {
    auto labelOf = [](engine::Node* node) -> std::string {
        if (dynamic_cast<GenericPopup*>(node)) return "A";
        if (auto* test = dynamic_cast<TestPopup*>(node)) return test->label;
        if (dynamic_cast<Overlay*>(node)) return "O";
        return "?";
    };
    std::string state;
    for (int level = 1; level <= popups()->getOpenCount(); ++level) {
        if (PopupLayer* popup = popups()->getPopup(level)) {
            state += std::to_string(level) + ":" + labelOf(popup) + " ";
        }
    }
    state += "|";
    for (engine::Node* child : popups()->getBaseLayer()->getChildren()) {
        std::string label = labelOf(child);
        auto* popup = dynamic_cast<PopupLayer*>(child);
        bool filed = false;
        for (int level = 1; level <= popups()->getOpenCount(); ++level) filed |= popups()->getPopup(level) == popup;
        // Lower case marks a popup without a level: closing B over A gives "1:A | O A b" until B
        // has slid out. Overlays are no PopupLayer and keep their "O".
        if (popup && !filed) label[0] = static_cast<char>(std::tolower(label[0]));
        state += " " + label;
    }
    return state;
}

}  // namespace popup_test
