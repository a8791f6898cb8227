#pragma once

#include <string>
#include <vector>

#include "Popups/PopupController.h"
#include "Popups/PopupLayer.h"
#include "engine/2d/Node.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Text.h"

namespace test_support {

// The top popup of the popup stack, or null when none is open.
inline engine::Node* topPopup() {
    PopupController* popups = PopupController::sharedController();
    return popups->isPopupOpen() ? popups->getPopup(popups->getOpenCount()) : nullptr;
}

// The text the top popup shows under that name ("popupHeader", "normalContent",
// "gameOverLarge" ...); "" when no popup is open or it shows no such text.
inline std::string topPopupText(const char* name) {
    engine::Node* popup = topPopup();
    if (!popup) return "";
    const std::vector<engine::Node*> found = engine::findAllNodesByPath(popup, name);
    auto* text = found.empty() ? nullptr : dynamic_cast<engine::ui::Text*>(found.back());
    return text ? text->getString() : "";
}

}  // namespace test_support
