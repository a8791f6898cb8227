/*
 * Runs a popup with two views, one that creates a private table and one that joins a table by its
 * code. initialize() resets the choices and picks the view; the checkbox and text field events
 * then keep the state that a button tap sends. createPending and joinPending hold back a second
 * request and also tell onTableFindResult() which request an answer belongs to. A create moves to
 * the board page as soon as the request is sent, while a join stays here until the server accepts
 * the code.
 */
#include "Popups/PrivateTablePopup.h"

#include <string>

#include "Core/Constants.h"
#include "Core/ViewUtils.h"
#include "Match/BoardController.h"
#include "Match/PageExtra.h"
#include "Network/IPacket.h"
#include "Network/NetworkController.h"
#include "Popups/CodeField.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Sprite.h"
#include "engine/base/UIThread.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

namespace {

// Built once at program start (constant-initialised).
constexpr const char* kCreateLayer = "createLayer";
// The join view and the code field in it carry the same node name, so the parent decides which one
// is found: the root gives the view, the view gives the field.
constexpr const char* kJoinLayer = "enterCode";
constexpr const char* kCodeField = "enterCode";
constexpr const char* kCreateBtn = "createBtn";
constexpr const char* kJoinBtn = "joinPrivateBtn";
constexpr const char* kCheck2 = "check2";
constexpr const char* kCheck3 = "check3";
constexpr const char* kCheck4 = "check4";
constexpr const char* kRuleBox = "checkRule1";
constexpr const char* kVariationGroup = "variation";
constexpr const char* kFastBox = "checkfastludo";
constexpr const char* kSpinner = "spinnerSmall";

// Tint of the join button while an answer is awaited; releaseJoinButton() sets white again to take
// it off.
const engine::Color3B kGrey(166, 166, 166);

// Passes a null parent through as null, so a lookup can be nested in another without a test in
// between.
engine::Node* childOf(engine::Node* parent, const char* name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

// An integer of the map under the key; 0 when absent.
int intOf(const engine::ValueMap& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? 0 : it->second.asInt();
}

}  // namespace

// The base drops the button callbacks.
PrivateTablePopup::~PrivateTablePopup() = default;

bool PrivateTablePopup::init() {
    return engine::Layer::init();
}

// loadSceneRoot() calls setUpButtonsAndInitVar() before it returns, so the node pointers are ready
// afterwards. If the scene does not load, that call never comes and the pointers stay unset.
void PrivateTablePopup::initChildren() {
    loadSceneRoot("createPrivatePopup.csb");
}

void PrivateTablePopup::show() {
    slideIn(kSlowSlideIn);
}

void PrivateTablePopup::hide() {
    slideOut();
}

// A node that is missing or of another type leaves its pointer null, and the methods below test
// each pointer before use, so the rest of the popup keeps working without that control.
void PrivateTablePopup::setUpButtonsAndInitVar(engine::Node* root) {
    if (!root) return;
    headerText = dynamic_cast<engine::ui::Text*>(root->getChildByName("popupHeader"));
    createLayer = root->getChildByName(kCreateLayer);
    joinLayer = root->getChildByName(kJoinLayer);
    // Shared by the create, join and close buttons. It captures this, so the buttons are
    // registered with this as owner, and the base destructor removes them before the pointer goes
    // stale.
    auto onClick = [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };

    if (createLayer) {
        ViewUtils::addListenerToButtons(createLayer, engine::ValueVector{engine::Value(kCreateBtn)}, onClick, this);
        engine::Node* counts = createLayer->getChildByName("playerCount");
        check2 = dynamic_cast<engine::ui::CheckBox*>(childOf(counts, kCheck2));
        check4 = dynamic_cast<engine::ui::CheckBox*>(childOf(counts, kCheck4));
        check3 = dynamic_cast<engine::ui::CheckBox*>(childOf(counts, kCheck3));
        ruleBox = dynamic_cast<engine::ui::CheckBox*>(childOf(createLayer->getChildByName("openWithOne"), kRuleBox));
        fastBox = dynamic_cast<engine::ui::CheckBox*>(childOf(createLayer->getChildByName(kVariationGroup), kFastBox));
        initCheckbox(check2, playerCount == 2);
        initCheckbox(check4, playerCount == 4);
        initCheckbox(check3, playerCount == 3);
        initCheckbox(ruleBox, startRule);
        initCheckbox(fastBox, variation == 1);
    }
    if (joinLayer) {
        ViewUtils::addListenerToButtons(joinLayer, engine::ValueVector{engine::Value(kJoinBtn)}, onClick, this);
        codeField = dynamic_cast<engine::ui::TextField*>(joinLayer->getChildByName(kCodeField));
        errorText = dynamic_cast<engine::ui::Text*>(joinLayer->getChildByName("error"));
        if (codeField) {
            codeField->addEventListener([this](engine::Ref* field, engine::ui::TextField::EventType type) {
                onTextFieldEvent(field, static_cast<int>(type));
            });
            codeField->setColor(engine::Color3B::WHITE);
        }
        if (errorText) errorText->setVisible(false);
    }
    if (auto* close = dynamic_cast<engine::ui::Widget*>(root->getChildByName(Buttons::CLOSE_POPUP_BTN))) {
        ViewUtils::getInstance()->addButtonListener(close, onClick, this);
    }
    // The height of this node is how far the popup rises for the keyboard: a height of 180 moves
    // it to (0, 180).
    if (engine::Node* swallow = root->getChildByName("swallowButton")) raiseDistance = swallow->getContentSize().height;
}

// The popup is cached between openings, so what the last opening left behind has to be cleared
// here. The callers that fill in a code must do so after this call, since it empties the field.
void PrivateTablePopup::initialize(const std::string& mode) {
    playerCount = 2;
    startRule = false;
    variation = 0;
    // Whatever the view: a create left pending would take a later join's answer, and a join
    // left pending a room's answer.
    createPending = false;
    joinPending = false;
    setToDefault(mode == kCreateMode);
}

void PrivateTablePopup::setToDefault(bool createView) {
    // If the popup is still on screen, no new slide-in follows, so a popup raised for the keyboard
    // has to be lowered here.
    togglePopupPosition(false);
    if (joinLayer) joinLayer->setVisible(!createView);
    if (createLayer) createLayer->setVisible(createView);
    if (codeField) codeField->setString("");
    if (createView) {
        // Sets the boxes as well as playerCount, which keeps the ticks in step with what a create
        // would send.
        switchPlayerCountSelect(2);
        if (headerText) headerText->setString("Create Private Table");
        if (fastBox) fastBox->setSelected(false);
        if (ruleBox) ruleBox->setSelected(false);
        createPending = false;
    } else {
        if (headerText) headerText->setString("Join Private Table");
        if (errorText) {
            errorText->setString("");
            errorText->setVisible(false);
        }
        joinPending = false;
        // The last opening may have been closed while its join was unanswered, leaving the button
        // grey, disabled and with a spinner.
        releaseJoinButton();
    }
}

// Makes the three boxes act as one choice. The ticked box is disabled so that a tap cannot untick
// it and leave no count chosen: for 3, check3 is ticked and disabled while check2 and check4 are
// unticked and can be tapped.
void PrivateTablePopup::switchPlayerCountSelect(int count) {
    playerCount = count;
    const std::pair<engine::ui::CheckBox*, int> boxes[] = {{check2, 2}, {check3, 3}, {check4, 4}};
    for (const auto& [box, number] : boxes) {
        if (!box) continue;
        box->setSelected(number == count);
        box->setEnabled(number != count);
    }
}

// Called once for each box when the scene is set up. The event type travels as an int and is
// compared with the enum again in selectedEvent().
void PrivateTablePopup::initCheckbox(engine::ui::CheckBox* box, bool ticked) {
    if (!box) return;
    box->addEventListener([this](engine::Ref* sender, engine::ui::CheckBox::EventType type) {
        selectedEvent(sender, static_cast<int>(type));
    });
    box->setSelected(ticked);
}

// The node name tells which box was tapped. The count boxes react only to being ticked, whereas
// the rule and fast boxes are free switches that follow both directions.
void PrivateTablePopup::selectedEvent(engine::Ref* sender, int type) {
    auto* box = dynamic_cast<engine::ui::CheckBox*>(sender);
    if (!box) return;
    const std::string& name = box->getName();
    const bool ticked = type == static_cast<int>(engine::ui::CheckBox::EventType::SELECTED);
    if (name == kCheck2) {
        if (ticked) switchPlayerCountSelect(2);
    } else if (name == kCheck3) {
        if (ticked) switchPlayerCountSelect(3);
    } else if (name == kCheck4) {
        if (ticked) switchPlayerCountSelect(4);
    } else if (name == kRuleBox) {
        startRule = ticked;
    } else if (name == kFastBox) {
        variation = ticked ? 1 : 0;
    }
}

// Both directions use the same tag for the move.
void PrivateTablePopup::togglePopupPosition(bool up) {
    CodeField::slideTo(this, engine::Vec2(0.f, up ? raiseDistance : 0.f), kMoveTag);
}

void PrivateTablePopup::onTextFieldEvent(engine::Ref* sender, int type) {
    auto* field = dynamic_cast<engine::ui::TextField*>(sender);
    if (!field) return;
    using Type = engine::ui::TextField::EventType;
    if (type == static_cast<int>(Type::ATTACH_WITH_IME)) {
        togglePopupPosition(true);
    } else if (type == static_cast<int>(Type::DETACH_WITH_IME)) {
        togglePopupPosition(false);
    } else if (type == static_cast<int>(Type::INSERT_TEXT) || type == static_cast<int>(Type::DELETE_BACKWARD)) {
        // The first edit after a refusal hides the message; its text stays in the node until it is
        // next set.
        if (errorText && !errorText->getString().empty()) errorText->setVisible(false);
        // The whole text is converted after each insertion or deletion, not just the last
        // character, so pasted text is covered too.
        field->setString(CodeField::upperAscii(field->getString()));
    }
}

// Works by button name and ignores the event argument. A tap on join while a join is pending
// matches no branch and does nothing.
void PrivateTablePopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == kCreateBtn) {
        requestCreateTable();
    } else if (name == Buttons::CLOSE_POPUP_BTN) {
        // Closes every open level, not just this popup's.
        PopupController::sharedController()->closePopup(true);
    } else if (name == kJoinBtn && !joinPending) {
        // An empty code is refused here without a request, and joinPending stays false, so the
        // player can type a code and tap again.
        const std::string code = codeField ? codeField->getString() : std::string();
        if (code.empty()) {
            if (errorText) {
                errorText->setString("Code cannot be empty");
                errorText->setVisible(true);
            }
            return;
        }
        join(code);
    }
}

