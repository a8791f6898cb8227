#include "Core/ViewUtils.h"

#include <new>

#include "Core/Globals.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"

namespace {

struct ColorRow {
    const char* name;
    const char* playerNode;
    Color3B highlight;
    Color3B flat;
    const char* buttonTexture;
};

// Seat colours 1 to 4; anything else takes the last row.
const ColorRow kColorRows[5] = {
    {"red", "redPlayer", {255, 0, 0}, {226, 74, 56}, "roundbtnalizarin.9.png"},
    {"green", "greenPlayer", {0, 255, 0}, {62, 168, 95}, "greenbtn.9.png"},
    {"yellow", "yellowPlayer", {255, 255, 0}, {250, 198, 31}, "roundbtnyellow.9.png"},
    {"blue", "bluePlayer", {0, 0, 255}, {30, 144, 255}, "roundbtnblue.9.png"},
    {"", "", {255, 255, 255}, {255, 255, 255}, ""},
};

const ColorRow& rowOf(int color) {
    return color >= 1 && color <= 4 ? kColorRows[color - 1] : kColorRows[4];
}

struct Gradient {
    Color3B start;
    Color3B end;
};

Gradient gradientOf(int roomType) {
    switch (roomType) {
        case 2: return {{80, 140, 118}, {55, 59, 68}};
        case 3: return {{0, 0, 0}, {67, 67, 67}};
        case 4: return {{142, 14, 0}, {42, 58, 7}};
        case 5: return {{214, 174, 123}, {20, 21, 23}};
        case 6: return {{11, 135, 147}, {54, 0, 51}};
        default: return {{97, 0, 39}, {24, 0, 12}};
    }
}

}  // namespace

ViewUtils* ViewUtils::_instance = nullptr;

ViewUtils* ViewUtils::getInstance() {
    if (!_instance) _instance = new (std::nothrow) ViewUtils();
    return _instance;
}

void ViewUtils::reset() {
    delete _instance;
    _instance = nullptr;
}

std::string ViewUtils::getLudoColorAsString(int color) { return rowOf(color).name; }

std::string ViewUtils::getLudoPlayerNodeNameByColor(int color) { return rowOf(color).playerNode; }

Color3B ViewUtils::getPieceHighlightColor(int color) { return rowOf(color).highlight; }

Color3B ViewUtils::getFlatColor(int color) { return rowOf(color).flat; }

std::string ViewUtils::getButtonTextureName(int color) { return rowOf(color).buttonTexture; }

int ViewUtils::getLudoColorByNodeName(const std::string& name) {
    if (name == "redPlayer") return 1;
    if (name == "greenPlayer") return 2;
    if (name == "bluePlayer") return 4;
    if (name == "yellowPlayer") return 3;
    return 0;
}

int ViewUtils::getGuesColorByName(const std::string& name) {
    if (name.find("red") != std::string::npos) return 1;
    if (name.find("green") != std::string::npos) return 2;
    if (name.find("yellow") != std::string::npos) return 3;
    if (name.find("blue") != std::string::npos) return 4;
    return -1;
}

std::string ViewUtils::getPieceName(int color, int index) {
    return getLudoColorAsString(color) + "piece" + std::to_string(index);
}

Color3B ViewUtils::getSnakeBoxColor(int box) { return getFlatColor(box % 4 + 1); }

float ViewUtils::getTurnPosX(int color, int reference) {
    const int next = reference % 4 + 1;
    return color == reference || color == next ? 130.f : 172.f;
}

LayerGradient* ViewUtils::getGradientLayer(int roomType, int /*variation*/) {
    const Gradient g = gradientOf(roomType);
    return LayerGradient::create(Color4B(g.start, 255), Color4B(g.end, 255));
}

void ViewUtils::repositionTabletPopup(Node* popup) {
    if (!popup || !Globals::isTablet()) return;
    popup->setScale(0.8f);
    const float visibleWidth = Director::getInstance()->getVisibleSize().width;
    popup->setPositionX((visibleWidth - popup->getContentSize().width * 0.8f) / 2.f);
}

