/*
 * Turns button taps into dice rolls, choices and undo answers, and plays the dice. A tap on the
 * dice either asks the server and starts a spin, which finishDiceSpin ends, or draws a number here
 * and plays it through rollDice. Both ways finish in diceResultStep, which publishes the result
 * once the frames have run, so the match goes on from that event and not from the call. The dice
 * sprite's tag carries the last face between these methods.
 */
#include "Views/BoardPageBase.h"

#include <string>

#include "Core/Globals.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/Player.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Views/BoardViews.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Animation.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

// The closing frames of a spin that is already running, fewer than a whole roll takes in rollDice.
constexpr int kRevealFrames = 12;
constexpr int kRollFrames = 18;

using BoardViews::child;
using BoardViews::childAs;
using BoardViews::colorWord;
using BoardViews::diceFace;
using BoardViews::playSound;
using BoardViews::publish;
using BoardViews::rollAnimation;

}  // namespace

// --- buttons and dice

bool BoardPageBase::onSharedButton(ui::Widget* button) {
    // The button must not be null. Names are matched from exact to loose, and the colour prefixes
    // come last.
    const std::string& name = button->getName();
    if (name == "diceButton") {
        onDiceTapped(button);
    } else if (name == "tooltipInverse") {
        if (looks.sendsChoices) sendGameMessage(GAME_URI::TOKEN_HIDE, ValueMap());
        publish(Events::EVENT_HIDE_TOOL_TIP, Value());
    } else if (Globals::startsWith(name, "num")) {
        if (tooltipToken <= 0) return true;  // no token chosen: a stray number tap does nothing
        const int number = button->getTag();
        const int token = tooltipToken;
        if (looks.sendsChoices) {
            // The keys of the server message are fixed; looks.tokenKey and looks.numberKey concern
            // the choice events only.
            sendGameMessage(GAME_URI::TOKEN_MOVE, ValueMap{{"NM", Value(number)}, {"TK", Value(token)}});
        }
        onNumberSelection(number, token);
    } else if (name == "shareOtherBtn") {
        BoardController::sharedController()->shareInvite("others");
    } else if (name == "shareInviteBtn") {
        BoardController::sharedController()->shareInvite("whatsapp");
    } else {
        for (LudoColor color : ViewUtils::allColors) {
            // Any button whose name starts with a colour word counts as a token, with its tag as
            // the number. A page's own buttons need other names, or have to be handled before this
            // call.
            if (!Globals::startsWith(name, colorWord(color))) continue;
            const int token = button->getTag();
            if (looks.sendsChoices) sendGameMessage(GAME_URI::TOKEN_SELECT, ValueMap{{"TK", Value(token)}});
            onTokenSelected(token, color);
            return true;
        }
        return false;
    }
    return true;
}

void BoardPageBase::onDiceTapped(ui::Widget* button) {
    const LudoColor color = button->getTag();
    ActiveGame* game = BoardController::sharedController()->getActiveGame();
    // A tap can arrive when no match or no active player is left; it is then ignored.
    if (!Color::isSeat(color) || !game || !game->getActivePlayer()) return;
    if (Mode::isLive(game->getCurrGameMode())) {
        sendGameMessage(GAME_URI::DICE_ROLL, ValueMap());
        // Disabled at once, so a second tap cannot ask for another roll while the answer is
        // awaited.
        button->setEnabled(false);
        rollDiceInfinite(color);
    } else {
        // Draws of 5 and 6 both give a six. With an even draw over the seven entries, a six comes
        // up 2 times in 7 and each other face once in 7.
        const int number = kFaceTable[Globals::getUniformRand(0, 6)];
        // Recorded before the animation starts, so the player already has the number when the
        // result event goes out.
        game->getActivePlayer()->updateRolledNumbers(number, false);
        rollDice(color, number);
    }
}

