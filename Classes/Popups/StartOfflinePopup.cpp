/*
 * Collects the number of players and their names for a match on one device and opens the board
 * with them. The names live in a map keyed by seat, which starts with defaults and is updated by
 * the text field events; the match start reads that map and not the fields. The count comes from
 * three check boxes that act as radio buttons, and changing it also decides which name rows can be
 * edited. Starting a match first closes any open keyboard, so that the last edit reaches the map
 * before it is read.
 */
#include "Popups/StartOfflinePopup.h"

#include <string>

#include "Core/Constants.h"
#include "Core/ViewUtils.h"
#include "Match/PageExtra.h"
#include "Network/NetworkController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Shell/SceneController.h"
#include "Shell/StateMachineController.h"
#include "engine/2d/ActionInterval.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

namespace {

// Built once at program start (constant-initialised).
constexpr const char* kStartBtn = "startOfflineBtn";
constexpr const char* kCheck2 = "check2";
constexpr const char* kCheck3 = "check3";
constexpr const char* kCheck4 = "check4";
constexpr const char* kCloseBtn = "closePopupBtn";
constexpr const char* kCountGroup = "playerCountSelection";
constexpr const char* kField = "textfield";
constexpr int kSeats = 4;
constexpr int kSteadyState = 5;
constexpr float kMoveDuration = 0.2f;

std::string defaultName(int seat) {
    return "Player " + std::to_string(seat);
}

// Seats count from 1, so seat 3 is the child "player3".
engine::Node* rowOf(engine::Node* root, int seat) {
    return root ? root->getChildByName("player" + std::to_string(seat)) : nullptr;
}

// Null when the root, the row or the field is missing or the child is not a text field, so callers
// have a single pointer to test.
engine::ui::TextField* fieldOf(engine::Node* root, int seat) {
    engine::Node* row = rowOf(root, seat);
    return row ? dynamic_cast<engine::ui::TextField*>(row->getChildByName(kField)) : nullptr;
}

}  // namespace

// Fills "Player 1" to "Player 4", so a match can start with names nobody has edited.
StartOfflinePopup::StartOfflinePopup() {
    for (int seat = 1; seat <= kSeats; ++seat) names[seat] = defaultName(seat);
}

// The base drops the button callbacks.
StartOfflinePopup::~StartOfflinePopup() = default;

bool StartOfflinePopup::init() {
    return engine::Layer::init();
}

void StartOfflinePopup::initChildren() {
    rootNode = loadSceneRoot("startOfflinePopup.csb");
}

void StartOfflinePopup::show() {
    slideIn(kSlowSlideIn);
}

void StartOfflinePopup::hide() {
    // Goes straight to hideComplete, with no slide-out, although show slides the popup in.
    hideComplete();
}

std::string StartOfflinePopup::getName(int seat) const {
    const auto it = names.find(seat);
    // An unknown seat gives an empty string and, unlike operator[], adds no entry to the map.
    return it == names.end() ? std::string() : it->second;
}

void StartOfflinePopup::setUpButtonsAndInitVar(engine::Node* root) {
    if (!root) return;
    if (engine::Node* group = root->getChildByName(kCountGroup)) {
        check2 = dynamic_cast<engine::ui::CheckBox*>(group->getChildByName(kCheck2));
        check4 = dynamic_cast<engine::ui::CheckBox*>(group->getChildByName(kCheck4));
        check3 = dynamic_cast<engine::ui::CheckBox*>(group->getChildByName(kCheck3));
        // Boxes the scene lacks arrive as null, which initCheckbox accepts.
        initCheckbox(check2, playerCount == 2);
        initCheckbox(check4, playerCount == 4);
        initCheckbox(check3, playerCount == 3);
    }
    ViewUtils::addListenerToButtons(
        root, engine::ValueVector{engine::Value(kStartBtn), engine::Value(kCloseBtn)},
        [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); }, this);
    for (int seat = 1; seat <= kSeats; ++seat) {
        engine::ui::TextField* field = fieldOf(root, seat);
        if (!field) continue;
        // The tag tells onTextFieldEvent whose name is being edited; it is also the key into
        // names.
        field->setTag(seat);
        field->addEventListener([this](engine::Ref* sender, engine::ui::TextField::EventType type) {
            onTextFieldEvent(sender, static_cast<int>(type));
        });
        field->setColor(engine::Color3B::WHITE);
    }
}

void StartOfflinePopup::initialize() {
    // Only the count goes back to two. The names are left alone, so those typed before are still
    // there on the next opening.
    switchPlayerCountSelect(2);
}

// Brings the stored count, the name rows and the boxes into line, so every change of the count
// should go through here.
void StartOfflinePopup::switchPlayerCountSelect(int count) {
    playerCount = count;
    showCountPlayerFields(count);
    const std::pair<engine::ui::CheckBox*, int> boxes[] = {{check2, 2}, {check3, 3}, {check4, 4}};
    for (const auto& [box, number] : boxes) {
        if (!box) continue;
        box->setSelected(number == count);
        // The ticked box cannot be tapped, so it cannot be unticked and one count stays chosen.
        // For 3, check3 is ticked and disabled while check2 and check4 are unticked and enabled.
        box->setEnabled(number != count);
    }
}

