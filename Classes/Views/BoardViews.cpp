#include "Views/BoardViews.h"

#include <vector>

#include "Bridges/SoundController.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Match/Gift.h"
#include "Popups/PopupController.h"
#include "Profile/ConfigController.h"
#include "Profile/UserController.h"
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
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

using namespace engine;

namespace BoardViews {

namespace {
constexpr float kFrameDelay = 0.05f;
}  // namespace

std::string colorWord(LudoColor color) { return ViewUtils::getLudoColorAsString(color); }

SpriteFrame* frameNamed(const std::string& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

void showFrame(Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    if (SpriteFrame* frame = frameNamed(name)) sprite->initWithSpriteFrame(frame);
}

std::string diceFace(LudoColor color, int number) {
    return "dice/" + colorWord(color) + std::to_string(number) + ".png";
}

Animation* rollAnimation(LudoColor color, int count, int face) {
    std::vector<SpriteFrame*> frames;
    for (int i = 1; i <= count; ++i) {
        const int k = i % 6 + 1;
        if (SpriteFrame* f = frameNamed("dice/" + colorWord(color) + "roll" + std::to_string(k) + ".png")) {
            frames.push_back(f);
        }
    }
    if (SpriteFrame* f = frameNamed(diceFace(color, face))) frames.push_back(f);
    return Animation::createWithSpriteFrames(frames, kFrameDelay);
}

void playSound(const std::string& name) { SoundController::sharedController()->playSound(name); }

void publish(const std::string& name, Value value) {
    PWEventPublisher::getInstance()->publishEvent(name, std::move(value));
}

FieldOccupants tokensOn(const std::map<std::string, int>& fields, int a, int b) {
    FieldOccupants found;
    for (const auto& [name, field] : fields) {
        if (field == a) {
            found.onA.emplace_back(name);
        } else if (field == b) {
            found.onB.emplace_back(name);
        }
    }
    return found;
}

std::string withoutQuery(const std::string& url) {
    const std::size_t end = url.find_first_of("?#");
    return end == std::string::npos ? url : url.substr(0, end);
}

ActionInterval* backOut(ActionInterval* action) { return EaseBackOut::create(action); }

// --- player panels

void setRollAndNameView(Node* panel, bool showName, bool withHearts) {
    if (!panel) return;
    for (const char* name : {"level", "name"}) {
        if (Node* node = child(panel, name)) node->setVisible(showName);
    }
    if (Node* hearts = withHearts ? child(panel, "lifeline") : nullptr) hearts->setVisible(showName);
    if (Node* rolled = child(panel, "rolledNumbers")) rolled->setVisible(!showName);
}

void setDiceButtonOpacity(Node* button, int opacity) {
    if (Node* base = child(button, "base")) base->setOpacity(static_cast<std::uint8_t>(opacity));
}

void wobbleImage(Node* panel) {
    Node* shadow = child(panel, "imageshadow");
    Node* image = child(panel, "imageBase");
    if (!shadow || !image) return;
    for (Node* node : {shadow, image}) {
        node->runAction(Sequence::create(ScaleTo::create(0.15f, 1.2f), ScaleTo::create(0.1f, 1.f)));
    }
}

void updateTurns(Node* panel, int missed) {
    Node* lifeline = child(panel, "lifeline");
    for (int k = 1; k <= 3; ++k) {
        Node* heart = child(lifeline, "heart" + std::to_string(k));
        if (!heart) continue;
        const bool lost = k <= missed;
        heart->setColor(lost ? Color3B::GRAY : Color3B::GREEN);
        heart->setScale(lost ? 0.35f : 0.5f);
    }
}

ProgressTimer* makeTurnTimer(Node* panel) {
    auto* sprite = childAs<Sprite>(panel, "roundTimer");
    if (!sprite) return nullptr;
    ProgressTimer* ring = ProgressTimer::create(sprite);
    if (!ring) return nullptr;
    ring->setType(ProgressTimer::Type::RADIAL);
    ring->setReverseDirection(true);
    ring->setPosition(sprite->getPosition());
    ring->setScale(sprite->getScaleX(), sprite->getScaleY());
    ring->setPercentage(100.f);
    panel->addChild(ring, 99);
    ring->setVisible(false);
    sprite->removeFromParent();  // the ring keeps its own reference to the sprite
    return ring;
}

void showPicture(Sprite* picture, Texture2D* texture) {
    if (!picture || !texture) return;
    picture->initWithTexture(texture);
    const float height = texture->getContentSize().height;
    if (height > 0.f) picture->setScale(40.f / height);
}

// --- messages, chat, gifts, fireworks

void showChat(Node* speech, const std::string& text) {
    if (!speech) return;
    ViewUtils::findAndSetText(speech, "message", text);
    speech->stopAllActions();
    speech->setScale(0.8f);
    speech->setVisible(true);
    speech->runAction(ScaleTo::create(0.25f, 1.f));
    speech->runAction(Sequence::create(DelayTime::create(4.f), Hide::create()));
}

void chatSettingToggle(Node* root) {
    Node* button = child(child(root, "extramenu"), "chatOpenBtn");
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
            UserController::sharedController()->toggleChat(true);
            PopupController::sharedController()->closePopup(false);
        },
        [] { PopupController::sharedController()->closePopup(false); }, false);
}

void giftSendAnimation(Node* layer, Node* from, Node* to, const std::string& giftId) {
    Gift* gift = ConfigController::sharedController()->getGiftById(giftId);
    if (!layer || !gift || !gift->isValid() || !from || !to) return;
    Sprite* sprite = Sprite::createWithSpriteFrame(gift->getSpriteFrame());
    if (!sprite) return;
    layer->addChild(sprite, 0);
    sprite->setPosition(from->convertToWorldSpace(from->getPosition()));
    sprite->setScale(1.f);
    for (const char* pulsing : {"9", "11", "12", "4", "1"}) {
        if (giftId == pulsing) {
            sprite->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 0.9f))));
            break;
        }
    }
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
    burst->setVisible(false);
    return burst;
}

void playFireworks(ParticleSystem* emitter) {
    if (emitter) {
        emitter->stopSystem();
        emitter->resetSystem();
        emitter->setVisible(true);
        emitter->start();
    }
    playSound("fireworks2.mp3");
}

}  // namespace BoardViews
