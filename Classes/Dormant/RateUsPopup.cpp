/*
 * Lets the player pick one to five stars and opens a web page on submit. The rating travels in the
 * button names, so "4starRating" means 4. One handler serves all buttons: a star tap stores the
 * rating, and submit reads it to choose the page.
 */
#include "Dormant/RateUsPopup.h"

#include "Core/Constants.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Popups/PopupController.h"
#include "Popups/PopupSettings.h"
#include "engine/platform/Application.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kStarSuffix = "starRating";
constexpr int kStars = 5;
// From this rating on submit opens the store page, so 4 and 5 go there and 3 goes to the rating
// page.
constexpr int kStorePageFrom = 4;

}  // namespace

void RateUsPopup::setUpButtonsAndInitVar(engine::Node* sceneRoot) {
    root = sceneRoot;
    engine::ValueVector names{engine::Value(Buttons::CLOSE_POPUP_BTN), engine::Value(kSubmitBtn)};
    for (int i = 1; i <= kStars; ++i) names.emplace_back(std::to_string(i) + kStarSuffix);
    ViewUtils::addListenerToButtons(
        sceneRoot, names, [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); },
        this);
}

// Needs an exact match; 0 tells the click handler that the name is no star button.
int RateUsPopup::getStarForString(const std::string& name) {
    for (int i = 1; i <= kStars; ++i) {
        if (name == std::to_string(i) + kStarSuffix) return i;
    }
    return 0;
}

void RateUsPopup::setStarsEnabled(const std::string& buttonName, bool on) {
    engine::Node* button = root ? root->getChildByName(buttonName) : nullptr;
    if (!button) return;
    for (int i = 1; i <= kStars; ++i) {
        engine::Node* star = button->getChildByName("star" + std::to_string(i));
        // A button may hold fewer than five stars; numbers it lacks are skipped.
        if (!star) continue;
        star->setOpacity(on ? 255 : 155);
        star->setColor(on ? engine::Color3B(255, 255, 0) : engine::Color3B(255, 255, 255));
    }
}

void RateUsPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == Buttons::CLOSE_POPUP_BTN) {
        PopupController::sharedController()->closePopup(true);
    } else if (name == kSubmitBtn) {
        const std::string url =
            selectedRating >= kStorePageFrom ? PopupSettings::getStorePageUrl() : PopupSettings::getRatingPageUrl();
        if (engine::Application* app = engine::Application::getInstance()) app->openURL(url);
        // Recorded on submit whatever the rating, and even when no application object could open
        // the page.
        UserLocalStorage::getInstance()->setRated(true);
        PopupController::sharedController()->closePopup(true);
    } else if (const int rating = getStarForString(name); rating != 0) {
        // The old choice is dimmed before the new one lights up, so tapping the same button again
        // leaves it lit.
        if (selectedRating != kNoRating) setStarsEnabled(std::to_string(selectedRating) + kStarSuffix, false);
        selectedRating = rating;
        setStarsEnabled(name, true);
    }
}
