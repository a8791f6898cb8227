#pragma once

#include <string>

#include "Popups/PopupLayer.h"
#include "engine/ui/TextField.h"

namespace engine::ui {
class Text;
class Widget;
}  // namespace engine::ui

// The name edit ("editUsername.csb"), opened from the settings popup. A name longer than 4
// bytes can be saved: it goes to the server as "us"/"EU" {"UN"} and is applied to the profile at
// once (no answer is awaited); every popup level then closes and the lobby's ticker confirms it.
// A save needs the connection: offline the no-connection box shows, and while the connection is
// not joined nothing is sent or changed and the popup says so.
//
// While the keyboard is attached the popup rises so that the field stays above it. Not
// stubborn. Nodes the scene file lacks are skipped. UI thread only.
class EditUsernamePopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(EditUsernamePopup)

    // The tag of the keyboard move: each move stops the one before.
    static constexpr int kMoveTag = 10;
    static constexpr float kMoveSeconds = 0.2f;
    // Raised to the visible height less this.
    static constexpr float kRaiseGap = 200.f;
    // The shortest acceptable name is one byte longer.
    static constexpr std::size_t kMinimumBytes = 4;

    EditUsernamePopup() = default;
    ~EditUsernamePopup() override = default;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    // The field shows the current alias; the error is cleared.
    void initialize();
    void onTextFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType type);
    // Every name passes; the length rule is checked beside it.
    static bool isValidUsername(const std::string& /*name*/) { return true; }
    void setError(const std::string& text);
    void togglePopupPosition(bool up);
    // Sends "EU" with the name; dropped without an open connection.
    void requestEditUsername(const std::string& name);

private:
    void validate();
    void save(const std::string& name);

    engine::ui::Text* mainMessage = nullptr;
    engine::ui::Text* errorMessage = nullptr;
    engine::ui::Widget* saveButton = nullptr;
    engine::ui::TextField* nameField = nullptr;
};
