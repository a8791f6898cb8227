/*
 * Runs the tokens on the board: highlighting choices, the number tooltip, walking, stacking,
 * captures and the full redraw. The shared state is pieceBoxes, which maps a token's name to the
 * field it stands on and from which stacks and captures are worked out. A move starts in
 * movePiece; on arrival it updates pieceBoxes, restacks the fields left and reached, and lets
 * checkConflict look for a capture. The outcome leaves as one published event, a kill or a
 * finished movement. Choices made by tapping a token or a number are published as events too.
 */
#include "Views/BoardPageBase.h"

#include <string>
#include <vector>

#include "Core/ViewUtils.h"
#include "Match/BoardHelper.h"
#include "Match/Piece.h"
#include "Match/Player.h"
#include "Views/BoardViews.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Director.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

constexpr int kGoalCounterShown = 1;

using BoardViews::backOut;
using BoardViews::child;
using BoardViews::childAs;
using BoardViews::colorWord;
using BoardViews::diceFace;
using BoardViews::publish;

bool listed(const ValueVector& values, int number) {
    for (const Value& v : values) {
        if (v == Value(number)) return true;
    }
    return false;
}

}  // namespace

// --- tokens

void BoardPageBase::togglePieces(LudoColor color, const ValueVector& tokens, bool interactive) {
    // All four tokens are visited, not just the listed ones, so a token missing from the list is
    // switched off. An empty list therefore clears the whole seat.
    Node* board = getBoardNode();
    if (!board || !Color::isSeat(color)) return;
    for (int i = 1; i <= 4; ++i) {
        if (auto* token = childAs<ui::Widget>(board, ViewUtils::getPieceName(color, i))) {
            enablePiece(token, color, listed(tokens, i), interactive);
        }
    }
}

Sprite* BoardPageBase::arrowOf(ui::Widget* token) const {
    // The token's tag is its number from 1 to 4, and it picks the arrow: tag 3 uses slot 2. Other
    // tags and a null token give no arrow.
    const int tag = token ? token->getTag() : 0;
    return (tag >= 1 && tag <= 4) ? pieceArrows[tag - 1].get() : nullptr;
}

void BoardPageBase::markPiece(ui::Widget* token, LudoColor color, bool withArrow, bool restartPulse) {
    if (Node* ring = child(token, "circle")) {
        if (restartPulse) ring->stopAllActions();
        // One pulse takes a second, half to the seat's highlight colour and half back to white,
        // and repeats until unmarkPiece stops it.
        ring->runAction(RepeatForever::create(Sequence::create(
            TintTo::create(0.5f, ViewUtils::getPieceHighlightColor(color)), TintTo::create(0.5f, Color3B::WHITE))));
    }
    Sprite* arrow = withArrow ? arrowOf(token) : nullptr;
    if (!arrow) return;
    // The page holds the arrow, so it survives leaving its last token.
    arrow->removeFromParent();
    arrow->setPosition(10.f, 25.f);
    token->addChild(arrow, looks.arrowZ);
    // The two moves cancel out, up 2.5 and down 2.5, so the arrow bobs in place and does not drift
    // however long it runs.
    arrow->runAction(RepeatForever::create(Sequence::create(backOut(MoveBy::create(0.3f, Vec2(0.f, 2.5f))),
                                                            backOut(MoveBy::create(0.3f, Vec2(0.f, -2.5f))))));
}

void BoardPageBase::unmarkPiece(ui::Widget* token, LudoColor color) {
    if (Node* ring = child(token, "circle")) {
        ring->stopAllActions();
        // Stopping can catch the tint halfway to white, so the resting colour is set again by
        // hand.
        ring->setColor(ViewUtils::getPieceHighlightColor(color));
    }
    if (Sprite* arrow = arrowOf(token)) arrow->removeFromParent();
}

