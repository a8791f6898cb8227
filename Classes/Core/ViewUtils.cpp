/*
 * Gives the game's screens their shared button handling, seat and room colours, tablet layout,
 * spinners and reward texts. The stateful part is the button registry: registering a button stores
 * its callback and files the button under an owner, a touch is routed to the callback, and
 * removing the owner's listeners drops its buttons and callbacks together. The button's own action
 * tag carries the press state from one touch event to the next. The remaining helpers work from
 * fixed tables, the screen size and their arguments, and those that take a node do nothing when it
 * is null.
 */
#include "Core/ViewUtils.h"

#include "Bridges/SoundController.h"
#include "Core/Globals.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// The fixed look and names of one seat colour. Rows are found by their distance from Color::RED,
// so their order in the table must follow the Color constants.
struct ColorRow {
    const char* name;
    const char* playerNode;
    Color3B highlight;
    Color3B flat;
    const char* buttonTexture;
};

// Seat colours red to blue; anything else takes the last row.
const ColorRow kColorRows[5] = {
    {"red", "redPlayer", {255, 0, 0}, {226, 74, 56}, "roundbtnalizarin.9.png"},
    {"green", "greenPlayer", {0, 255, 0}, {62, 168, 95}, "greenbtn.9.png"},
    {"yellow", "yellowPlayer", {255, 255, 0}, {250, 198, 31}, "roundbtnyellow.9.png"},
    {"blue", "bluePlayer", {0, 0, 255}, {30, 144, 255}, "roundbtnblue.9.png"},
    {"", "", {255, 255, 255}, {255, 255, 255}, ""},
};

// Never fails: a value that is not a seat gets the last row, whose texts are empty and whose
// colours are white. The reference points into a static table and stays valid.
const ColorRow& rowOf(int color) {
    return Color::isSeat(color) ? kColorRows[color - Color::RED] : kColorRows[4];
}

struct Gradient {
    Color3B start;
    Color3B end;
};

// Room tiers from the first to the last; any other room type takes the first tier's colours.
const Gradient kRoomGradients[Room::LAST - Room::FIRST + 1] = {
    {{97, 0, 39}, {24, 0, 12}},     {{80, 140, 118}, {55, 59, 68}}, {{0, 0, 0}, {67, 67, 67}},
    {{142, 14, 0}, {42, 58, 7}},    {{214, 174, 123}, {20, 21, 23}}, {{11, 135, 147}, {54, 0, 51}},
};

// Room::FIRST + 2 picks index 2, the black to dark grey pair. The table's size follows Room::FIRST
// and Room::LAST, so a new tier needs its own row in the matching place.
Gradient gradientOf(RoomType roomType) {
    const bool tier = roomType >= Room::FIRST && roomType <= Room::LAST;
    return kRoomGradients[tier ? roomType - Room::FIRST : 0];
}

// Press states kept in the button's action tag. Only kTagPressed lets an ENDED event go on to the
// click.
constexpr int kTagPressed = 0;
constexpr int kTagClicked = 2;
constexpr int kTagCancelled = 3;
constexpr Color3B kPressedTint{210, 210, 210};
constexpr const char* kClickSound = "press.mp3";

// The press and the release move the scale by the same step from wherever it is.
void scaleBy(ui::Widget* button, double step) {
    // The step is relative so that a button laid out at 0.8 goes to 0.7 and back to 0.8, not to 1.
    // Each press needs exactly one release, or the size drifts by 0.1.
    button->setScale(static_cast<float>(static_cast<double>(button->getScale()) + step));
}

// Stops whatever actions run on the button, not just those of a press, and sets the tint to white
// whatever it was before the touch.
void releaseLook(ui::Widget* button) {
    button->stopAllActions();
    button->setColor(Color3B::WHITE);
    scaleBy(button, 0.1);
}

}  // namespace