FiniteTimeAction* BoardPageBase::diceResultStep(ui::Button* button, LudoColor color, int number) {
    // Runs as the last action of a sequence on the dice. Stopping the dice's actions earlier drops
    // this step, and with it the event.
    return CallFunc::create([this, button, color, number] {
        // The two looks combine: with sixRollsAgain a six leaves the button tappable, yet it is
        // still dimmed or greyed below.
        if (button && looks.sixRollsAgain && number == DiceNumber::SIX) button->setEnabled(true);
        if (button && looks.greyAfterRoll) {
            button->setColor(Color3B(200, 200, 200));
        } else if (button) {
            setDiceButtonOpacity(button, 100);
        }
        publish(Events::EVENT_PLAYER_DICE_RESULT, Value(ValueMap{{"color", Value(color)}, {"number", Value(number)}}));
    });
}

void BoardPageBase::rollDice(LudoColor color, int number) {
    ui::Button* button = getDiceButton(color);
    if (button) button->setEnabled(false);
    auto* dice = childAs<Sprite>(getPlayerNode(color), "dice");
    // Without a dice sprite there is no sequence, and so no result event either.
    if (!dice) return;
    if (looks.tintDiceOnRoll) dice->setColor(Color3B::WHITE);
    Animation* animation = rollAnimation(color, kRollFrames, number);
    // Remembered so that makeAllDiceToNormal can show the same face again.
    if (looks.rollTagsDice) dice->setTag(number);
    // Runs beside the frames: up to 1.3 and back in 0.95 s altogether. The result waits for the
    // frame animation, not for this one.
    dice->runAction(Sequence::create(ScaleTo::create(0.475f, 1.3f), ScaleTo::create(0.475f, 1.f)));
    dice->runAction(Sequence::create(Animate::create(animation), diceResultStep(button, color, number)));
    if (looks.rollSound) playSound("diceroll.mp3");
}

void BoardPageBase::finishDiceSpin(ui::Button* button, Sprite* dice, LudoColor color, int number) {
    Animation* animation = rollAnimation(color, kRevealFrames, number);
    dice->setTag(number);
    // Has to come before the new actions, which it would otherwise stop as well. It also ends the
    // running spin.
    dice->stopAllActions();
    // The spin can be interrupted at any size, so the dice is brought to 1.0 from wherever it is.
    dice->runAction(ScaleTo::create(0.65f, 1.f));
    dice->runAction(Sequence::create(Animate::create(animation), diceResultStep(button, color, number)));
}

void BoardPageBase::makeAllDiceToNormal() {
    for (LudoColor color : ViewUtils::allColors) {
        auto* dice = childAs<Sprite>(getPlayerNode(color), "dice");
        if (!dice) continue;
        int face = dice->getTag();
        // A tag outside 1 to 6 is no face, for instance on a dice that has not been rolled; face 1
        // is shown then.
        if (face > 6 || face < 1) face = 1;
        // This also cancels a roll in progress together with its result step, so no result is
        // published for it.
        dice->stopAllActions();
        dice->setScale(1.f);
        showFrame(dice, diceFace(color, face));
    }
}

void BoardPageBase::rollDiceInfinite(LudoColor) {}

void BoardPageBase::closeTooltipForRoll() { hideTooltip(false, -1, -1); }

void BoardPageBase::playerDiceRoll(LudoColor color, bool interactive) {
    if (!Color::isSeat(color) && looks.strayRollColourIgnored) return;
    // Exactly one panel becomes active. If strayRollColourIgnored is off, a colour such as 0
    // matches no seat and all four turn inactive.
    for (LudoColor k : ViewUtils::allColors) setPlayerViewState(k, k == color, interactive);
    closeTooltipForRoll();
}

void BoardPageBase::playerDiceRollAgain(LudoColor color, bool enable) {
    Node* panel = getPlayerNode(color);
    if (!panel) return;
    if (auto* dice = childAs<ui::Widget>(panel, "diceButton")) {
        // Unless rollAgainDisables is set, `enable` false leaves the button's enabled state alone;
        // only its opacity is restored.
        if (enable || looks.rollAgainDisables) dice->setEnabled(enable);
        // Takes back the dimming to 100 that diceResultStep applied.
        setDiceButtonOpacity(dice, 255);
    }
    closeTooltipForRoll();
}