void ViewUtils::setUpCloudAndBackground(Node* root) {
    if (!root) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    Node* menuArea = root->getChildByName("menuArea");
    Node* cloudBase = root->getChildByName("cloudBase");
    if (menuArea && cloudBase) {
        float y = (cloudBase->getPositionY() + (visible.height - 65.f)) * 0.5f;
        if (Globals::isTablet()) y += 10.f;
        menuArea->setPositionY(y);
    }
    if (Node* cloudUpper = root->getChildByName("cloudUpper")) {
        const float height = visible.height - cloudUpper->getPositionY();
        if (LayerColor* fill = LayerColor::create(Color4B::WHITE, visible.width, height)) cloudUpper->addChild(fill);
    }
    if (Node* background = root->getChildByName("mainBackground")) {
        if (LayerColor* sky = LayerColor::create(Color4B(82, 171, 211, 255))) background->addChild(sky);
    }
}

namespace {

void spinForever(Node* part, float degrees) {
    if (!part) return;
    part->stopAllActions();
    if (RotateBy* turn = RotateBy::create(1.5f, degrees)) part->runAction(RepeatForever::create(turn));
}

void stopSpinning(Node* part) {
    if (part) part->stopAllActions();
}

}  // namespace

void ViewUtils::startSpinnerWithSpinNode(Node* spinner) {
    if (!spinner) return;
    spinner->setVisible(true);
    spinForever(spinner->getChildByName("spinnerLarge"), 360.f);
    spinForever(spinner->getChildByName("spinnerSmall"), -360.f);
}

void ViewUtils::stopSpinnerWithSpinNode(Node* spinner) {
    if (!spinner) return;
    spinner->setVisible(false);
    stopSpinning(spinner->getChildByName("spinnerLarge"));
    stopSpinning(spinner->getChildByName("spinnerSmall"));
}

void ViewUtils::startSpinner(Node* parent) {
    if (parent) startSpinnerWithSpinNode(parent->getChildByName("spinnerNode"));
}

void ViewUtils::stopSpinner(Node* parent) {
    if (parent) stopSpinnerWithSpinNode(parent->getChildByName("spinnerNode"));
}

Sprite* ViewUtils::getActivitySpinner() {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("activity.png");
    if (!frame) return nullptr;
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    if (sprite) sprite->setName("spinnerSmall");
    return sprite;
}

ValueVector ViewUtils::getRewardSplitCount(int amount) {
    ValueVector parts;
    int left = amount;
    while (left > 0) {
        const int free = 10 - static_cast<int>(parts.size());
        int part = free > 0 ? left / free : left;
        if (part == 0) part = 1;
        parts.emplace_back(part);
        left -= part;
    }
    return parts;
}

std::string ViewUtils::getTurnMissMessage(int misses, bool opponent) {
    std::string text = opponent ? "Opponent " : "You ";
    text += "missed " + std::to_string(misses) + " ";
    text += misses <= 1 ? "turn. " : "turns. ";
    if (!opponent && misses != 3) text += "3 misses will end your game.";
    return text;
}

std::string ViewUtils::getSpecialRewardMessage(const ValueMap& reward) {
    if (!Globals::checkInValueMapWithType(reward, "bonus", Value::Type::STRING) ||
        !Globals::checkInValueMapWithType(reward, "type", Value::Type::INTEGER)) {
        return "";
    }
    const std::string bonus = reward.at("bonus").asString();
    const bool hasName = Globals::checkInValueMap(reward, "name");
    const std::string name = hasName ? reward.at("name").asString() : "";
    switch (reward.at("type").asInt()) {
        case 1: {
            std::string text = "You earned " + bonus + "because you joined via ";
            text += hasName ? name + "'s REFERRAL CODE." : "your friend's REFERRAL CODE.";
            return text;
        }
        case 2: {
            const auto found = reward.find("count");
            const int count = found != reward.end() ? found->second.asInt() : 0;
            std::string text = "You earned " + bonus;
            if (count < 2) {
                text += "because your friend " + name;
            } else {
                text += "because ";
                if (hasName) text += name + " and ";
                text += std::to_string(count - 1);
                text += count == 2 ? " other" : " others";
            }
            return text + " joined via your REFERRAL CODE.";
        }
        default:
            return "";
    }
}

int ViewUtils::getIslandType(const std::string& buttonName) {
    if (buttonName == Buttons::ISLAND_1_BTN) return 1;
    if (buttonName == Buttons::ISLAND_2_BTN) return 2;
    if (buttonName == Buttons::ISLAND_3_BTN) return 3;
    return 0;
}

int ViewUtils::getIslandWordLength(int island) {
    return island >= 1 && island <= 3 ? island + 3 : 0;
}

std::string ViewUtils::getIslandName(int island) {
    const int length = getIslandWordLength(island);
    return length > 0 ? std::to_string(length) + " Letter Island" : "";
}