// The flag stays set until the answer arrives or the popup is initialized again; until then
// further taps send nothing.
void PrivateTablePopup::requestCreateTable() {
    if (createPending) return;
    createPending = true;
    // With 3 players, the rule box ticked and the fast box clear, this gives PP 3, ST 1, GT 0; CS
    // is 0 for every table made here.
    const engine::ValueMap config{{"PP", engine::Value(playerCount)},
                                  {"ST", engine::Value(startRule ? 1 : 0)},
                                  {"GT", engine::Value(variation)},
                                  {"CS", engine::Value(0)}};
    const engine::ValueMap payload{
        {"PI", engine::Value(UserController::sharedController()->getCurrentUser()->getValueMapInfo())},
        {"CF", engine::Value(config)}};
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, GAME_URI::ROOM_CREATE, payload);

    // The board page gets the same player count and variation as the request, because it opens
    // before the server has answered.
    PageExtra extra;
    extra.players = playerCount;
    extra.battleMode = Mode::PRIVATE_TABLE;
    extra.variation = variation;
    extra.amount = 0;
    extra.text = "";
    extra.extras = engine::ValueMap{{"text", engine::Value("Creating table...")}, {"type", engine::Value("CREATE")}};
    extra.roomType = Room::NONE;
    const int players = playerCount;
    SceneController::sharedController()->moveToScene(PageNames::PAGE_BOARD, extra, true);
    PopupController::sharedController()->closePopup(true);
    AnalyticsController::sharedController()->count(StatCounter::Game, players, "private_table", "create", "", "", "");
}

