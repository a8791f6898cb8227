/*
 * Draws and animates the pieces of a board page: dice, player panels, turn pointers, tokens,
 * messages, gifts and fireworks, and it also decides what the back key does. The functions keep no
 * state here; nodes, maps and callbacks come in from the caller. A panel is prepared by
 * setUpPanel, filled by showPlayerInfo and then switched by setPanelActive and showRolledNumbers
 * as turns pass. For tokens, walkPiece plays the walk, while restackFields works out who shares a
 * field and stackPieces spreads them.
 */
#include "Views/BoardViews.h"

#include <vector>

#include "Bridges/DeviceInfoInterface.h"
#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Match/Gift.h"
#include "Match/PageExtra.h"
#include "Match/Player.h"
#include "Network/GameController.h"
#include "Popups/PopupController.h"
#include "Profile/ConfigController.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "Views/ChatLayer.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Director.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/UIThread.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace BoardViews {

namespace {
// Seconds per picture: a roll of 12 pictures plus the final face lasts 0.65 seconds.
constexpr float kFrameDelay = 0.05f;
}  // namespace

std::string colorWord(LudoColor color) { return ViewUtils::getLudoColorAsString(color); }

SpriteFrame* frameNamed(const std::string& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

void showFrame(Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    // A name that is not in the frame cache leaves the sprite with the picture it had.
    if (SpriteFrame* frame = frameNamed(name)) sprite->initWithSpriteFrame(frame);
}

std::string diceFace(LudoColor color, int number) {
    return "dice/" + colorWord(color) + std::to_string(number) + ".png";
}

Animation* rollAnimation(LudoColor color, int count, int face) {
    std::vector<SpriteFrame*> frames;
    for (int i = 1; i <= count; ++i) {
        // The pictures run 2, 3, 4, 5, 6, 1 and then start over. One that is not found is left
        // out, which shortens the roll.
        const int k = i % 6 + 1;
        if (SpriteFrame* f = frameNamed("dice/" + colorWord(color) + "roll" + std::to_string(k) + ".png")) {
            frames.push_back(f);
        }
    }
    // The rolled face goes last, so the animation ends on the result.
    if (SpriteFrame* f = frameNamed(diceFace(color, face))) frames.push_back(f);
    return Animation::createWithSpriteFrames(frames, kFrameDelay);
}

void playSound(const std::string& name) { SoundController::sharedController()->playSound(name); }

void publish(const std::string& name, Value value) {
    PWEventPublisher::getInstance()->publishEvent(name, std::move(value));
}

FieldOccupants tokensOn(const std::map<std::string, int>& fields, int a, int b) {
    FieldOccupants found;
    // The map is sorted by name, and so are both lists. checkConflict relies on that order when it
    // picks a victim. If a and b are the same field, its tokens are listed under a.
    for (const auto& [name, field] : fields) {
        if (field == a) {
            found.onA.emplace_back(name);
        } else if (field == b) {
            found.onB.emplace_back(name);
        }
    }
    return found;
}

ValueVector restackFields(const std::map<std::string, int>& fields, int a, int b,
                          const std::function<void(const ValueVector&, int)>& restack) {
    FieldOccupants on = tokensOn(fields, a, b);
    // For a token that went from 12 to 15, the ones left on 12 are spread first and then those on
    // 15. An empty field a is skipped, while b is passed on even when empty; -1 stands for no
    // field.
    if (a != -1 && !on.onA.empty()) restack(on.onA, a);
    if (b != -1) restack(on.onB, b);
    // A member of a local object is not moved by a plain return, so the move is written out to
    // save a copy.
    return std::move(on.onB);
}

std::string withoutSecrets(const std::string& url) {
    // Query and fragment are cut off. Without either, find_first_of gives npos and the whole
    // address is kept.
    std::string kept = url.substr(0, url.find_first_of("?#"));
    // The user-info part ("user:password@") sits between the scheme's "//" and the host.
    const std::size_t scheme = kept.find("://");
    const std::size_t host = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t at = kept.find('@', host);
    // An @ ends the user info just when it comes before the first slash after the host's start; a
    // later one belongs to the path and stays. With no slash at all, find gives npos, which is
    // larger than any index, so the @ still counts.
    if (at != std::string::npos && at < kept.find('/', host)) kept.erase(host, at + 1 - host);
    return kept;
}

ActionInterval* backOut(ActionInterval* action) { return EaseBackOut::create(action); }

// Steps through 1 to 4 in a ring: 3 gives 4, and 4 gives 1.
LudoColor nextColor(LudoColor color) { return color % 4 + 1; }

// --- the back key

void backKeyReleased(ChatLayer* chatLayer, const BackKeyMatch& match) {
    PopupController* popups = PopupController::sharedController();
    // The cases are tried in a fixed order and one press handles one of them: leave an ended
    // match, close the chat, close the top popup, and at last ask whether to exit.
    if (match.inResultScreen()) {
        popups->closePopup(true);
        // The page is left on a later pass, after this handler has returned.
        runOnUIThread(
            [] { SceneController::sharedController()->moveToScene(PageNames::PAGE_LOBBY, PageExtra(), false); });
        match.leaveEndedMatch();  // may release the page: nothing of it is used afterwards
        return;
    }
    if (chatLayer && chatLayer->isOpen()) {
        chatLayer->toggle(false);
        return;
    }
    // A stubborn popup swallows the key: it stays open, and the exit question is not put on top of
    // it.
    if (popups->isTopPopupStubborn()) return;
    if (popups->isPopupOpen()) {
        popups->hideTopPopup();
        return;
    }
    popups->openGenericPopup(
        "Exit?", match.exitWarning(), "YES", "NO",
        [exitMatch = match.exitMatch] {
            const auto exitNow = exitMatch;  // closing the popup may drop this callback
            PopupController::sharedController()->closePopup(false);
            exitNow();
        },
        [] { PopupController::sharedController()->closePopup(false); }, false);
}

// --- player panels

PanelParts setUpPanel(Node* panel, LudoColor color, bool withHearts, bool withBlockButton,
                      const std::function<void(ui::Widget*)>& wire) {
    PanelParts parts;
    if (!panel) return parts;
    if (auto* dice = childAs<ui::Widget>(panel, "diceButton")) {
        // The handler is attached by the caller, and the seat colour goes into the tag, so one
        // handler can tell which seat's button was tapped.
        wire(dice);
        dice->setTag(color);
        // The dice starts switched off and dimmed until setPanelActive gives the seat its turn.
        dice->setEnabled(false);
        setDiceButtonOpacity(dice, 100);
    }
    setRollAndNameView(panel, true, withHearts);
    if (Node* result = child(panel, "resultNode")) result->setVisible(false);
    parts.ring = makeTurnTimer(panel);
    if (Node* speech = child(panel, "speech")) {
        parts.speech = speech;
        speech->setVisible(false);
        if (auto* block = withBlockButton ? childAs<ui::Widget>(speech, "blockBtn") : nullptr) {
            wire(block);
            block->setTag(color);
        }
    }
    if (auto* gift = childAs<ui::Widget>(panel, "giftButton")) {
        wire(gift);
        gift->setVisible(false);
        // One above the turn ring, which makeTurnTimer adds at 99, so the ring does not cover the
        // gift button.
        gift->setLocalZOrder(100);
        gift->setTag(color);
    }
    return parts;
}

void showPlayerInfo(Node* panel, Player* player, const void* target, const std::string& logPrefix, bool logArrival) {
    if (!panel || !player) return;
    panel->setVisible(true);
    ViewUtils::findAndSetText(panel, "name", player->getName());
    ViewUtils::findAndSetText(panel, "level", "Lvl " + std::to_string(player->getLevel()));

    const std::string& path = player->getProfilePicPath();
    auto* picture = childAs<Sprite>(panel, "defaultPic");
    // The picture is loaded just when there is a path and a sprite to show it in; until it arrives
    // the default picture stays.
    if (!path.empty() && picture) {
        // The path is stripped before it is logged, so query values and user info stay out of the
        // log.
        DeviceInfoInterface::getInstance()->sendCrashlyticsLog(logPrefix + withoutSecrets(path));
        // The target's destructor drops this callback; the sprite is held until it runs.
        GameController::sharedController()->loadImage(
            path,
            [keep = RefPtr<Sprite>(picture), logArrival](Texture2D* texture) {
                if (logArrival) DeviceInfoInterface::getInstance()->sendCrashlyticsLog("Game Loading profile callback");
                showPicture(keep.get(), texture);
            },
            target);
    }
    if (auto* dice = childAs<Sprite>(panel, "dice")) {
        // A roll still running would go on changing the sprite, so it is stopped before the scale
        // and the face are reset.
        dice->stopAllActions();
        dice->setScale(1.f);
        showFrame(dice, "dice/1.png");
    }
}

ProgressTimer* ringOf(const std::map<LudoColor, ProgressTimer*>& rings, LudoColor color) {
    auto ring = rings.find(color);
    return ring == rings.end() ? nullptr : ring->second;
}

void setPanelActive(Node* panel, ProgressTimer* ring, bool active, bool canRoll, bool withHearts) {
    if (!panel) return;
    if (auto* dice = childAs<ui::Widget>(panel, "diceButton")) {
        // Tapping needs both flags, but brightness follows the turn alone: an active seat that may
        // not roll looks bright and takes no taps.
        dice->setEnabled(active && canRoll);
        setDiceButtonOpacity(dice, active ? 255 : 100);
    }
    if (ring) ring->setVisible(active);
    setRollAndNameView(panel, true, withHearts);
}

void showRolledNumbers(Node* panel, Player* player, bool withHearts, bool hideNamesWithoutStrip) {
    if (!panel || !player) return;
    // With nothing rolled, the name view comes back in place of the numbers.
    if (player->isRolledNumberEmpty()) {
        setRollAndNameView(panel, true, withHearts);
        return;
    }
    const LudoColor color = player->getPlayerColor();
    const ValueVector numbers = player->getAllRolledNumbers();
    Node* strip = child(panel, "rolledNumbers");
    if (strip) {
        std::size_t next = 0;
        bool shown = false;
        // For the rolls 6, 6, 2 the first three slots are filled and the last two hidden. A slot
        // that is not found uses up no number, so the number goes to the next slot. Numbers beyond
        // the available slots are not shown.
        for (int k = 1; k <= 5; ++k) {
            auto* slot = childAs<Sprite>(strip, "roll" + std::to_string(k));
            if (!slot) continue;
            if (next < numbers.size()) {
                showFrame(slot, diceFace(color, numbers[next].asInt()));
                slot->setVisible(true);
                ++next;
                shown = true;
            } else {
                slot->setVisible(false);
            }
        }
        if (shown) strip->setVisible(true);
    }
    // Without a strip there is nothing to show in place of the name, so it is hidden just when the
    // caller asks for that.
    if (strip || hideNamesWithoutStrip) setRollAndNameView(panel, false, withHearts);
}

void pointTurn(Node* root, LudoColor color, bool hide, LudoColor rotation, float bounce) {
    for (LudoColor k : ViewUtils::allColors) {
        Node* turn = child(root, "turn" + std::to_string(k));
        if (!turn) continue;
        turn->stopAllActions();
        if (hide || k != color) {
            turn->setVisible(false);
            continue;
        }
        turn->setVisible(true);
        // A bounce stopped midway leaves the pointer off its place, so x is set again before the
        // new one starts.
        turn->setPositionX(ViewUtils::getTurnPosX(k, rotation));
        // With rotation 4, colours 4 and 1 start to one side and 2 and 3 to the other. The second
        // move takes back the first, so the pointer stays around its place.
        const float dx = (color == rotation || color == nextColor(rotation)) ? bounce : -bounce;
        turn->runAction(RepeatForever::create(Sequence::create(backOut(MoveBy::create(0.25f, Vec2(dx, 0.f))),
                                                               backOut(MoveBy::create(0.25f, Vec2(-dx, 0.f))))));
    }
}

// --- tokens

void walkPiece(Node* piece, const std::map<int, std::unique_ptr<FieldView>>& fields, const ValueVector& path,
               float step, FiniteTimeAction* arrived) {
    if (!piece) return;
    // The token is enlarged while it walks. This function does not shrink it again; the arrived
    // action passed in by movePiece does.
    piece->setScale(1.25f);
    std::vector<FiniteTimeAction*> walk;
    std::vector<FiniteTimeAction*> sounds;
    for (const Value& field : path) {
        auto view = fields.find(field.asInt());
        // A field without a view adds neither a step nor a sound, so the walk goes straight on to
        // the next one.
        if (view == fields.end()) continue;
        Node* box = view->second->getNode();
        walk.push_back(backOut(MoveTo::create(step, box->getPosition())));
        sounds.push_back(CallFunc::create([] { playSound("steps.mp3"); }));
        // The sounds run in a sequence beside the walk, with a pause as long as a step, so one
        // plays at the start of each move.
        sounds.push_back(DelayTime::create(step));
        // This takes effect now, not during the walk: after the loop the token has the drawing
        // order of the last field found on the path, from its first step on.
        piece->setLocalZOrder(box->getTag());
    }
    // The arrival action closes the sequence and is added even when no field gave a step, so it
    // still runs then.
    walk.push_back(arrived);
    piece->runAction(Sequence::create(walk));
    if (!sounds.empty()) piece->runAction(Sequence::create(sounds));
}

void stackPieces(Node* board, const ValueVector& names, Node* box, bool alongX, int stopTag) {
    const Vec2 anchor = box ? box->getPosition() : Vec2::ZERO;
    const int n = static_cast<int>(names.size());
    if (n == 0) return;
    if (n == 1) {
        if (Node* piece = child(board, names[0].asString())) {
            if (stopTag >= 0) piece->stopActionByTag(stopTag);
            piece->setScale(1.f);
            // A lone token goes back to full size in the middle of its field; without a box it
            // keeps its position.
            if (box) piece->setPosition(anchor);
        }
        return;
    }
    const bool odd = n % 2 == 1;
    // Whole-number division sets the gap. Two tokens get a spacing of 5 and stand at +5 and -5;
    // three get 6 and stand at 0, -6 and +6; four get 2 and stand at +2, -2, +4 and -4.
    const int spacing = odd ? 20 / n : 10 / n;
    int c = odd ? 0 : 1;
    int sign = 1;
    for (const Value& name : names) {
        const float offset = static_cast<float>(c * spacing * sign);
        if (Node* piece = child(board, name.asString())) {
            // A negative stopTag leaves the actions of the token running.
            if (stopTag >= 0) piece->stopActionByTag(stopTag);
            piece->setScale(0.65f);
            piece->setPosition(alongX ? anchor + Vec2(offset, 0.f) : anchor + Vec2(0.f, offset));
        }
        // The distance grows after both sides have been used. An odd stack puts its first token in
        // the middle, so there it grows right after that one.
        if ((odd && sign == 1) || (!odd && sign == -1)) ++c;
        sign = -sign;
    }
}


void setRollAndNameView(Node* panel, bool showName, bool withHearts) {
    if (!panel) return;
    // Name and level take turns with the rolled numbers: showing one side hides the other. The
    // hearts go along with the name, but are left alone unless withHearts is set.
    for (const char* name : {"level", "name"}) {
        if (Node* node = child(panel, name)) node->setVisible(showName);
    }
    if (Node* hearts = withHearts ? child(panel, "lifeline") : nullptr) hearts->setVisible(showName);
    if (Node* rolled = child(panel, "rolledNumbers")) rolled->setVisible(!showName);
}

void setDiceButtonOpacity(Node* button, int opacity) {
    // Just the picture named base is dimmed, not the button itself. The value is cut to eight
    // bits, so it has to lie between 0 and 255.
    if (Node* base = child(button, "base")) base->setOpacity(static_cast<std::uint8_t>(opacity));
}

void wobbleImage(Node* panel) {
    Node* shadow = child(panel, "imageshadow");
    Node* image = child(panel, "imageBase");
    if (!shadow || !image) return;
    for (Node* node : {shadow, image}) {
        // Each node gets a sequence of its own, since one action cannot run on two nodes. Both
        // take the same times, so picture and shadow grow and shrink together.
        node->runAction(Sequence::create(ScaleTo::create(0.15f, 1.2f), ScaleTo::create(0.1f, 1.f)));
    }
}

void updateTurns(Node* panel, int missed) {
    Node* lifeline = child(panel, "lifeline");
    for (int k = 1; k <= 3; ++k) {
        Node* heart = child(lifeline, "heart" + std::to_string(k));
        if (!heart) continue;
        // With 2 missed turns, hearts 1 and 2 turn grey and small while heart 3 stays green. A
        // value of 0 restores all three.
        const bool lost = k <= missed;
        heart->setColor(lost ? Color3B::GRAY : Color3B::GREEN);
        heart->setScale(lost ? 0.35f : 0.5f);
    }
}

ProgressTimer* makeTurnTimer(Node* panel) {
    // The sprite in the panel serves as a template: the ring takes over its picture, position and
    // scale and then replaces it.
    auto* sprite = childAs<Sprite>(panel, "roundTimer");
    if (!sprite) return nullptr;
    ProgressTimer* ring = ProgressTimer::create(sprite);
    if (!ring) return nullptr;
    ring->setType(ProgressTimer::Type::RADIAL);
    ring->setReverseDirection(true);
    ring->setPosition(sprite->getPosition());
    ring->setScale(sprite->getScaleX(), sprite->getScaleY());
    ring->setPercentage(100.f);
    // The panel owns the ring from here on, so the returned pointer is good just as long as the
    // ring stays in the panel.
    panel->addChild(ring, 99);
    ring->setVisible(false);
    sprite->removeFromParent();  // the ring keeps its own reference to the sprite
    return ring;
}

void showPicture(Sprite* picture, Texture2D* texture) {
    if (!picture || !texture) return;
    picture->initWithTexture(texture);
    const float height = texture->getContentSize().height;
    // The scale brings the picture to a height of 40 whatever its size: a texture 200 high gets
    // 0.2. The check keeps an empty texture from causing a division by zero.
    if (height > 0.f) picture->setScale(40.f / height);
}

// --- messages, chat, gifts, fireworks

bool showLoudMessage(Node* loud, const std::string& title, const std::string& message, bool showShare, bool withOk) {
    if (!loud) return false;
    ViewUtils::findAndSetText(loud, "title", title);
    ViewUtils::findAndSetText(loud, "message", message);
    if (Node* share = child(loud, "shareinviteBtns")) share->setVisible(showShare);
    Node* ok = child(loud, "loudOkBtn");
    if (ok) ok->setVisible(withOk);
    loud->setVisible(true);
    // The result tells whether an OK button exists, not whether it is shown. The page uses it to
    // decide if a callback can be stored.
    return ok != nullptr;
}

void popNotice(Node* notice, const Value& text, bool autoHide) {
    const std::string shown = text.asString();
    if (shown.empty() || !notice) return;
    ViewUtils::findAndSetText(notice, "text", shown);
    // This also cancels the delayed hiding of an earlier notice, which would otherwise close the
    // new one too soon.
    notice->stopAllActions();
    notice->setVisible(true);
    notice->setPositionY(-50.f);
    notice->setOpacity(255);
    notice->setScale(0.85f);
    // The notice rises from -50 by 64 and comes to rest at 14, growing to full size on the way.
    notice->runAction(Spawn::create(MoveBy::create(0.25f, Vec2(0.f, 64.f)), ScaleTo::create(0.25f, 1.f)));
    if (autoHide) {
        // The notice runs its own hiding, so a page that goes away takes it along.
        notice->runAction(Sequence::create(DelayTime::create(4.f), CallFunc::create([notice] { hideNotice(notice); })));
    }
}

void hideNotice(Node* notice) {
    if (!notice) return;
    notice->stopAllActions();
    notice->setVisible(false);
}

void showChat(Node* speech, const std::string& text) {
    if (!speech) return;
    ViewUtils::findAndSetText(speech, "message", text);
    // Drops the pending hide of the previous message, so the new one gets its full four seconds.
    speech->stopAllActions();
    speech->setScale(0.8f);
    speech->setVisible(true);
    speech->runAction(ScaleTo::create(0.25f, 1.f));
    speech->runAction(Sequence::create(DelayTime::create(4.f), Hide::create()));
}

void chatSettingToggle(Node* root) {
    Node* button = child(child(root, "extramenu"), "chatOpenBtn");
    // The node named enabled is visible while chat is off and hidden while it is on.
    if (Node* off = child(button, "enabled")) off->setVisible(!UserController::sharedController()->isChatOn());
}

void chatButtonPressed(ChatLayer* chatLayer) {
    if (UserController::sharedController()->isChatOn()) {
        if (chatLayer) chatLayer->openChatBox();
        return;
    }
    PopupController::sharedController()->openGenericPopup(
        "Want to Enable Chat?", "You have disabled the chat. Do you want to enable it again ?", "YES", "NO",
        [] {
            // Agreeing turns chat on and closes the question but does not open the chat box; that
            // takes another press of the button.
            UserController::sharedController()->toggleChat(true);
            PopupController::sharedController()->closePopup(false);
        },
        [] { PopupController::sharedController()->closePopup(false); }, false);
}

void giftSendAnimation(Node* layer, Node* from, Node* to, const std::string& giftId) {
    Gift* gift = ConfigController::sharedController()->getGiftById(giftId);
    // An unknown or invalid gift, or a missing end point, ends the call before a sprite is made.
    if (!layer || !gift || !gift->isValid() || !from || !to) return;
    Sprite* sprite = Sprite::createWithSpriteFrame(gift->getSpriteFrame());
    if (!sprite) return;
    layer->addChild(sprite, 0);
    sprite->setPosition(from->convertToWorldSpace(from->getPosition()));
    sprite->setScale(1.f);
    for (const char* pulsing : {"9", "11", "12", "4", "1"}) {
        if (giftId == pulsing) {
            // This pulse has no end of its own; it runs beside the flight and stops when the
            // sprite is removed.
            sprite->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 0.9f))));
            break;
        }
    }
    // The gift flies for 1.5 seconds, rests for 10 at the receiver and then removes itself, so the
    // caller has nothing to tidy up.
    sprite->runAction(Sequence::create(MoveTo::create(1.5f, to->convertToWorldSpace(to->getPosition())),
                                       DelayTime::create(10.f), RemoveSelf::create()));
}

ParticleSystem* makeFireworks(Node* holder) {
    if (!holder) return nullptr;
    ParticleSystem* burst = ParticleExplosion::createWithTotalParticles(100);
    if (!burst) return nullptr;
    burst->setStartColor(Color4F::WHITE);
    burst->setEndColor(Color4F::YELLOW);
    burst->setPosition(Vec2::ZERO);
    holder->addChild(burst);
    burst->setSpeed(200.f);
    burst->setTexture(Director::getInstance()->getTextureCache()->addImage("star.png"));
    // Kept hidden until playFireworks shows it. The holder owns the burst through addChild.
    burst->setVisible(false);
    return burst;
}

void playFireworks(ParticleSystem* emitter) {
    if (emitter) {
        // Stopping and resetting first lets the same emitter be played again from the beginning.
        // The sound below plays even without an emitter.
        emitter->stopSystem();
        emitter->resetSystem();
        emitter->setVisible(true);
        emitter->start();
    }
    playSound("fireworks2.mp3");
}

}  // namespace BoardViews
