/*
 * Builds a card from a scene file and keeps handles to two of its texts. Creation runs init, which
 * calls initChildren at once; that takes the file's bytes from getData, a static cache shared by
 * these cards, turns them into nodes and reads the height from them.
 */
#include "Views/Custom/FriendScrollCard.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

std::vector<unsigned char> FriendScrollCard::cacheFileData;

bool FriendScrollCard::init() {
    if (!engine::Layer::init()) return false;
    initChildren();
    return true;
}

std::vector<unsigned char> FriendScrollCard::getData() {
    if (cacheFileData.empty()) {
        const std::string path = SceneLoader::fullPathForScene(kSceneFile);
        if (path.empty()) {
            logTagged(LogLevel::Error, "FriendScrollCard", "Classes/Views/Custom/FriendScrollCard: getData(): line 25: %s not found",
                      kSceneFile);
        } else {
            cacheFileData = FileUtils::getInstance()->getDataFromFile(path);
        }
    }
    return cacheFileData;
}

void FriendScrollCard::initChildren() {
    const std::vector<unsigned char> bytes = getData();
    // Without bytes or a node the card stays empty: height 0 and both texts null.
    if (bytes.empty()) return;
    Node* card = SceneLoader::createNodeFromData(bytes);
    if (!card) return;
    addChild(card);
    height = static_cast<int>(card->getContentSize().height);
    nameText = dynamic_cast<ui::Text*>(card->getChildByName("name"));
    if (Node* xp = card->getChildByName("xpIcon")) levelText = dynamic_cast<ui::Text*>(xp->getChildByName("lvl"));
}
