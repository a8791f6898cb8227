#pragma once

#include <string>

#include "Popups/PopupLayer.h"
#include "engine/ui/CheckBox.h"

namespace engine::ui {
class Text;
class Widget;
}  // namespace engine::ui

// The player's settings ("settingsPopup.csb"): the sound, match-chat and vibration switches
// (stored at once; a ticked chat box means chat is off), rate, like, the support e-mail, the
// social connect or logout button, and, when asked for, the name with its edit button.
//
// Built once: the sound and vibration boxes take the stored switches then, the chat box, the
// social button and the name are refreshed on every opening (chat may have been switched in a
// match meanwhile). A logout ends in the soft restart, queued for a later pass of the UI loop
// so that this popup and its caller finish first. Not stubborn. Nodes the scene file lacks are
// skipped. UI thread only.
class SettingsPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(SettingsPopup)

    SettingsPopup() = default;
    ~SettingsPopup() override = default;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    void initialize(bool showChangeName);
    // A switch's box was ticked or unticked.
    void selectedEvent(engine::Ref* checkBox, engine::ui::CheckBox::EventType type);

private:
    void initCheckbox(engine::Node* group, const std::string& name, bool selected);

    engine::Node* socialNode = nullptr;
    engine::ui::Widget* socialButton = nullptr;
    engine::ui::CheckBox* chatBox = nullptr;
    engine::ui::Text* nameText = nullptr;
    engine::Node* changeNameGroup = nullptr;
};
