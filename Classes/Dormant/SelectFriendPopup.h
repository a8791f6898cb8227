#pragma once

#include <functional>

#include "Popups/PopupLayer.h"

namespace engine {
namespace ui {
class Text;
}  // namespace ui
}  // namespace engine

// The friend picker of a shared challenge; only the share-challenge popup opens it. Choosing a
// friend does nothing yet: its button, number and callback are idle.
class SelectFriendPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(SelectFriendPopup)

    SelectFriendPopup() = default;
    ~SelectFriendPopup() override;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    void initialize(int givenNumber, std::function<void()> givenCallback);
    int getNumber() const { return number; }

private:
    engine::ui::Text* headerText = nullptr;
    engine::ui::Text* selectText = nullptr;
    int number = 0;
    std::function<void()> callback;
};
