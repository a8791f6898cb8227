/*
 * Takes the player through a match with a friend in four views that are child nodes of the scene:
 * 1 create or join, 2 code entry, 3 island choice, 4 connection or coins notice. setToDefault is
 * the common way back to view 1. Joining sends the code with requestRoomFind, which repeats itself
 * while pending is set; onRoomFindResult and hideComplete clear pending and make the join button
 * usable again. The views are found in setUpButtonsAndInitVar and stay null if the scene lacks
 * them, so code that uses them tests first.
 */
#include "Dormant/FriendMatchPopup.h"

#include "Core/Constants.h"
#include "Core/ViewUtils.h"
#include "Network/GameController.h"
#include "Network/RoomFind.h"
#include "Network/RoomFindResult.h"
#include "Popups/CodeField.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/UserController.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

constexpr const char* kFinalJoin = "fmpFinalJoinBtn";
constexpr const char* kShopTitle = "Running out of coins?";

void showUiText(Node* parent, const char* name, const ValueMap& ui) {
    // The name is both the child's name and the key in the experiment's map; if either is missing,
    // the scene's own text stays.
    auto* text = parent ? dynamic_cast<ui::Text*>(parent->getChildByName(name)) : nullptr;
    auto found = ui.find(name);
    if (text && found != ui.end()) text->setString(found->second.asString());
}

void setShown(Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

ValueVector names(std::initializer_list<const char*> list) {
    ValueVector out;
    for (const char* name : list) out.push_back(Value(name));
    return out;
}

}  // namespace

FriendMatchPopup::~FriendMatchPopup() {
    // The click listeners capture this, so they must not outlive the popup.
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
}

bool FriendMatchPopup::init() {
    return Layer::init();
}

void FriendMatchPopup::initChildren() {
    loadSceneRoot("friendMatchPopup.csb");
}

void FriendMatchPopup::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    const ValueMap ui = ConfigController::sharedController()->getUIExperimentValue("FriendMatchPopup");
    auto onClick = [this](ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    choiceLvl1 = root->getChildByName("choiceLvl1");
    if (choiceLvl1) {
        ViewUtils::addListenerToButtons(choiceLvl1, names({Buttons::FMP_CREATE_BTN, Buttons::FMP_JOIN_BTN}), onClick,
                                        this);
        showUiText(choiceLvl1, "createText", ui);
        showUiText(choiceLvl1, "joinText", ui);
    }
    choiceLvl2 = root->getChildByName("choiceLvl2");
    if (choiceLvl2) {
        ViewUtils::addListenerToButtons(choiceLvl2, names({Buttons::FMP_BACK_BTN, Buttons::FMP_FINAL_JOIN_BTN}),
                                        onClick, this);
        showUiText(choiceLvl2, "enterCodeText", ui);
        codeField = dynamic_cast<ui::TextField*>(choiceLvl2->getChildByName("codeTypeBox"));
        if (codeField) {
            codeField->addEventListener([this](Ref* field, ui::TextField::EventType type) {
                // Passed as an int because the header only forward-declares TextField, so its
                // nested EventType cannot be named there.
                onTextFieldEvent(field, static_cast<int>(type));
            });
            codeField->setColor(Color3B::WHITE);
        }
        errorText = dynamic_cast<ui::Text*>(choiceLvl2->getChildByName("error"));
        setShown(errorText, false);
    }
    choiceLvl3 = root->getChildByName("choiceLvl3");
    if (choiceLvl3) {
        ViewUtils::addListenerToButtons(choiceLvl3,
                                        names({Buttons::FMP_BACK_BTN, Buttons::FMP_ISLAND_2, Buttons::FMP_ISLAND_1,
                                               Buttons::FMP_ISLAND_3}),
                                        onClick, this);
    }
    choiceLvl4 = root->getChildByName("choiceLvl4");
    if (choiceLvl4) {
        connectionText = dynamic_cast<ui::Text*>(choiceLvl4->getChildByName("connectionText"));
        ViewUtils::addListenerToButtons(choiceLvl4, names({Buttons::FMP_BUY_BUTTON}), onClick, this);
    }
    if (Node* back = root->getChildByName("mainBack")) backHeight = back->getContentSize().height;
    if (auto* close = dynamic_cast<ui::Widget*>(root->getChildByName(Buttons::CLOSE_POPUP_BTN))) {
        ViewUtils::getInstance()->addButtonListener(close, onClick, this);
    }
    // Comes last, since it works on the views, the code field and the back height found above.
    setToDefault();
}

