/*
 * Fills a chat bubble from a line of chat. initChildren builds the nodes from the cached bytes
 * that getData returns and keeps the parts that setInfo changes. setInfo rewrites position, text
 * and tint for every chat line, so a reused card does not keep those of its last one.
 */
#include "Views/Custom/SpeechBubble.h"

#include "Core/ViewUtils.h"
#include "Match/Chat.h"
#include "engine/2d/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
// Kept for the whole process: every bubble is built from these bytes.
std::vector<unsigned char>& cachedScene() {
    static std::vector<unsigned char> bytes;
    return bytes;
}

bool& dataRead() {
    static bool read = false;
    return read;
}
}  // namespace

const std::vector<unsigned char>& SpeechBubble::getData() {
    if (!dataRead()) {
        // Set before the read, so a missing file is searched for and logged once, not for every
        // bubble.
        dataRead() = true;
        const std::string path = SceneLoader::fullPathForScene(kSceneFile);
        if (path.empty()) {
            logTagged(LogLevel::Error, "SpeechBubble", "%s: getData(): line 38: %s not found", __FILE__, kSceneFile);
        } else {
            cachedScene() = FileUtils::getInstance()->getDataFromFile(path);
        }
    }
    return cachedScene();
}

void SpeechBubble::clearData() {
    dataRead() = false;
    cachedScene().clear();
}

void SpeechBubble::initChildren() {
    const std::vector<unsigned char>& bytes = getData();
    if (bytes.empty()) return;
    Node* root = SceneLoader::createNodeFromData(bytes);
    if (!root) return;
    addChild(root);
    _cardHeight = static_cast<int>(root->getContentSize().height);
    _speech = root->getChildByName("speech");
    // The height is already set here, so a scene without "speech" still takes up its room in the
    // list.
    if (!_speech) return;
    _message = dynamic_cast<ui::Text*>(_speech->getChildByName("message"));
    _background = _speech->getChildByName("background");
    if (_background) _bubbleWidth = static_cast<int>(_background->getContentSize().width);
}

void SpeechBubble::setInfo(PWScrollData* item) {
    auto* line = dynamic_cast<Chat*>(item);
    // Null and items that are not chat lines both end here.
    if (!line) return;
    if (_speech) {
        if (line->isLeftAligned()) {
            _speech->setPositionX(0.f);
        } else {
            // On a screen 320 wide, a bubble of 200 goes to x = 100 and leaves 20 at the right.
            _speech->setPositionX(Director::getInstance()->getVisibleSize().width - (_bubbleWidth + 20));
        }
    }
    if (_message) _message->setString(line->getMessage());
    if (_background) {
        const LudoColor color = line->getColor();
        _background->setColor(Color::isSeat(color) ? ViewUtils::getFlatColor(color) : Color3B::WHITE);
    }
}