void StartOfflinePopup::showCountPlayerFields(int count) {
    if (!rootNode) return;
    for (int seat = 1; seat <= kSeats; ++seat) {
        engine::Node* row = rowOf(rootNode, seat);
        engine::ui::TextField* field = fieldOf(rootNode, seat);
        // A field is found only through its row, so a non-null field also proves that row can be
        // used below.
        if (!field) continue;
        // With a count of 2, seats 1 and 2 are editable at full opacity, and seats 3 and 4 are
        // locked and dimmed. Their names stay in the map and come back into use if the count
        // rises.
        const bool seated = seat <= count;
        field->setEnabled(seated);
        row->setOpacity(seated ? 255 : kDimmedOpacity);
    }
}

void StartOfflinePopup::initCheckbox(engine::ui::CheckBox* box, bool ticked) {
    if (!box) return;
    box->addEventListener([this](engine::Ref* sender, engine::ui::CheckBox::EventType type) {
        selectedEvent(sender, static_cast<int>(type));
    });
    box->setSelected(ticked);
}

void StartOfflinePopup::selectedEvent(engine::Ref* sender, int type) {
    auto* box = dynamic_cast<engine::ui::CheckBox*>(sender);
    // Only ticking matters: the other boxes are unticked by switchPlayerCountSelect, not by the
    // player.
    if (!box || type != static_cast<int>(engine::ui::CheckBox::EventType::SELECTED)) return;
    const std::string& name = box->getName();
    if (name == kCheck2) switchPlayerCountSelect(2);
    else if (name == kCheck3) switchPlayerCountSelect(3);
    else if (name == kCheck4) switchPlayerCountSelect(4);
}

void StartOfflinePopup::onTextFieldEvent(engine::Ref* sender, int type) {
    auto* field = dynamic_cast<engine::ui::TextField*>(sender);
    if (!field) return;
    const int seat = field->getTag();
    std::string text = field->getString();
    using Type = engine::ui::TextField::EventType;
    if (type == static_cast<int>(Type::ATTACH_WITH_IME)) {
        togglePopupPosition(true);
    } else if (type == static_cast<int>(Type::DETACH_WITH_IME)) {
        // Clearing the field of seat 3 and closing the keyboard puts "Player 3" back, both on
        // screen and in the map. A name made of spaces is not empty and is kept.
        if (text.empty()) {
            text = defaultName(seat);
            field->setString(text);
        }
        togglePopupPosition(false);
    }
    // Runs for every event type, so the map follows the typing. It may hold an empty name while
    // the keyboard is open, until the closing event fills in the default.
    names[seat] = text;
}

void StartOfflinePopup::togglePopupPosition(bool up) {
    // Going from one field to another can ask for down and up in quick succession; without the
    // stop, two moves would pull at the position at once.
    stopActionByTag(kMoveTag);
    // The target is absolute, so repeated calls do not add up, and moving down ends at the origin
    // wherever the popup was.
    engine::Action* move = engine::MoveTo::create(kMoveDuration, engine::Vec2(0.f, up ? kRaise : 0.f));
    if (!move) return;
    move->setTag(kMoveTag);
    runAction(move);
}

void StartOfflinePopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == kCloseBtn) PopupController::sharedController()->closePopup(true);
    else if (name == kStartBtn) startMatch();
}

void StartOfflinePopup::startMatch() {
    // A field still holding the keyboard commits its text first, so the empty-name rule of the
    // keyboard's closing applies to it too.
    for (int seat = 1; seat <= kSeats; ++seat) {
        engine::ui::TextField* field = fieldOf(rootNode, seat);
        if (field && field->isAttachedWithIME()) field->detachWithIME();
    }
    // Read once after the keyboard is closed; the analytics call after closePopup uses this copy
    // and not the member.
    const int count = playerCount;
    engine::ValueMap seats;
    for (int seat = 1; seat <= count; ++seat) {
        // Keys are seat numbers as text: a count of 2 gives "1" and "2" only, whatever names the
        // locked seats hold.
        seats[std::to_string(seat)] = engine::Value(engine::ValueMap{
            {"PT", engine::Value(0)}, {"NM", engine::Value(getName(seat))}, {"LV", engine::Value(1)}});
    }
    PageExtra extra;
    extra.players = count;
    extra.battleMode = Mode::PASS_AND_PLAY;
    extra.variation = Variant::CLASSIC;
    extra.amount = 0;
    extra.text = "";
    // The seat table travels to the board page in the extras, under "players".
    extra.extras = engine::ValueMap{{"players", engine::Value(seats)}};
    extra.roomType = Room::NONE;

    PopupController::sharedController()->closePopup(true);
    AnalyticsController::sharedController()->count(StatCounter::Game, count, "offlineStart", "", "", "", "");
    // Before the lobby (from the login screen) no connection is wanted for a local match.
    if (StateMachineController::sharedController()->getCurrentState() != kSteadyState) NetworkController::reset();
    SceneController::sharedController()->moveToScene(PageNames::PAGE_BOARD, extra, false);
}
