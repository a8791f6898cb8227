/*
 * Wires the nodes of a loaded scene to one click handler and to the coin and gem events, then
 * waits for the match's details. Set-up looks the nodes up once, keeps them as plain pointers and
 * leaves both mode groups hidden; initialize shows the one that fits the match and fills in the
 * prizes. A node the scene lacks stays null, and the methods that use it check for that. Tooltips
 * and notices are timed by actions run on the nodes themselves, so each new showing first stops
 * the actions of the last.
 */
#include "Views/GameHud.h"

#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/ViewUtils.h"
#include "Match/BoardController.h"
#include "Popups/PopupController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "SnakesLadders/SSController.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
// getCorrectNode walks this list to hide the layouts it did not choose, so a layout it can choose
// must be named here too, spelled the same way, or it is never found.
constexpr const char* kRewardLayouts[] = {"rewardBoth", "rewardBoth2", "rewardCrown", "rewardCrown2"};
}  // namespace

// Button callbacks and bus listeners capture this object, so both kinds are dropped by target
// before it goes.
GameHud::~GameHud() {
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    removeListeners();
}

// The children come first because the listeners write into nodes that initChildren finds.
bool GameHud::init() {
    if (!Layer::init()) return false;
    initChildren();
    initListeners();
    return true;
}

// The root hangs from its top left corner at the visible height: on a page 533 points high its top
// edge sits at y = 533, so the bar keeps to the top on any screen height. If the scene fails to
// load, every node pointer stays null and init still succeeds.
void GameHud::initChildren() {
    Node* root = SceneLoader::createNode(kSceneFile);
    if (!root) return;
    _root = root;
    addChild(root);
    root->setName(NodeNames::ROOT_NODE);
    root->setAnchorPoint(Vec2(0.f, 1.f));
    root->setPosition(0.f, Director::getInstance()->getVisibleSize().height);
    setUpButtonsAndInitVar(root);
}

void GameHud::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    // One callback serves every button of both groups; onButtonClicked tells them apart by node
    // name.
    const ViewUtils::ButtonCallback onClick = [this](ui::Widget* button, CustomButtonEvent event) {
        onButtonClicked(button, event);
    };
    ViewUtils* views = ViewUtils::getInstance();
    _onlineGroup = root->getChildByName(kOnlineGroup);
    if (_onlineGroup) {
        ViewUtils::addListenerToButtons(_onlineGroup, ValueVector{Value(kInfoButton), Value(kMenuButton)}, onClick, this);
        _floatingMessage = _onlineGroup->getChildByName("floatingMessage");
        if (_floatingMessage) _floatingMessage->setVisible(false);
        if (Node* win = _onlineGroup->getChildByName("winNode")) {
            _rewardBox = win->getChildByName("tooltip");
            if (_rewardBox) _rewardBox->setVisible(false);
            views->addButtonListener(dynamic_cast<ui::Widget*>(win->getChildByName(kWinButton)), onClick, this);
        }
        _menuButton = _onlineGroup->getChildByName(kMenuButton);
        _dropdown = _onlineGroup->getChildByName("dropdown");
        if (_dropdown) {
            _dropdown->setVisible(false);
            ViewUtils::addListenerToButtons(
                _dropdown, ValueVector{Value(kExitButton), Value(kCloseDropdownButton), Value(kSettingsButton)}, onClick,
                this);
        }
        if (Node* info = _onlineGroup->getChildByName(kInfoButton)) {
            _infoTooltip = info->getChildByName("tooltip");
            if (_infoTooltip) _infoTooltip->setVisible(false);
        }
        // Fills both counts at once, as the events only bring later changes. It has to follow the
        // lookup of _onlineGroup, where findAndUpdateCount searches.
        onUserCoinUpdate(Value());
        onUserPotionUpdate(Value());
        _onlineGroup->setVisible(false);
    }
    _offlineGroup = root->getChildByName(kOfflineGroup);
    if (_offlineGroup) {
        ViewUtils::addListenerToButtons(
            _offlineGroup, ValueVector{Value(kOfflineExitButton), Value(kOfflineSettingsButton), Value(kPlayOnlineButton)},
            onClick, this);
        if (Node* play = _offlineGroup->getChildByName(kPlayOnlineButton)) {
            if (auto* label = dynamic_cast<ui::Text*>(play->getChildByName(kCountOnline))) {
                // The number shown is drawn at random once per set-up, not fetched. The label's
                // own text is the template: once "%X%" is replaced, a second pass over the same
                // label would find nothing to replace.
                const long online = Globals::getRand(400, 5000);
                label->setString(Globals::replaceTokens(label->getString(), {{"%X%", std::to_string(online)}}));
            }
        }
        _offlineGroup->setVisible(false);
    }
}