void ViewUtils::addButtonListener(ui::Widget* button, const ButtonCallback& callback, Node* owner) {
    if (!button) return;
    // The registry is looked up at the time of the touch: after a reset the button keeps the
    // visual feedback only (the new registry has no callback for it), and never calls into a
    // registry that is gone.
    button->addTouchEventListener([](Ref* sender, ui::Widget::TouchEventType type) {
        ViewUtils::getInstance()->buttonTouchEvent(sender, type);
    });
    // The list holds a counted reference, so a registered button stays alive until its owner's
    // listeners are removed or the registry goes. Callbacks are kept one per button: registering
    // the same button again replaces the earlier callback.
    _buttonsByOwner[owner].emplace_back(button);
    _buttonCallbacks[button] = callback;
}

void ViewUtils::addListenerToButtons(Node* root, const ValueVector& names, const ButtonCallback& callback,
                                     Node* owner) {
    if (!root) return;
    ViewUtils* registry = getInstance();
    for (const Value& name : names) {
        // The cast gives null both for a missing child and for one that is not a widget, so such
        // names are skipped without a message.
        if (auto* button = dynamic_cast<ui::Widget*>(root->getChildByName(name.asString()))) {
            registry->addButtonListener(button, callback, owner);
        }
    }
}

void ViewUtils::removeAllListenerByTarget(Node* owner) {
    auto it = _buttonsByOwner.find(owner);
    if (it == _buttonsByOwner.end()) return;
    // Moving the list out first means the loop does not walk a container that the registry still
    // uses. The local references also keep each button alive until its callback is erased, and a
    // second call for the same owner finds an empty list.
    std::vector<RefPtr<ui::Widget>> buttons;
    buttons.swap(it->second);  // the owner's entry stays, empty
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (const RefPtr<ui::Widget>& button : buttons) {
        dispatcher->removeEventListenersForTarget(button.get());
        _buttonCallbacks.erase(button.get());
    }
}

void ViewUtils::buttonTouchEvent(Ref* sender, ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button) return;
    // The callback may take the button off the screen and drop the registry's reference to it.
    // This one keeps it alive for the setActionTag() that follows the callback.
    RefPtr<ui::Widget> hold(button);
    switch (type) {
        case ui::Widget::TouchEventType::BEGAN:
            button->setColor(kPressedTint);
            scaleBy(button, -0.1);
            button->setActionTag(kTagPressed);
            break;
        case ui::Widget::TouchEventType::MOVED:
            break;
        case ui::Widget::TouchEventType::CANCELED:
            releaseLook(button);
            button->setActionTag(kTagCancelled);
            break;
        case ui::Widget::TouchEventType::ENDED: {
            // After a cancel the tag is no longer kTagPressed, so a late ENDED neither clicks nor
            // enlarges the button a second time.
            if (button->getActionTag() != kTagPressed) return;
            releaseLook(button);
            auto found = _buttonCallbacks.find(button);
            if (found == _buttonCallbacks.end() || !found->second) return;
            // The callback may drop this registration or reset the whole registry: nothing of the
            // registry is touched once it runs.
            ButtonCallback callback = found->second;
            // Played before the callback, so the click is heard even when the callback leaves the
            // screen.
            if (SoundController* sound = SoundController::sharedController()) sound->playSound(kClickSound);
            callback(button, kClicked);
            button->setActionTag(kTagClicked);
            break;
        }
    }
}

// Changes nothing when the child is missing or is not a ui::Text.
void ViewUtils::findAndSetText(Node* node, const std::string& childName, const std::string& text) {
    if (!node) return;
    if (auto* label = dynamic_cast<ui::Text*>(node->getChildByName(childName))) label->setString(text);
}

std::string ViewUtils::getLudoColorAsString(int color) { return rowOf(color).name; }

std::string ViewUtils::getLudoPlayerNodeNameByColor(int color) { return rowOf(color).playerNode; }

Color3B ViewUtils::getPieceHighlightColor(int color) { return rowOf(color).highlight; }

Color3B ViewUtils::getFlatColor(int color) { return rowOf(color).flat; }

std::string ViewUtils::getButtonTextureName(int color) { return rowOf(color).buttonTexture; }

// Needs the whole node name to match; "redPlayer" gives red, while "red" alone gives Color::NONE.
int ViewUtils::getLudoColorByNodeName(const std::string& name) {
    for (int color : allColors) {
        if (name == rowOf(color).playerNode) return color;
    }
    return Color::NONE;
}

