#pragma once

#include <vector>

#include "Views/Custom/PWScrollCard.h"

namespace engine::ui {
class Text;
}

// The card of a chat line: a bubble tinted with the speaker's colour, on the left for the
// device user's own lines and on the right for everyone else's. Built from "speechBubble.csb"
// ("speech" holding "message" and "background").
class SpeechBubble : public PWScrollCard {
public:
    ENGINE_CREATE_FUNC(SpeechBubble)

    bool init() override { return engine::Layer::init(); }

    void setInfo(PWScrollData* item) override;
    bool isFixedHeight() const override { return true; }
    int getHeight() const override { return _cardHeight; }
    int getMinCardHeight() const override { return _cardHeight; }
    // Without the scene file the card stays empty, with height 0.
    void initChildren() override;

    static constexpr const char* kSceneFile = "speechBubble.csb";
    // The scene's bytes, read from storage on the first call only (empty when the file is
    // missing, and then for the rest of the process).
    static const std::vector<unsigned char>& getData();
    // Forgets the bytes, so that the next bubble reads the file again (after the search paths
    // changed).
    static void clearData();

private:
    engine::ui::Text* _message = nullptr;
    engine::Node* _speech = nullptr;
    engine::Node* _background = nullptr;
    int _bubbleWidth = 100;
    int _cardHeight = 0;
};