void BoardPageBase::enablePiece(ui::Widget* button, LudoColor color, bool enable, bool interactive) {
    if (!button || !Color::isSeat(color)) return;
    if (enable) {
        // An enabled token that is not interactive still gets its pulsing ring, but takes no taps
        // and shows no arrow.
        button->setEnabled(interactive);
        markPiece(button, color, interactive, false);
        return;
    }
    button->setEnabled(false);
    unmarkPiece(button, color);
}

// With no token listed, each one goes through the disabling branch, where the interactive flag is
// not looked at.
void BoardPageBase::unhighlightPieces(LudoColor color) { togglePieces(color, ValueVector(), true); }

void BoardPageBase::toggleAllPieces(bool visible, int players) {
    Node* board = getBoardNode();
    if (!board) return;
    // Two players sit at red and yellow, and three leave out blue. Any other count but four leaves
    // the list empty, so the call changes nothing.
    std::vector<LudoColor> seated;
    if (players == 4) seated = {Color::BLUE, Color::GREEN, Color::RED, Color::YELLOW};
    else if (players == 2) seated = {Color::RED, Color::YELLOW};
    else if (players == 3) seated = {Color::GREEN, Color::RED, Color::YELLOW};
    for (LudoColor color : seated) {
        for (int n = 1; n <= 4; ++n) {
            if (Node* token = child(board, ViewUtils::getPieceName(color, n))) token->setVisible(visible);
        }
    }
}

void BoardPageBase::hideTooltip(bool publishChoice, int number, int token) {
    // The number and token arguments count just when the choice is published; calls that merely
    // hide the tooltip can pass anything.
    if (!tooltipNode || !tooltipInverseButton) return;
    tooltipNode->setVisible(false);
    tooltipInverseButton->setEnabled(false);
    if (publishChoice) {
        // The tooltip's tag holds the seat colour that showToolTip stored there. It has to be read
        // before the reset to -1 at the end of this method, or the event would carry -1 as its
        // colour.
        publish(Events::EVENT_PLAYER_NUM_SELECTED,
                Value(ValueMap{{looks.numberKey, Value(number)},
                               {looks.tokenKey, Value(token)},
                               {"color", Value(tooltipNode->getTag())}}));
    }
    if (looks.hideDisablesNumbers) {
        Node* base = child(tooltipNode, "base");
        for (int i = 1; i <= 6; ++i) {
            if (auto* button = childAs<ui::Widget>(base, "num" + std::to_string(i) + looks.numberSuffix)) {
                button->setEnabled(false);
            }
        }
    }
    tooltipNode->setTag(-1);
    tooltipToken = -1;
}

void BoardPageBase::hideNumberSelectionTooltip() { hideTooltip(false, 0, 0); }

void BoardPageBase::highlightPieces(LudoColor color, const ValueVector& tokens, bool interactive) {
    if (!Color::isSeat(color)) return;
    // The full reset also clears the tooltip's tag and tooltipToken. The other branch just hides
    // the tooltip and leaves both as they were.
    if (looks.choiceResetsTooltip) {
        hideTooltip(false, -1, -1);
    } else {
        if (tooltipNode) tooltipNode->setVisible(false);
        if (tooltipInverseButton) tooltipInverseButton->setEnabled(false);
    }
    turnPointer(color, true);
    togglePieces(color, tokens, interactive);
}

void BoardPageBase::onTokenSelected(int token, LudoColor color) {
    if (!Color::isSeat(color)) return;
    // The tokens are switched off before the event goes out, so a listener already finds the
    // highlights gone and a further tap meets disabled buttons.
    unhighlightPieces(color);
    ValueMap choice{{looks.tokenKey, Value(token)}};
    if (looks.tokenChoiceHasColour) choice["color"] = Value(color);
    publish(Events::EVENT_PLAYER_TOKEN_SELECTED, Value(choice));
}

void BoardPageBase::onNumberSelection(int number, int token) { hideTooltip(true, number, token); }