// Finds a colour name anywhere in the text, so "redpiece2" gives red. With two colour names in it,
// the one earlier in allColors wins. An empty name is found in every text, so allColors must list
// seat colours only. The miss value is -1 here, not the Color::NONE of getLudoColorByNodeName().
int ViewUtils::getGuesColorByName(const std::string& name) {
    for (int color : allColors) {
        if (name.find(rowOf(color).name) != std::string::npos) return color;
    }
    return -1;
}

// Red and 2 give "redpiece2", from which getGuesColorByName() can recover the colour. A value that
// is not a seat leaves just "piece2".
std::string ViewUtils::getPieceName(int color, int index) {
    return getLudoColorAsString(color) + "piece" + std::to_string(index);
}

// Boxes repeat the seat order in fours: 0 is red, 3 is blue, 4 is red again.
Color3B ViewUtils::getSnakeBoxColor(int box) { return getFlatColor(Color::RED + box % 4); }

// The reference seat and the one after it share 130, the other two 172: with green as reference,
// green and yellow get 130, blue and red 172. The remainder finds the next seat only while the
// seats are numbered 1 to 4.
float ViewUtils::getTurnPosX(int color, int reference) {
    // The seat after the reference, blue wrapping round to red.
    const int next = Color::RED + reference % 4;
    return color == reference || color == next ? 130.f : 172.f;
}

// Both ends are fully opaque. The second argument has no effect, and a room type outside the tiers
// still gets a layer.
LayerGradient* ViewUtils::getGradientLayer(int roomType, int /*variation*/) {
    const Gradient g = gradientOf(roomType);
    return LayerGradient::create(Color4B(g.start, 255), Color4B(g.end, 255));
}

void ViewUtils::repositionTabletPopup(Node* popup) {
    if (!popup || !Globals::isTablet()) return;
    popup->setScale(0.8f);
    const float visibleWidth = Director::getInstance()->getVisibleSize().width;
    // getContentSize() is the unscaled size, so the 0.8 is applied again here and must change
    // together with setScale(). A popup 600 wide on a screen of 1000 becomes 480 wide and gets x =
    // 260, which centres it if its position marks its left edge.
    popup->setPositionX((visibleWidth - popup->getContentSize().width * 0.8f) / 2.f);
}

void ViewUtils::fitRootToScreen(Node* root, float tabletScale, float lowerScale) {
    if (!root) return;
    const bool tablet = Globals::isTablet();
    if (!tablet && !Globals::isLowerDimension()) return;
    // The tablet scale wins if both screen tests are true; other screens keep the root as it was
    // laid out.
    root->setScale(tablet ? tabletScale : lowerScale);
    // Scaling about the bottom centre keeps the root's foot in place, and the x set next puts that
    // centre in the middle of the screen. The y position is left alone.
    root->setAnchorPoint(Vec2(0.5f, 0.f));
    root->setPositionX(Director::getInstance()->getVisibleSize().width * 0.5f);
}

// Adds new fill layers on each call, so call it once per root. Each named child is optional, but
// menuArea moves only when cloudBase is there too.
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
        // The distance from the upper cloud to the top of the screen, so that the white fill
        // covers the strip above it.
        const float height = visible.height - cloudUpper->getPositionY();
        if (LayerColor* fill = LayerColor::create(Color4B::WHITE, visible.width, height)) cloudUpper->addChild(fill);
    }
    if (Node* background = root->getChildByName("mainBackground")) {
        if (LayerColor* sky = LayerColor::create(Color4B(82, 171, 211, 255))) background->addChild(sky);
    }
}

namespace {

void spinForever(Node* part, float degrees) {
    ViewUtils::turnForever(part, degrees, 1.5f);
}

void stopSpinning(Node* part) {
    if (part) part->stopAllActions();
}

}  // namespace

// The two parts turn in opposite directions, and either may be absent. Starting a spinner that
// already turns restarts it.
void ViewUtils::startSpinnerWithSpinNode(Node* spinner) {
    if (!spinner) return;
    spinner->setVisible(true);
    spinForever(spinner->getChildByName("spinnerLarge"), 360.f);
    spinForever(spinner->getChildByName("spinnerSmall"), -360.f);
}