// Call only when no join is pending: requestJoinTable() would drop the second request, but the
// attempt would still be counted.
void PrivateTablePopup::join(const std::string& code) {
    AnalyticsController::sharedController()->count(StatCounter::Game, 1, "private_table_join", code, "", "", "");
    requestJoinTable(code);
    engine::ui::Widget* button = joinButton();
    // The request is already out at this point; without a button only the waiting display is
    // skipped.
    if (!button) return;
    button->setEnabled(false);
    button->setColor(kGrey);
    if (engine::Sprite* spinner = ViewUtils::getActivitySpinner()) {
        spinner->setScale(0.6f);
        const engine::Size size = button->getContentSize();
        // Half the button's size puts the spinner in its middle: a 120 x 40 button gives (60, 20).
        spinner->setPosition(size.width / 2.f, size.height / 2.f);
        button->addChild(spinner);
        ViewUtils::startSpinnerWithSpinNode(button);
    }
}

void PrivateTablePopup::requestJoinTable(const std::string& code) {
    if (joinPending) return;
    // Set before the send, so that the answer is recognised whenever it comes.
    joinPending = true;
    const engine::ValueMap payload{
        {"PI", engine::Value(UserController::sharedController()->getCurrentUser()->getValueMapInfo())},
        {"RI", engine::Value(code)}};
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, GAME_URI::ROOM_JOIN, payload);
}