void BoardPageBase::showToolTip(LudoColor color, const ValueVector& numbers, int token, bool interactive) {
    if (!tooltipNode || !Color::isSeat(color)) return;
    tooltipToken = token;
    // The colour travels in the tag until hideTooltip publishes the choice.
    tooltipNode->setTag(color);
    if (Node* base = child(tooltipNode, "base")) {
        for (int i = 1; i <= 6; ++i) {
            // The face is a sprite or a button of pictures; the tap may be taken by a button of
            // its own drawn above it.
            Node* face = child(base, "num" + std::to_string(i));
            auto* button = childAs<ui::Widget>(base, "num" + std::to_string(i) + looks.numberSuffix);
            if (!face || !button) continue;
            showFrame(face, diceFace(color, i));
            // Numbers that were not offered stay visible but grey and dimmed, and their buttons
            // are off. With interactive false the offered ones look normal yet take no taps
            // either.
            if (listed(numbers, i)) {
                button->setEnabled(interactive);
                face->setColor(Color3B::WHITE);
                face->setOpacity(255);
            } else {
                button->setEnabled(false);
                face->setColor(Color3B::GRAY);
                face->setOpacity(155);
            }
        }
    }
    Node* board = getBoardNode();
    Node* piece = child(board, ViewUtils::getPieceName(color, token));
    if (!board || !piece || !rootNode) return;
    // The token's position is in board coordinates and the tooltip is placed in those of rootNode,
    // so it goes through world space. The extra 10 lifts the tooltip above the token.
    const Vec2 world = board->convertToWorldSpace(piece->getPosition());
    Vec2 target = rootNode->convertToNodeSpace(world) + Vec2(0.f, 10.f);
    const float width = Director::getInstance()->getVisibleSize().width;
    const float half = looks.tooltipHalfWidth;
    // Near an edge the tooltip is pulled in and its mark shifted as much, so it still points
    // at the token.
    float shift = 0.f;
    // With a width of 400 and a half width of 60, a token at 370 gives a shift of 30: the tooltip
    // moves 30 left and its mark 30 right. A token at 20 gives -40, which moves them the other
    // way. Between 60 and 340 the shift stays 0.
    if (world.x > width - half) {
        shift = world.x - (width - half);
    } else if (world.x < half) {
        shift = world.x - half;
    }
    target.x -= shift;
    if (Node* marker = child(tooltipNode, "marke")) marker->setPosition(shift, marker->getPositionY());
    tooltipNode->setPosition(target);
    tooltipNode->setVisible(true);
    if (tooltipInverseButton) tooltipInverseButton->setEnabled(interactive);
}

void BoardPageBase::playEmitterAnimation() {
    BoardViews::playFireworks(emitter.get());
}

void BoardPageBase::updatePiecesInGoal(LudoColor color, int count, Node* node) {
    if (!Color::isSeat(color)) return;
    // Without a node of its own to search, the lookup starts at rootNode.
    Node* triangles = child(node ? node : rootNode, "homeTriangles");
    const std::string name = colorWord(color) + "GoalReach";
    Node* counter = child(triangles, name);
    if (!counter) return;
    ViewUtils::findAndSetText(triangles, name, std::to_string(count));
    // A count of 0 hides the counter; it appears with the first token.
    counter->setVisible(count >= kGoalCounterShown);
}

void BoardPageBase::updateZIndexOfFields() {
    const int visibleHeight = static_cast<int>(Director::getInstance()->getVisibleSize().height);
    for (auto& [field, view] : fieldViews) {
        Node* box = view->getNode();
        const float worldY = box->convertToWorldSpace(box->getPosition()).y;
        // The tag serves as a drawing order: with a height of 800, a y of 300 gives 500 and a y of
        // 100 gives 700, so lower fields are drawn in front. Tokens copy the tag when they walk or
        // are placed, so a new value reaches them no sooner than that.
        box->setTag(static_cast<int>(static_cast<float>(visibleHeight) - worldY));
    }
}

// --- token movement and stacking

