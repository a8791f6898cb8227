#pragma once

#include <functional>
#include <string>

#include "Popups/PopupLayer.h"

namespace engine::ui {
class Text;
class Widget;
}  // namespace engine::ui

// The message box ("genericPopup.csb"): a title, a body, up to two action buttons with the
// caller's labels and actions, and a close button. An action button shows only when its
// callback is given, so one box serves a notice, a yes/no question or a bare text. Tapping an
// action button calls its callback and leaves the box open: a callback that ends the dialog
// closes it itself (PopupController::closePopup).
//
// Opened through PopupController::openGenericPopup(); every opening overwrites the texts, the
// buttons shown, the callbacks given and the stubborn flag. Nodes the scene file lacks are
// skipped. UI thread only.
class GenericPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(GenericPopup)

    // Horizontal gap between the two action buttons when both show.
    static constexpr float kButtonGap = 20.f;

    GenericPopup() = default;
    ~GenericPopup() override = default;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    // Fills and lays out the box. A callback that is given replaces the stored one and shows
    // its button with the label; an empty one hides the button and keeps the stored callback.
    // Both buttons: symmetric about the middle of the screen, kButtonGap apart (measured with
    // the left button's width); one: centred. While stubborn with an action button the close
    // button is hidden, so the box closes only through its own actions.
    void initialize(const std::string& title, const std::string& text, const std::string& leftLabel,
                    const std::string& rightLabel, std::function<void()> leftCallback,
                    std::function<void()> rightCallback, bool isStubborn);

private:
    engine::ui::Text* contentText = nullptr;
    engine::ui::Widget* leftButton = nullptr;
    engine::ui::Widget* rightButton = nullptr;
    engine::ui::Text* headerText = nullptr;
    engine::ui::Widget* closeButton = nullptr;
    std::function<void()> leftCallback;
    std::function<void()> rightCallback;
};