// Returns true when the answer was used here and false, with the packet untouched, when neither
// request is pending. A pending create is tested first, so it takes the answer even if a join is
// pending too.
bool PrivateTablePopup::onTableFindResult(IPacket* packet) {
    if (createPending) return onTableCreateResult(packet);
    if (!joinPending) return false;

    // Cleared for a refusal as well as a success; otherwise the join button would ignore the next
    // attempt.
    joinPending = false;
    releaseJoinButton();
    const engine::Value& error = packet ? packet->getPayload("ER") : engine::Value::Null;
    AnalyticsController* analytics = AnalyticsController::sharedController();
    if (!error.isNull()) {
        // Presence decides, not content: an empty text is still a refusal.
        if (errorText) {
            // On a refusal the popup stays open with the server's text, and the button is already
            // released for another code.
            errorText->setString(error.asString());
            errorText->setVisible(true);
        }
        analytics->count(StatCounter::Game, 1, "private_table", "error", "", "", "");
        return true;
    }
    analytics->count(StatCounter::Game, 1, "private_table", "success", "", "", "");

    PageExtra extra;
    extra.battleMode = Mode::PRIVATE_TABLE;
    extra.amount = 0;
    extra.text = "";
    extra.extras = engine::ValueMap{{"text", engine::Value("Finding table...")}, {"type", engine::Value("JOIN")}};
    const engine::Value& config = packet ? packet->getPayload("CF") : engine::Value::Null;
    // A "CF" that is not a map counts as absent.
    if (config.getType() == engine::Value::Type::MAP) {
        // A key missing from the map reads as 0: PP 4 and GT 1 without RT give 4 players,
        // variation 1 and room type 0. Without a map, these three fields keep the defaults of
        // PageExtra.
        const engine::ValueMap& cf = config.asValueMap();
        extra.players = intOf(cf, "PP");
        extra.variation = intOf(cf, "GT");
        extra.roomType = intOf(cf, "RT");
    }
    if (codeField) codeField->detachWithIME();
    PopupController::sharedController()->closePopup(true);
    SceneController::sharedController()->moveToScene(PageNames::PAGE_BOARD, extra, true);
    // The board page must be set up first; the queued call keeps the answer alive until then.
    engine::RefPtr<IPacket> held(packet);
    engine::runOnUIThread([held] { BoardController::sharedController()->onPacketReceive(held.get()); });
    return true;
}

// Hands the answer straight to the board, without queuing, because requestCreateTable() has
// already moved to the board page. "ER" is not looked at here, so a refusal goes to the board too.
bool PrivateTablePopup::onTableCreateResult(IPacket* packet) {
    createPending = false;
    BoardController::sharedController()->onPacketReceive(packet);
    return true;
}

// Only fills the field; the player still has to tap join. An empty code leaves the current text
// alone.
void PrivateTablePopup::autoOpenEnterCode(const std::string& code) {
    if (!code.empty() && codeField) codeField->setString(code);
}

// Switches the view and empties the field, but unlike setToDefault(false) leaves the header, the
// error text and the pending flags as they are.
void PrivateTablePopup::openEnterCode() {
    if (createLayer) createLayer->setVisible(false);
    if (joinLayer) joinLayer->setVisible(true);
    if (codeField) codeField->setString("");
}

void PrivateTablePopup::openCheckingFriendConnection(const std::string&, bool, const std::string&) {
    if (createLayer) createLayer->setVisible(false);
}

// Looked up on each call; null when the join view or the button is missing.
engine::ui::Widget* PrivateTablePopup::joinButton() const {
    return dynamic_cast<engine::ui::Widget*>(childOf(joinLayer, kJoinBtn));
}

// Undoes what join() did to the button. It may also be called on an idle button, as happens
// whenever the join view is reset.
void PrivateTablePopup::releaseJoinButton() {
    engine::ui::Widget* button = joinButton();
    if (!button) return;
    button->setEnabled(true);
    button->setColor(engine::Color3B::WHITE);
    // The spinner is found by name among the button's children, so this depends on join() having
    // added it to the button itself.
    if (engine::Node* spinner = button->getChildByName(kSpinner)) spinner->removeFromParent();
}
