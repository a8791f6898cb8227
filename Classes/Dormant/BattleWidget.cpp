/*
 * Maps callback names from a scene file to this node's handlers; a name that does not match the
 * lookup's own kind gives an empty callback.
 */
#include "Dormant/BattleWidget.h"

using engine::ui::Widget;

Widget::TouchCallback BattleWidget::onLocateTouchCallback(const std::string& callbackName) {
    if (callbackName != "onTouch") return nullptr;
    // Holds a bare pointer, so this node must outlive the callback's use.
    return [this](engine::Ref* sender, Widget::TouchEventType type) { onTouch(sender, type); };
}

Widget::ClickCallback BattleWidget::onLocateClickCallback(const std::string& callbackName) {
    if (callbackName != "onClick") return nullptr;
    return [this](engine::Ref* sender) { onClick(sender); };
}

Widget::EventCallback BattleWidget::onLocateEventCallback(const std::string& callbackName) {
    if (callbackName != "onEvent") return nullptr;
    return [this](engine::Ref* sender, int type) { onEvent(sender, type); };
}
