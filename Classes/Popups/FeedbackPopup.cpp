/*
 * Lets the player pick one of several check boxes and reports its number on submit. The box's tag
 * is the link: setup stores the number there, selectedEvent() reads it into chosenAnswer, and
 * selectInCheckbox() brings the boxes into line with it. initialize() resets the number and the
 * boxes together, so it belongs after setup, when the boxes are known. The submit and close
 * buttons both close the popup.
 */
#include "Popups/FeedbackPopup.h"

#include "Core/Constants.h"
#include "Core/ViewUtils.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kSubmitButton = "submitBtn";

}  // namespace

bool FeedbackPopup::init() {
    return engine::Layer::init();
}

void FeedbackPopup::initChildren() {
    root = loadSceneRoot("feedbackPopup.csb");
}

void FeedbackPopup::setUpButtonsAndInitVar(engine::Node* sceneRoot) {
    if (!sceneRoot) return;
    ViewUtils::addListenerToButtons(
        sceneRoot, {engine::Value(Buttons::CLOSE_POPUP_BTN), engine::Value(kSubmitButton)},
        [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); }, this);
    engine::Node* options = sceneRoot->getChildByName("options");
    if (!options) return;
    for (int answer = 1; answer <= kAnswers; ++answer) {
        auto* box = dynamic_cast<engine::ui::CheckBox*>(options->getChildByName("option" + std::to_string(answer)));
        if (!box) continue;
        // The array counts from 0, names and tags from 1: "option3" goes to boxes[2] and gets tag
        // 3.
        boxes[answer - 1] = box;
        box->addEventListener(
            [this](engine::Ref* sender, engine::ui::CheckBox::EventType type) { selectedEvent(sender, type); });
        box->setSelected(false);
        // Tags start at 1, which leaves 0 free to mean no answer.
        box->setTag(answer);
    }
}

void FeedbackPopup::initCheckbox(engine::Node* group, const std::string& name, bool selected) {
    if (!group) return;
    auto* box = dynamic_cast<engine::ui::CheckBox*>(group->getChildByName(name));
    if (!box) return;
    box->addEventListener(
        [this](engine::Ref* sender, engine::ui::CheckBox::EventType type) { selectedEvent(sender, type); });
    box->setSelected(selected);
}

void FeedbackPopup::initialize() {
    chosenAnswer = 0;
    selectInCheckbox(0);
}

void FeedbackPopup::selectInCheckbox(int n) {
    for (engine::ui::CheckBox* box : boxes) {
        if (box) box->setSelected(box->getTag() == n);
    }
}

void FeedbackPopup::selectedEvent(engine::Ref* sender, engine::ui::CheckBox::EventType type) {
    auto* box = dynamic_cast<engine::ui::CheckBox*>(sender);
    if (!box) return;
    if (type == engine::ui::CheckBox::EventType::SELECTED) {
        chosenAnswer = box->getTag();
        // The call is for the other boxes, which lose their marks: with 2 chosen, a tap on 4
        // leaves just 4 selected.
        selectInCheckbox(chosenAnswer);
    } else if (type == engine::ui::CheckBox::EventType::UNSELECTED && box->getTag() == chosenAnswer) {
        // The chosen box was tapped again, which withdraws the answer. An UNSELECTED event from
        // another box does not get here and changes nothing.
        chosenAnswer = 0;
        selectInCheckbox(0);
    }
}

void FeedbackPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == Buttons::CLOSE_POPUP_BTN) {
        PopupController::sharedController()->closePopup(true);
    } else if (name == kSubmitButton) {
        // Counted before the close, while chosenAnswer is certain to be still there.
        AnalyticsController::sharedController()->count(StatCounter::Funnel, chosenAnswer, "feedback1", "", "", "", "");
        PopupController::sharedController()->closePopup(true);
    }
}

void FeedbackPopup::show() {
    slideIn(kSlowSlideIn);
}

void FeedbackPopup::hide() {
    slideOut();
}