// The parts' actions are stopped as well, since hiding the node alone would leave the endless
// turns in place.
void ViewUtils::stopSpinnerWithSpinNode(Node* spinner) {
    if (!spinner) return;
    spinner->setVisible(false);
    stopSpinning(spinner->getChildByName("spinnerLarge"));
    stopSpinning(spinner->getChildByName("spinnerSmall"));
}

void ViewUtils::turnForever(Node* part, float degrees, float secondsPerTurn) {
    if (!part) return;
    // Without this a second call would add another endless turn on top of the first. It also ends
    // other actions running on the part.
    part->stopAllActions();
    // secondsPerTurn is the time taken for the given degrees: 180 with 2 seconds means a full
    // circle every 4 seconds, and a negative angle turns the other way.
    if (RotateBy* turn = RotateBy::create(secondsPerTurn, degrees)) part->runAction(RepeatForever::create(turn));
}

void ViewUtils::startSpinner(Node* parent) {
    if (parent) startSpinnerWithSpinNode(parent->getChildByName("spinnerNode"));
}

void ViewUtils::stopSpinner(Node* parent) {
    if (parent) stopSpinnerWithSpinNode(parent->getChildByName("spinnerNode"));
}

// Null when the "activity.png" frame is not in the cache, so callers must check the result.
Sprite* ViewUtils::getActivitySpinner() {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("activity.png");
    if (!frame) return nullptr;
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    // The name lets startSpinnerWithSpinNode() find and turn the sprite once it is added to a
    // spinner node.
    if (sprite) sprite->setName("spinnerSmall");
    return sprite;
}

// Splits amount into at most ten parts that add up to it, smaller ones first: 25 gives five 2s and
// then five 3s. Zero or a negative amount gives an empty list.
ValueVector ViewUtils::getRewardSplitCount(int amount) {
    ValueVector parts;
    int left = amount;
    while (left > 0) {
        // Shares what is left among the places still open. At the tenth part free is 1, so that
        // part takes the whole rest and the loop ends.
        const int free = 10 - static_cast<int>(parts.size());
        int part = free > 0 ? left / free : left;
        // For amounts below ten the division starts at 0. Without this 3 would begin with seven
        // zero parts; with it the result is three 1s.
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
    // The warning is for the player's own misses and is left out at 3, when the limit it announces
    // has been reached.
    if (!opponent && misses != 3) text += "3 misses will end your game.";
    return text;
}

std::string ViewUtils::getSpecialRewardMessage(const ValueMap& reward) {
    // Both fields must be present with these types, or the message is empty. The name and the
    // count are optional.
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
            // A missing count reads as 0 and takes the wording for a single friend.
            const int count = found != reward.end() ? found->second.asInt() : 0;
            std::string text = "You earned " + bonus;
            if (count < 2) {
                text += "because your friend " + name;
            } else {
                text += "because ";
                if (hasName) text += name + " and ";
                // count includes the named friend: with the name Ann, 3 reads "Ann and 2 others"
                // and 2 reads "Ann and 1 other".
                text += std::to_string(count - 1);
                text += count == 2 ? " other" : " others";
            }
            return text + " joined via your REFERRAL CODE.";
        }
        default:
            return "";
    }
}

// 0 means that the button is no island. Passed on, it gives word length 0 and an empty island
// name.
int ViewUtils::getIslandType(const std::string& buttonName) {
    if (buttonName == Buttons::ISLAND_1_BTN) return 1;
    if (buttonName == Buttons::ISLAND_2_BTN) return 2;
    if (buttonName == Buttons::ISLAND_3_BTN) return 3;
    return 0;
}

// Islands 1, 2 and 3 have words of 4, 5 and 6 letters.
int ViewUtils::getIslandWordLength(int island) {
    return island >= 1 && island <= 3 ? island + 3 : 0;
}

// Uses the length as its range check, so an unknown island gives an empty text; island 2 gives "5
// Letter Island".
std::string ViewUtils::getIslandName(int island) {
    const int length = getIslandWordLength(island);
    return length > 0 ? std::to_string(length) + " Letter Island" : "";
}
