#include "Popups/PopupController.h"

#include <cstdlib>
#include <utility>

#include "Popups/GenericPopup.h"
#include "Popups/Overlay.h"
#include "Popups/PopupLayer.h"

namespace {

constexpr const char* kPopupPrefix = "popup";
constexpr const char* kOverlayPrefix = "overlay";

std::string levelName(const char* prefix, int level) {
    return prefix + std::to_string(level);
}

template <typename T>
T* findLevel(const std::map<std::string, T*>& map, const char* prefix, int level) {
    auto it = map.find(levelName(prefix, level));
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

PopupController::PopupController() = default;

PopupController::~PopupController() {
    // Open levels are not closed one by one: their overlays go with the base layer.
    for (PopupLayer* popup : builtPopups) popup->removeFromParent();
    if (baseLayer) baseLayer->removeFromParent();
    popups.clear();
    overlays.clear();
}

engine::Layer* PopupController::getBaseLayer() {
    if (!baseLayer) baseLayer = engine::Layer::create();
    return baseLayer.get();
}

PopupLayer* PopupController::getPopup(int level) const {
    return findLevel(popups, kPopupPrefix, level);
}

Overlay* PopupController::getOverlay(int level) const {
    return findLevel(overlays, kOverlayPrefix, level);
}

int PopupController::levelOf(const PopupLayer* popup) const {
    const std::size_t prefixLength = std::char_traits<char>::length(kPopupPrefix);
    for (const auto& [name, filed] : popups) {
        if (filed == popup) return std::atoi(name.c_str() + prefixLength);
    }
    return 0;
}

void PopupController::showPopup(PopupLayer* popup, PopupConfig config) {
    if (!popup) return;
    if (popup->isVisible()) {
        if (const int level = levelOf(popup)) {
            // Still shown: its opener has already changed the content in place. The level keeps
            // it, with the tap rule of the new content (a box turned stubborn must hold).
            if (Overlay* overlay = getOverlay(level)) {
                overlay->resetChildren(config.dimColor, config.swallowTouches, config.closeOnTap);
            }
            return;
        }
        // Sliding out after a close: left to finish, the slide would hide the new content.
        popup->stopAllActions();
        popup->removeFromParent();
    }
    if (!config.keepOpen) closePopup(true);

    Overlay* overlay = Overlay::create();
    if (!overlay) return;
    overlay->initChildren(config.dimColor, config.swallowTouches, config.closeOnTap);
    engine::Layer* base = getBaseLayer();
    if (!base) return;

    const int level = openCount + 1;
    // Equal z-orders draw in the order added: the new overlay covers every lower level and the
    // popup sits on its own overlay.
    base->addChild(overlay);
    overlays[levelName(kOverlayPrefix, level)] = overlay;
    base->addChild(popup);
    popups[levelName(kPopupPrefix, level)] = popup;
    popup->show();
    ++openCount;
}

void PopupController::closePopup(int level) {
    auto popup = popups.find(levelName(kPopupPrefix, level));
    if (popup != popups.end()) {
        PopupLayer* closing = popup->second;
        popups.erase(popup);
        closing->hide();
    }
    auto overlay = overlays.find(levelName(kOverlayPrefix, level));
    if (overlay != overlays.end()) {
        Overlay* closing = overlay->second;
        overlays.erase(overlay);
        closing->hide();  // leaves the base layer, which may free it
    }
}

void PopupController::closePopup(bool all) {
    while (openCount > 0) {
        const int top = openCount;
        openCount = top - 1;
        closePopup(top);
        if (!all) break;
    }
}

bool PopupController::isTopPopupStubborn() const {
    const PopupLayer* top = getPopup(openCount);
    return top && top->stubborn;
}

bool PopupController::initGenericPopup() {
    return buildPopup(genericPopup);
}

void PopupController::openGenericPopup(const std::string& title, const std::string& text,
                                       const std::string& leftLabel, const std::string& rightLabel,
                                       std::function<void()> leftCallback, std::function<void()> rightCallback,
                                       bool stubborn) {
    if (!initGenericPopup()) return;
    genericPopup->initialize(title, text, leftLabel, rightLabel, std::move(leftCallback), std::move(rightCallback),
                             stubborn);
    showPopup(genericPopup.get(), PopupConfig::stacked(PopupConfig::kDim, !genericPopup->stubborn));
}

bool PopupController::onRoomJoinResult(IPacket*) {
    return false;
}

void PopupController::onBoxOpenPacket(Packet*) {}

void PopupController::onRedeemResponse(Packet*) {}

void PopupController::openShopPopup(const std::string&, const std::string&) {}

void PopupController::openGameEndPopup(const std::string& text, int rank, int coinsWon, int crownsWon,
                                       engine::ValueMapIntKey report) {
    const int count = gameEndRequest.count + 1;
    gameEndRequest = GameEndRequest{text, rank, coinsWon, crownsWon, std::move(report), count};
}