void GameHud::initListeners() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (PWEventListener* coins = PWEventListener::create(
            Events::EVENT_USER_COIN_UPDATE, [this](Value value) { onUserCoinUpdate(std::move(value)); }, this, false)) {
        dispatcher->addEventListenerWithFixedPriority(coins, 1);
    }
    if (PWEventListener* gems = PWEventListener::create(
            Events::EVENT_USER_POTION_UPDATE, [this](Value value) { onUserPotionUpdate(std::move(value)); }, this,
            false)) {
        dispatcher->addEventListenerWithFixedPriority(gems, 1);
    }
}

void GameHud::removeListeners() { PWEventListener::removeAllListenerForTarget(this); }

// The event is just a signal: the amount is read from the current user, which is why set-up can
// call this with an empty Value. With no user the text stays as it was.
void GameHud::onUserCoinUpdate(Value) {
    if (const User* user = UserController::sharedController()->getCurrentUser()) {
        findAndUpdateCount(kCoins, user->getCoins());
    }
}

void GameHud::onUserPotionUpdate(Value) {
    if (const User* user = UserController::sharedController()->getCurrentUser()) {
        findAndUpdateCount(kGems, user->getPotions());
    }
}

void GameHud::findAndUpdateCount(const std::string& nodeName, std::int64_t count) {
    if (!_onlineGroup) return;
    if (Node* display = _onlineGroup->getChildByName(nodeName)) {
        ViewUtils::findAndSetText(display, "count", Globals::getShortNumber(count));
    }
}

void GameHud::updateRewards(Node* node, const GameEndRewards& rewards) {
    if (!node) return;
    ViewUtils::findAndSetText(node, "coinCount1", Globals::getShortNumber(rewards.firstCoins));
    ViewUtils::findAndSetText(node, "coinCount2", Globals::getShortNumber(rewards.secondCoins));
    ViewUtils::findAndSetText(node, "crownCount1", Globals::getShortNumber(rewards.firstCrowns));
    ViewUtils::findAndSetText(node, "crownCount2", Globals::getShortNumber(rewards.secondCrowns));
}

// The player count picks the plain or the "2" layout, the mode picks crown or both: 2 players at a
// private table give "rewardCrown", 4 players in another mode "rewardBoth2". The variation plays
// no part. If the chosen layout is missing the result is null, yet with onlyOne the others are
// hidden all the same.
Node* GameHud::getCorrectNode(Variation, BattleMode mode, int players, bool onlyOne) {
    const bool privateTable = mode == Mode::PRIVATE_TABLE;
    const char* chosen = players == 2 ? (privateTable ? "rewardCrown" : "rewardBoth")
                                      : (privateTable ? "rewardCrown2" : "rewardBoth2");
    Node* found = nullptr;
    if (!_rewardBox) return nullptr;
    for (const char* name : kRewardLayouts) {
        Node* layout = _rewardBox->getChildByName(name);
        if (!layout) continue;
        // Compares the text, since two equal literals need not share one address.
        const bool isChosen = std::string(name) == chosen;
        layout->setVisible(isChosen || !onlyOne);
        if (isChosen) found = layout;
    }
    return found;
}

