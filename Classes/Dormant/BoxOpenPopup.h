#pragma once

#include "Network/Packet.h"
#include "Popups/PopupLayer.h"
#include "engine/base/Ref.h"

// The chest opening: shows the reward of the server's chest-open result.
// Still a minimal stand-in: it keeps the result it is handed; no chest view, reward animation or chest tap.
class BoxOpenPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(BoxOpenPopup)

    BoxOpenPopup() = default;
    ~BoxOpenPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    // Without its scene file the popup is empty.
    void initChildren() override { loadSceneRoot("boxOpenPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}
    void show() override { slideIn(); }
    void hide() override { slideOut(); }

    // A fresh chest view: no result.
    void initialize() { lastResult = nullptr; }
    // The reward of a chest-open result ("MR"), kept until the next opening.
    void onBoxResultPacket(Packet* packet) { lastResult = packet; }
    Packet* getLastResult() const { return lastResult.get(); }

private:
    engine::RefPtr<Packet> lastResult;
};
