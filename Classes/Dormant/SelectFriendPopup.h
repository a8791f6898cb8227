#pragma once

#include <functional>
#include <utility>

#include "Popups/PopupLayer.h"

// The friend picker of a shared challenge; only the share-challenge popup opens it.
// Still a minimal stand-in: it keeps the number and the callback; no friend list.
class SelectFriendPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(SelectFriendPopup)

    SelectFriendPopup() = default;
    ~SelectFriendPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    // Without its scene file the popup is empty.
    void initChildren() override { loadSceneRoot("selectFriendPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}
    void show() override { slideIn(); }
    void hide() override { slideOut(); }

    void initialize(int givenNumber, std::function<void()> givenCallback) {
        number = givenNumber;
        callback = std::move(givenCallback);
    }
    int getNumber() const { return number; }

private:
    int number = 0;
    std::function<void()> callback;
};