void BoardPageBase::setDiceButtonOpacity(Node* button, int opacity) {
    BoardViews::setDiceButtonOpacity(button, opacity);
}

void BoardPageBase::wobbleImage(LudoColor color) {
    BoardViews::wobbleImage(getPlayerNode(color));
}

void BoardPageBase::updateRolledNumber(Player* player) {
    if (!player) return;
    // Each slot that exists takes the next number: a missing slot passes its number on.
    BoardViews::showRolledNumbers(getPlayerNode(player->getPlayerColor()), player, looks.namesWithHearts,
                                  looks.namesHideWithoutStrip);
}

// --- the undo offer

void BoardPageBase::countUndo(const Looks::Count& count) {
    AnalyticsController::sharedController()->count(count.group, 1, count.first, count.second, count.third, "", "");
}

void BoardPageBase::showUndoDiceRoll(LudoColor color, int number, int cost, const std::string& message) {
    if (!undoDiceRollNode || !Color::isSeat(color)) return;
    undoDiceRollNode->setVisible(true);
    Node* view = child(child(undoDiceRollNode, "base"), "view1");
    if (!view) return;
    ViewUtils::findAndSetText(view, "message", message);
    if (auto* no = childAs<ui::Widget>(view, "noBtn")) {
        // Captures copies and no `this`; everything it calls is static or free.
        no->addClickEventListener([counted = looks.undoNo, color, number](Ref*) {
            countUndo(counted);
            playSound("press.mp3");
            sendGameMessage(GAME_URI::UNDO_DICE_ROLL, ValueMap{{"UN", Value(false)}});
            publish(Events::EVENT_UNDO_RESPONSE,
                    Value(ValueMap{{"result", Value(number)}, {"color", Value(color)}, {"undo", Value(false)}}));
        });
    }
    if (auto* yes = childAs<ui::Widget>(view, "yesBtn")) {
        // The handler keeps this offer's colour, number and cost, and checks them against the
        // match as it stands at the tap.
        yes->addClickEventListener([this, color, number, cost](Ref*) {
            // An offer left open after its turn ended must not take gems for an undo that the
            // match no longer applies.
            ActiveGame* game = BoardController::sharedController()->getActiveGame();
            Player* active = game ? game->getActivePlayer() : nullptr;
            // The offer holds while the same colour is active and still rolling or choosing a
            // token.
            const bool stillItsTurn = active && active->getPlayerColor() == color &&
                                      (active->getPlayerState() == PLAYER_DICE_ROLL ||
                                       active->getPlayerState() == PLAYER_TOKEN_SELECTION);
            // Nor may an offer without a price (none configured) give the undo, or gems, away.
            if (!stillItsTurn || cost < 0) {
                hideUndoDiceRoll();
                return;
            }
            User* user = UserController::sharedController()->getCurrentUser();
            // The gems are kept as potions. With a cost of 5, a user with 5 goes ahead and is left
            // with 0; a user with 4 gets the shop, as does a tap with no current user.
            if (user && user->getPotions() >= cost) {
                user->updatePotionCount(-cost, true);
                countUndo(looks.undoYes);
                playSound("chestopen.mp3");
                sendGameMessage(GAME_URI::UNDO_DICE_ROLL, ValueMap{{"UN", Value(true)}});
                publish(Events::EVENT_UNDO_RESPONSE,
                        Value(ValueMap{{"result", Value(number)}, {"color", Value(color)}, {"undo", Value(true)}}));
            } else {
                // Nothing is charged or published, and the offer is not closed here, so it can be
                // tapped again after a purchase.
                countUndo(looks.undoNoGems);
                playSound("press.mp3");
                PopupController::sharedController()->openShopPopup("Not Enough Gems", NodeNames::DIAMOND_SHOP);
            }
        });
        ViewUtils::findAndSetText(yes, "cost", std::to_string(cost));
    }
}

void BoardPageBase::hideUndoDiceRoll() {
    // Only the view goes; the handlers stay on its buttons.
    if (undoDiceRollNode) undoDiceRollNode->setVisible(false);
}