void FriendMatchPopup::show() {
    slideIn();
}

void FriendMatchPopup::hide() {
    runAction(Sequence::create({MoveTo::create(kSlideOut, Vec2(0.f, kSlideOffsetY)),
                                CallFunc::create([this]() { hideComplete(); })}));
}

void FriendMatchPopup::hideComplete() {
    // A re-send already waiting in requestRoomFind finds this false and stops.
    pending = false;
    resetFinalJoinButton();
    PopupLayer::hideComplete();
}

void FriendMatchPopup::initialize() {
    setToDefault();
}

void FriendMatchPopup::setToDefault() {
    // pending is not touched here or below, so a lookup that is already out goes on.
    togglePopupPosition(false);
    setShown(choiceLvl2, false);
    if (choiceLvl1 && !choiceLvl1->isVisible()) choiceLvl1->setVisible(true);
    setShown(choiceLvl3, false);
    setShown(choiceLvl4, false);
    if (codeField) codeField->setString("");
}

void FriendMatchPopup::togglePopupPosition(bool up) {
    // With a visible height of 1000 and a back 400 high, moving up gives y = 1000 - 600 = 400.
    const float y = up ? Director::getInstance()->getVisibleSize().height - backHeight * 1.5f : 0.f;
    CodeField::slideTo(this, Vec2(0.f, y), kMoveTag);
}

void FriendMatchPopup::onTextFieldEvent(Ref* sender, int type) {
    auto* field = dynamic_cast<ui::TextField*>(sender);
    if (!field) return;
    using Type = ui::TextField::EventType;
    if (type == static_cast<int>(Type::ATTACH_WITH_IME)) {
        togglePopupPosition(true);
    } else if (type == static_cast<int>(Type::DETACH_WITH_IME)) {
        togglePopupPosition(false);
    } else if (type == static_cast<int>(Type::INSERT_TEXT) || type == static_cast<int>(Type::DELETE_BACKWARD)) {
        // An edit hides the last error, which was about the code as it stood before.
        if (errorText && !errorText->getString().empty()) errorText->setVisible(false);
        // Upper-cased at each edit, so the code read at the final join needs no further change.
        field->setString(CodeField::upperAscii(field->getString()));
    }
}

void FriendMatchPopup::openEnterCode() {
    // Switches only views 1 and 2, so it relies on 3 and 4 being hidden already, as setToDefault
    // leaves them.
    setShown(choiceLvl1, false);
    setShown(choiceLvl2, true);
    if (codeField) codeField->setString("");
}

void FriendMatchPopup::openCheckingFriendConnection(const std::string& title, bool send, const std::string& code) {
    // Has to come first: it shows view 1 and hides the others, and the next two lines then leave
    // view 4 alone on the screen.
    setToDefault();
    setShown(choiceLvl1, false);
    setShown(choiceLvl4, true);
    if (!title.empty() && connectionText) connectionText->setString(title);
    // An earlier coins notice may have left this button showing.
    toggleBuyButton(false);
    if (send) requestRoomFind(code);
}

void FriendMatchPopup::requestRoomFind(const std::string& code) {
    if (RoomFind* find = RoomFind::createPacket(ValueMap())) {
        find->setFriendCode(code);
        GameController::sharedController()->sendPacket(find);
    }
    // Set even when no packet could be made, so the timer below tries again.
    pending = true;
    // No limit on the re-sends: a result or leaving the screen (which stops the actions) ends them.
    runAction(Sequence::create({DelayTime::create(kResendSeconds), CallFunc::create([this, code]() {
                                    // With an answer at 3 s, sends go out at 0 s and 2 s, and the
                                    // check at 4 s ends the chain. The code is captured by value
                                    // because it is used after this call has returned.
                                    if (pending) requestRoomFind(code);
                                })}));
}

void FriendMatchPopup::resetFinalJoinButton() {
    auto* join = choiceLvl2 ? dynamic_cast<ui::Widget*>(choiceLvl2->getChildByName(kFinalJoin)) : nullptr;
    if (!join) return;
    // Undoes the disabled, shrunk and gray state that the final join tap gives the button.
    join->setEnabled(true);
    join->setScale(1.f);
    join->setColor(Color3B::WHITE);
}