void BoardPageBase::movePiece(LudoColor color, const ValueVector& fields, int token, bool fast) {
    Node* board = getBoardNode();
    if (!board || !Color::isSeat(color)) return;
    // With emptyWalkReports set, an empty path goes on with destination 0 and the arrival step
    // still runs, so an event follows.
    if (fields.empty() && !looks.emptyWalkReports) return;
    Node* piece = child(board, ViewUtils::getPieceName(color, token));
    if (!piece) return;
    const float step = fast ? 0.15f : 0.3f;
    const int destination = fields.empty() ? 0 : fields.back().asInt();
    const std::string name = piece->getName();
    // Runs as the last action of the walk, so stopping the token's actions midway also cancels the
    // bookkeeping and the event.
    FiniteTimeAction* arrived = CallFunc::create([this, name, piece, destination, token, color] {
        piece->setScale(1.f);
        auto entry = pieceBoxes.find(name);
        // A token without an entry, such as one coming out of its home, has no field to restack,
        // which -1 expresses.
        const int from = entry == pieceBoxes.end() ? -1 : entry->second;
        // The new field is recorded before the restack, so the token counts among the occupants of
        // its destination and has already left the old field.
        pieceBoxes[name] = destination;
        const ValueVector names = checkBoxOccupancy(from, destination);
        const ValueMap payload{{"final", Value(destination)}, {"index", Value(token)}, {"color", Value(color)}};
        // checkConflict publishes the kill event itself, with this payload included. The plain
        // movement event is sent just when there was no kill, so an arrival reports one of the
        // two.
        if (!checkConflict(names, color, destination, payload)) {
            publish(Events::EVENT_TOKEN_MOVEMENT_DONE, Value(payload));
        }
    });
    BoardViews::walkPiece(piece, fieldViews, fields, step, arrived);
}

ValueVector BoardPageBase::checkBoxOccupancy(int fieldA, int fieldB) {
    // The returned names are the occupants of fieldB; those of fieldA are restacked but not
    // returned.
    return BoardViews::restackFields(pieceBoxes, fieldA, fieldB,
                                     [this](const ValueVector& names, int field) { checkPieceResize(names, field); });
}

void BoardPageBase::checkPieceResize(const ValueVector& names, int field) {
    auto view = fieldViews.find(field);
    Node* box = view == fieldViews.end() ? nullptr : view->second->getNode();
    // Stacks spread along x unless they follow the rotation, the field has a view and the board is
    // turned to a colour other than red or yellow. In that one case they spread along y.
    const bool alongX = !looks.stacksFollowRotation || !box || boardRotation == Color::RED ||
                        boardRotation == Color::YELLOW;
    BoardViews::stackPieces(getBoardNode(), names, box, alongX, kSelectionActionTag);
}

bool BoardPageBase::checkConflict(const ValueVector& occupants, LudoColor mover, int field, const ValueMap& payload) {
    // Globes, stars and the goal allow no capture, whoever stands there.
    if (BoardHelper::isOnGlobe(field) || BoardHelper::isOnStar(field) || BoardHelper::isOnGoal(field)) return false;
    if (occupants.size() < 2) return false;
    // Colour -> the first of its tokens here; a second token of that colour makes a block.
    std::map<LudoColor, std::string> candidates;
    std::vector<LudoColor> blocked;
    std::vector<LudoColor> order;
    for (const Value& occupant : occupants) {
        const std::string name = occupant.asString();
        const LudoColor color = ViewUtils::getGuesColorByName(name);
        // The mover's own tokens neither block nor get captured.
        if (color == mover || !Color::isSeat(color)) continue;
        if (candidates.count(color)) {
            blocked.push_back(color);
        } else {
            candidates[color] = name;
            order.push_back(color);
        }
    }
    std::string victim;
    // If red arrives where two green tokens and one blue stand, green is a block and blue becomes
    // the victim. With the two greens alone the victim stays empty and the move ends as a normal
    // one.
    for (LudoColor color : order) {
        bool isBlocked = false;
        for (LudoColor b : blocked) isBlocked = isBlocked || b == color;
        // The occupants come in name order, so the last candidate has the colour word that
        // comes last.
        if (!isBlocked) victim = candidates[color];
    }
    if (victim.empty()) return false;
    Node* piece = child(getBoardNode(), victim);
    if (!piece) return false;
    // The victim's colour is read back from its name and its number from the node's tag.
    applyKill(ViewUtils::getGuesColorByName(victim), piece->getTag(), victim, payload);
    return true;
}

