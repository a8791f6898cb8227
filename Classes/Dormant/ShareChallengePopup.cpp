/*
 * Fills the end-of-game popup with a score and a list of words, and lays out its share buttons.
 * setUpButtonsAndInitVar finds the nodes, takes the sample row out of the list and reads texts and
 * button order from the "shareChallengePopup" experiment values. initialize then clones that row
 * once per word, so it needs the setup to have run first. Presses meet in onButtonClicked, which
 * tells the buttons apart by node name.
 */
#include "Dormant/ShareChallengePopup.h"

#include "Core/Constants.h"
#include "Core/ViewUtils.h"
#include "Match/PageExtra.h"
#include "Popups/PopupController.h"
#include "Profile/ConfigController.h"
#include "Shell/SceneController.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;

ShareChallengePopup::~ShareChallengePopup() {
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
}

bool ShareChallengePopup::init() {
    return Layer::init();
}

void ShareChallengePopup::initChildren() {
    loadSceneRoot("shareChallengePopup.csb", TabletPlacement::KEEP);
}

void ShareChallengePopup::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    const ValueMap ui = ConfigController::sharedController()->getUIExperimentValue("shareChallengePopup");
    // Writes to out only when the key exists. The false result lets the callers below keep the
    // scene's own text instead of showing an empty one.
    auto uiText = [&ui](const char* key, std::string& out) {
        auto found = ui.find(key);
        if (found == ui.end()) return false;
        out = found->second.asString();
        return true;
    };
    std::string shown;
    scoreText = dynamic_cast<ui::Text*>(root->getChildByName("score"));
    alertText = dynamic_cast<ui::Text*>(root->getChildByName("quickAlert"));
    if (alertText && uiText("quickAlert", shown)) alertText->setString(shown);
    infoText = dynamic_cast<ui::Text*>(root->getChildByName("quickInfo"));
    wordList = root->getChildByName("wordList");
    if (wordList) {
        if (Node* sample = wordList->getChildByName("sampleChild")) {
            // The RefPtr takes its reference before removeFromParent drops the parent's; in the
            // other order the row could be destroyed here.
            sampleRow = sample;
            sample->removeFromParent();
        }
    }
    if (infoText && uiText("quickInfo", shown)) infoText->setString(shown);

    ViewUtils* views = ViewUtils::getInstance();
    auto onClick = [this](ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    auto listen = [&](const std::string& name) {
        if (auto* button = dynamic_cast<ui::Widget*>(root->getChildByName(name))) views->addButtonListener(button, onClick, this);
    };
    auto order = ui.find("buttonOrder");
    // The type is tested before the value is read as a vector. A "buttonOrder" that is absent, of
    // another type or empty leads to the fixed layout in the else branch.
    const bool ordered = order != ui.end() && order->second.getType() == Value::Type::VECTOR &&
                         !order->second.asValueVector().empty();
    if (ordered) {
        const ValueVector& names = order->second.asValueVector();
        Node* whatsapp = root->getChildByName(Buttons::SCP_WHATSAPP_BTN);
        const float w = whatsapp ? whatsapp->getContentSize().width : kDefaultButtonWidth;
        const float n = static_cast<float>(names.size());
        // The left edge of a row centred on kRowCentreX, with one gap fewer than there are slots.
        // Three names at width 55 take 55 * 3 + 20 * 3 - 20 = 205, so x starts at 200 - 102.5 =
        // 97.5 and the next slots are at 172.5 and 247.5.
        float x = kRowCentreX - (w * n + kButtonGap * n - kButtonGap) * 0.5f;
        // Taken before the loop, because the loop may move the WhatsApp button itself.
        const float y = whatsapp ? whatsapp->getPositionY() + w * 0.5f : kDefaultRowY;
        for (const Value& entry : names) {
            if (auto* button = dynamic_cast<ui::Widget*>(root->getChildByName(entry.asString()))) {
                button->setPosition(Vec2(x, y));
                views->addButtonListener(button, onClick, this);
            }
            // A missing name still takes its slot.
            x += w + kButtonGap;
        }
        // In an ordered row, share buttons that are not named keep their scene position and get no
        // listener.
        listen(Buttons::SCP_INFO_BTN);
        listen(Buttons::SCP_HOME_BTN);
    } else {
        for (const char* name : {Buttons::SCP_FRIEND_BTN, Buttons::SCP_WHATSAPP_BTN, Buttons::SCP_TWITTER_BTN,
                                 Buttons::SCP_FACEBOOK_BTN, Buttons::SCP_INFO_BTN, Buttons::SCP_HOME_BTN}) {
            listen(name);
        }
    }
}

void ShareChallengePopup::show() {
    slideIn(kSlideIn, Easing::NONE);
}

void ShareChallengePopup::hide() {
    slideOut();
}

void ShareChallengePopup::initialize(GameResultPkt* givenResult, IslandType givenIsland,
                                     const ValueVector& givenWords) {
    island = givenIsland;
    words = givenWords;
    // A null result leaves the score text as it was; the words are still listed.
    if (scoreText && givenResult) scoreText->setString(std::to_string(givenResult->getUserPoint()));
    // Island and words are already stored by now, so the getters work even when the scene has no
    // list or sample row.
    if (!wordList || !sampleRow) return;
    for (const Value& word : givenWords) {
        Node* row = ui::cloneNodeTree(sampleRow.get());
        if (!row) continue;
        if (auto* text = dynamic_cast<ui::Text*>(row)) text->setString(word.asString());
        wordList->addChild(row);
    }
}

void ShareChallengePopup::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string name = button->getName();
    if (name == Buttons::SCP_HOME_BTN) {
        PageExtra none;
        SceneController::sharedController()->moveToScene(PageNames::PAGE_LOBBY, none, false);
        PopupController::sharedController()->closePopup(true);
    } else if (name == Buttons::SCP_FRIEND_BTN) {
        // The empty function means the picker is opened with no callback.
        PopupController::sharedController()->openSelectFriendPopup(5, std::function<void()>());
    }
    // Share and info buttons: nothing to share or show yet.
}