// Pass-and-play returns early, so its prize box is never filled or shown. A group is shown here
// but the other is not hidden; that relies on set-up having hidden both.
void GameHud::initialize(PageExtra extra, GameType type) {
    _gameType = type;
    if (extra.battleMode == Mode::PASS_AND_PLAY) {
        if (_offlineGroup) _offlineGroup->setVisible(true);
        return;
    }
    if (_onlineGroup) {
        _onlineGroup->setVisible(true);
        // The info tooltip is a child of this button, so it cannot be seen either when the
        // variation is not the fast one.
        if (Node* info = _onlineGroup->getChildByName(kInfoButton)) info->setVisible(extra.variation == Variant::FAST);
    }
    Node* layout = getCorrectNode(extra.variation, extra.battleMode, extra.players, true);
    const GameEndRewards rewards =
        BoardHelper::getGameReward(extra.battleMode, extra.variation, extra.roomType, extra.players);
    if (layout) updateRewards(layout, rewards);
    showTooltip(_rewardBox, 2.f);
}

void GameHud::showTooltip(Node* node, float seconds) {
    if (!node) return;
    // Without this an earlier wait would still run out: shown for 2 s and again after 1.5 s, the
    // node would vanish at 2 s instead of 3.5 s.
    node->stopAllActions();
    node->setVisible(true);
    node->runAction(Sequence::create(DelayTime::create(seconds), Hide::create()));
}

// The menu button and the close button share this; the latter lies inside the dropdown, so it can
// only be reached while that is open.
void GameHud::toggleDropdown() {
    if (_dropdown) _dropdown->setVisible(!_dropdown->isVisible());
}

void GameHud::showFloatingMessage(Value text, bool autoHide) {
    const std::string message = text.asString();
    if (message.empty() || !_floatingMessage) return;
    ViewUtils::findAndSetText(_floatingMessage, "text", message);
    // Drops the previous notice's hide timer, which would otherwise cut this one short, and any
    // entrance still under way. That may have stopped halfway, hence the fresh height and scale
    // below.
    _floatingMessage->stopAllActions();
    _floatingMessage->setVisible(true);
    _floatingMessage->setPositionY(220.f);
    _floatingMessage->setOpacity(255);
    _floatingMessage->setScale(0.85f);
    // The notice drops 64 points, from y = 220 to 156, while growing to full size. Only y was
    // reset, so x moves to 150 from wherever the node stood.
    _floatingMessage->runAction(Spawn::create({ScaleTo::create(0.25f, 1.f), MoveTo::create(0.25f, Vec2(150.f, 156.f))}));
    if (autoHide) {
        // Runs beside the entrance, not after it, so the 4 s include its 0.25 s. Without autoHide
        // the notice stays until hideFloatingMessage or the next text.
        _floatingMessage->runAction(
            Sequence::create(DelayTime::create(4.f), CallFunc::create([this] { hideFloatingMessage(); })));
    }
}

void GameHud::hideFloatingMessage() {
    if (!_floatingMessage) return;
    _floatingMessage->stopAllActions();
    _floatingMessage->setVisible(false);
}

// Both groups share this chain, so their buttons need distinct names: "exitButton" and
// "settingsBtn" are online, "exitBtn" and "settingBtn" offline. An unknown name does nothing, and
// the kind of event is not looked at.
void GameHud::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == kExitButton) {
        // Copied so that the popup's callback holds no pointer to this bar, which may be gone by
        // the time the player answers.
        const GameType type = _gameType;
        PopupController::sharedController()->openGenericPopup(
            "Exit?", "Are you sure you want to quit the game?", "YES", "NO",
            [type] {
                PopupController::sharedController()->closePopup(false);
                if (type == Game::SNAKES_LADDERS) {
                    SSController::sharedController()->gameExit();
                } else {
                    BoardController::sharedController()->gameExit();
                }
            },
            [] { PopupController::sharedController()->closePopup(false); }, false);
    } else if (name == kSettingsButton) {
        PopupController::sharedController()->openSettingsPopup(true);
    } else if (name == kOfflineSettingsButton) {
        PopupController::sharedController()->openSettingsPopup(false);
    } else if (name == kWinButton) {
        showTooltip(_rewardBox, 2.f);
    } else if (name == kInfoButton) {
        showTooltip(_infoTooltip, 5.f);
    } else if (name == kMenuButton || name == kCloseDropdownButton) {
        toggleDropdown();
    } else if (name == kPlayOnlineButton || name == kOfflineExitButton) {
        // Unlike the online exit, these two leave the match at once, with no question.
        BoardController::sharedController()->gameExit();
    }
}
