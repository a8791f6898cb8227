#pragma once

#include <array>
#include <string>

#include "Popups/PopupLayer.h"
#include "engine/ui/CheckBox.h"

namespace engine::ui {
class Widget;
}  // namespace engine::ui

// A one-question questionnaire ("feedbackPopup.csb"): four answers as check boxes
// "options"/"option1".."option4" (each tagged with its number) of which at most one is chosen;
// submitting counts the chosen number (0 for none) under "feedback1". A box the scene lacks is
// simply not offered; the others keep their numbers. Every opening clears the choice. Not
// stubborn. UI thread only.
class FeedbackPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(FeedbackPopup)

    static constexpr int kAnswers = 4;

    FeedbackPopup() = default;
    ~FeedbackPopup() override = default;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    void initialize();
    // Each kept box is selected exactly when its tag is n (0 clears them all).
    void selectInCheckbox(int n);
    void selectedEvent(engine::Ref* box, engine::ui::CheckBox::EventType type);
    void initCheckbox(engine::Node* group, const std::string& name, bool selected);

    int getChosenAnswer() const { return chosenAnswer; }

private:
    int chosenAnswer = 0;
    engine::Node* root = nullptr;
    std::array<engine::ui::CheckBox*, kAnswers> boxes{};
};