void FriendMatchPopup::onRoomFindResult(Packet* packet) {
    // Done before the null test, so that a null packet also ends the re-sends and frees the
    // button.
    pending = false;
    resetFinalJoinButton();
    if (!packet) return;
    // Another kind of packet changes no view but still reaches the release at the end. A new early
    // return below the null test would have to release the packet too.
    if (auto* result = dynamic_cast<RoomFindResult*>(packet)) {
        if (!result->getError().empty()) {
            if (errorText) {
                errorText->setString(result->getError());
                errorText->setVisible(true);
            }
        } else {
            if (codeField) codeField->detachWithIME();
            // A permitted room would open the match; nothing opens one yet.
            if (!UserController::sharedController()->canPlayIsland(result->getGameType())) {
                // The player may not play this room's island, so view 4 serves as the notice and
                // its buy button leads to the coin shop.
                setMessageToChoiceLvl4(kCoinsNotice);
                setShown(choiceLvl4, true);
                setShown(choiceLvl2, false);
                toggleBuyButton(true);
            }
        }
    }
    // The caller's reference, taken over above.
    packet->release();
}

void FriendMatchPopup::toggleBuyButton(bool show) {
    if (!choiceLvl4) return;
    setShown(choiceLvl4->getChildByName(Buttons::FMP_BUY_BUTTON), show);
}

void FriendMatchPopup::setMessageToChoiceLvl4(const std::string& message) {
    if (!choiceLvl4) return;
    if (auto* text = dynamic_cast<ui::Text*>(choiceLvl4->getChildByName("connectionText"))) text->setString(message);
}

void FriendMatchPopup::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string name = button->getName();
    PopupController* popups = PopupController::sharedController();
    if (name == Buttons::FMP_FINAL_JOIN_BTN) {
        // One lookup at a time: a second call here would start another chain of re-sends beside
        // the first.
        if (pending) return;
        const std::string code = codeField ? codeField->getString() : std::string();
        if (code.empty()) {
            if (errorText) {
                errorText->setString("Code cannot be empty");
                errorText->setVisible(true);
            }
            return;
        }
        AnalyticsController::sharedController()->gaLogEvent("button", "friendFinalJoin", code, 0);
        AnalyticsController::sharedController()->fbLogEvent("friendCodeJoin", ValueMap{{"code", Value(code)}});
        requestRoomFind(code);
        // Stays disabled until resetFinalJoinButton runs, on an answer or at the end of the
        // slide-out.
        button->setEnabled(false);
        button->setScale(0.8f);
        button->setColor(Color3B::GRAY);
    } else if (name == Buttons::FMP_CREATE_BTN) {
        setShown(choiceLvl1, false);
        setShown(choiceLvl2, false);
        setShown(choiceLvl3, true);
    } else if (name == Buttons::FMP_JOIN_BTN) {
        setShown(choiceLvl1, false);
        setShown(choiceLvl2, true);
    } else if (name == Buttons::FMP_BACK_BTN) {
        // Closes the keyboard before the view that holds the field is hidden.
        if (codeField) codeField->detachWithIME();
        setToDefault();
    } else if (name == Buttons::FMP_BUY_BUTTON) {
        popups->openShopPopup(kShopTitle, NodeNames::COIN_SHOP);
    } else if (name == Buttons::FMP_ISLAND_1 || name == Buttons::FMP_ISLAND_2 || name == Buttons::FMP_ISLAND_3) {
        // The branch lets in only the three island names, so a name that is neither the first nor
        // the second must be the third.
        const int island = name == Buttons::FMP_ISLAND_1 ? 1 : name == Buttons::FMP_ISLAND_2 ? 2 : 3;
        // A permitted island would open the match; nothing opens one yet.
        if (!UserController::sharedController()->canPlayIsland(island)) popups->openShopPopup(kShopTitle, NodeNames::COIN_SHOP);
    } else if (name == Buttons::CLOSE_POPUP_BTN) {
        popups->closePopup(true);
        AnalyticsController::sharedController()->gaLogEvent("button", "closeFriendMatchPopup", "", 0);
        AnalyticsController::sharedController()->fbLogEvent("closeFriendMatchPopup", ValueMap());
    }
}