void BoardPageBase::applyKill(LudoColor victimColor, int victimToken, const std::string& victimName,
                              const ValueMap& payload) {
    // The mover's payload is copied and extended, so a listener gets the move and the victim in
    // one event.
    ValueMap report = payload;
    report["killedcolor"] = Value(victimColor);
    report["killedindex"] = Value(victimToken);
    publish(Events::EVENT_PIECE_KILLED, Value(report));
    // The entry is looked up after publishing, so one that a listener has already removed is
    // simply not found. The node is not moved here; just the bookkeeping is cleared and the field
    // restacked.
    auto entry = pieceBoxes.find(victimName);
    if (entry == pieceBoxes.end()) return;
    const int field = entry->second;
    pieceBoxes.erase(entry);
    checkBoxOccupancy(field, -1);
}

void BoardPageBase::movePieceToHome(LudoColor color, int token) {
    Node* board = getBoardNode();
    if (!board || !Color::isSeat(color)) return;
    Node* spot = child(board, colorWord(color) + "space" + std::to_string(token));
    Node* piece = child(board, ViewUtils::getPieceName(color, token));
    if (!spot || !piece) return;
    // Stopping everything also ends a walk in progress together with its arrival step; the other
    // branch ends just the action tagged for selection.
    if (looks.homeStopsAll) {
        piece->stopAllActions();
    } else {
        piece->stopActionByTag(kSelectionActionTag);
    }
    // The ring runs its own actions, so stopping those of the token would leave it pulsing.
    if (Node* ring = child(piece, "circle")) {
        ring->stopAllActions();
        ring->setColor(ViewUtils::getPieceHighlightColor(color));
    }
    piece->setScale(1.f);
    piece->runAction(backOut(MoveTo::create(0.45f, spot->getPosition())));
    piece->setLocalZOrder(spot->getTag() + 100);
}

void BoardPageBase::hidePiece(LudoColor color, int token) {
    if (!Color::isSeat(color)) return;
    if (Node* piece = child(getBoardNode(), ViewUtils::getPieceName(color, token))) piece->setVisible(false);
}

void BoardPageBase::updateAllPieces(const std::map<LudoColor, Player*>& players, bool stopAll) {
    Node* board = getBoardNode();
    if (!board) return;
    // The map is rebuilt from the players' data. Tokens at home or in the goal get no entry, so
    // stacking and captures pass over them.
    pieceBoxes.clear();
    for (const auto& [color, player] : players) {
        if (!player || !Color::isSeat(color)) continue;
        for (int n = 1; n <= 4; ++n) {
            Node* token = child(board, ViewUtils::getPieceName(color, n));
            Piece* piece = player->getPieceByIndex(n);
            if (!token || !piece) continue;
            if (stopAll) {
                token->stopAllActions();
            } else {
                token->stopActionByTag(kSelectionActionTag);
            }
            token->setScale(1.f);
            if (piece->isOnGoal()) {
                token->setVisible(false);
            } else if (piece->isHome()) {
                if (Node* base = child(board, colorWord(color) + "space" + std::to_string(n))) {
                    token->setPosition(base->getPosition());
                    token->setLocalZOrder(base->getTag() + 100);
                }
                token->setVisible(true);
            } else {
                const int field = piece->getGlobalBoxIndex();
                pieceBoxes[token->getName()] = field;
                auto view = fieldViews.find(field);
                if (view != fieldViews.end()) {
                    token->setPosition(view->second->getNode()->getPosition());
                    token->setLocalZOrder(view->second->getNode()->getTag() + 100);
                    // This runs after each token placed, so a field with three tokens is restacked
                    // three times and the last pass sees them all.
                    checkBoxOccupancy(field, -1);
                }
            }
        }
    }
}
