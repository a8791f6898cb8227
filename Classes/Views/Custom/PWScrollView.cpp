/*
 * Shows a long list with a small window of pooled cards. initChildren sets the size and card type,
 * then initCards takes a measuring card and the window from the pool, sizes the content and places
 * the cards. From then on visit compares the container's y with _lowerMark and _upperMark and
 * moves cards from one end to the other. The cards hold the items from _nextIndex - _windowSize to
 * _nextIndex - 1.
 */
#include "Views/Custom/PWScrollView.h"

#include <algorithm>
#include <cmath>

#include "Core/Singleton.h"
#include "Match/PWScrollData.h"
#include "Views/Custom/PWScrollCard.h"
#include "Views/Custom/PWScrollCardPool.h"

using namespace engine;

PWScrollView::~PWScrollView() { restoreCardList(); }

void PWScrollView::initChildren(ui::ScrollView* placeholder, const std::string& cardType, int) {
    _cardType = cardType;
    if (!placeholder) return;
    // Everything is read from the placeholder before it is removed, as removal may free it.
    _viewSize = placeholder->getContentSize();
    setContentSize(_viewSize);
    setPosition(placeholder->getPosition());
    setAnchorPoint(placeholder->getAnchorPoint());
    placeholder->removeFromParent();
}

PWScrollData* PWScrollView::itemAt(int i) const {
    if (!_items || i < 0 || static_cast<std::size_t>(i) >= _items->size()) return nullptr;
    return (*_items)[static_cast<std::size_t>(i)];
}

int PWScrollView::measure(int i) {
    if (!_measuringCard) return 0;
    if (!_measuringCard->isFixedHeight()) _measuringCard->setInfo(itemAt(i));
    return _measuringCard->getHeight();
}

void PWScrollView::initCards(std::vector<PWScrollData*>* items, bool reverse) {
    if (!getInnerContainer() || !items || items->empty()) return;
    PWScrollCardPool* pool = PWScrollCardPool::getInstance();
    // Taken before the old window is given back: a type that makes no cards changes nothing.
    RefPtr<PWScrollCard> measuring(pool->getCardForUse(_cardType));
    if (!measuring) return;
    restoreCardList();
    _items = items;
    _itemCount = static_cast<int>(items->size());
    _measuringCard = measuring;

    // A card type of height 0 (its scene file missing) counts as 1 point high.
    const int minHeight = std::max(1, _measuringCard->getMinCardHeight());
    // A view 400 high with cards of 60 gives 7 + 2 = 9 cards, or 5 if there are only 5 items. The
    // sum stays in double until the item count caps it, so the cast to int cannot overflow.
    const double fit = std::ceil(static_cast<double>(_viewSize.height) / minHeight) + 2.0;
    _windowSize = static_cast<int>(std::min(static_cast<double>(_itemCount), std::max(fit, 0.0)));

    setDirection(Direction::VERTICAL);
    setBounceEnabled(true);
    Node* container = getInnerContainer();
    for (int i = 0; i < _windowSize; ++i) {
        PWScrollCard* card = pool->getCardForUse(_cardType);
        if (!card) continue;
        _cards.emplace_back(card);
        container->addChild(card);
    }
    // Cards the pool could not supply do not count, as prependFriend derives its index from the
    // window size.
    _windowSize = static_cast<int>(_cards.size());
    setScrollListSize();
    if (reverse) {
        setReversePositions();
    } else {
        setInitialPositions();
    }
    resetOffset();
}

void PWScrollView::setScrollListSize() {
    double total = _gutter;
    // One gutter above the first card and one below each: three cards of 50 with a gutter of 10
    // make 190.
    for (int i = 0; i < _itemCount; ++i) total += measure(i) + _gutter;
    const float height = static_cast<float>(static_cast<int>(std::max(static_cast<double>(_viewSize.height), total)));
    Node* container = getInnerContainer();
    setInnerContainerSize(Size(_viewSize.width, height));
    container->setAnchorPoint(Vec2::ZERO);
    // With content 1000 high in a view of 400, y = -600 shows its top and y = 0 its bottom.
    setInnerContainerPosition(Vec2(0.f, _viewSize.height - height));
    // Only a view of fractional height can be taller than its content cut to whole points.
    if (height < _viewSize.height) setBounceEnabled(false);
}

void PWScrollView::setInitialPositions() {
    const float containerY = getInnerContainerPosition().y;
    const float top = getInnerContainerSize().height - _gutter - (_measuringCard ? _measuringCard->getHeight() : 0);
    _lowerMark = containerY;
    float offset = 0.f;
    int k = 0;
    for (const RefPtr<PWScrollCard>& card : _cards) {
        if (k < _itemCount) {
            const int h = measure(k);
            card->setPosition(0.f, top - offset);
            card->setInfo(itemAt(k));
            // Past this mark the first two cards have scrolled out, so one spare stays above the
            // view. With cards of 50, a gutter of 10 and a container y of -600 it is 60 - 600 + 50
            // + 10 = -480.
            if (k == 1) _upperMark = offset + containerY + h + _gutter;
            offset += h + _gutter;
        }
        ++k;
    }
    _nextIndex = static_cast<int>(_cards.size());
}

void PWScrollView::setReversePositions() {
    setInnerContainerPosition(Vec2::ZERO);
    float y = 0.f;
    int i = _itemCount - 1;
    for (auto it = _cards.rbegin(); it != _cards.rend(); ++it, --i) {
        if (i < 0) continue;
        const int h = measure(i);
        (*it)->setPosition(0.f, y);
        (*it)->setInfo(itemAt(i));
        y += h + _gutter;
        // Two cards up from the bottom: -120 for cards of 50 and a gutter of 10.
        if (i == _itemCount - 2) _lowerMark = -y;
    }
    _upperMark = getInnerContainerPosition().y;
    _nextIndex = _itemCount;
}

void PWScrollView::appendFriend() {
    if (!_items || _items->empty() || _cards.empty()) return;
    const int n = _nextIndex;
    RefPtr<PWScrollCard> card = _cards.front();
    const PWScrollCard* last = _cards.back().get();
    card->setPosition(0.f, last->getPositionY() - last->getHeight() - _gutter);
    card->setInfo(itemAt(n));
    _cards.pop_front();
    _cards.push_back(card);
    // The marks move along with the window: -600 and -480 become -480 and -420 for a step of 60.
    _lowerMark = _upperMark;
    _upperMark += _cards.front()->getHeight() + _gutter;
    _nextIndex = n + 1;
}

void PWScrollView::prependFriend() {
    if (!_items || _items->empty() || _cards.empty()) return;
    // visit calls this only while _nextIndex exceeds _windowSize, so k is not negative: with 10
    // and 9 it is 0.
    const int k = _nextIndex - _windowSize - 1;
    const int h = measure(k);
    RefPtr<PWScrollCard> card = _cards.back();
    card->setPosition(0.f, _cards.front()->getPositionY() + _gutter + h);
    card->setInfo(itemAt(k));
    _cards.pop_back();
    _cards.push_front(card);
    _upperMark = _lowerMark;
    _lowerMark -= _cards.front()->getHeight() + _gutter;
    _nextIndex -= 1;
}

void PWScrollView::visit() {
    // Cards are moved before the base class draws, several in one frame after a fast scroll.
    if (_itemCount > 0 && _items && !_items->empty() && !_cards.empty()) {
        while (getInnerContainerPosition().y > _upperMark && _nextIndex < _itemCount) appendFriend();
        while (getInnerContainerPosition().y < _lowerMark && _nextIndex - _windowSize > 0) prependFriend();
    }
    ScrollView::visit();
}

void PWScrollView::restoreCardList() {
    // The pool may be gone already when the list dies late; a new one is not made for that.
    PWScrollCardPool* pool = Singleton<PWScrollCardPool>::exists() ? PWScrollCardPool::getInstance() : nullptr;
    // The pool looks cards up under _cardType, so it must still be the type they were taken with.
    if (_measuringCard && pool) pool->restoreCardForLater(_measuringCard.get(), _cardType);
    _measuringCard.reset();
    if (pool) {
        for (const RefPtr<PWScrollCard>& card : _cards) pool->restoreCardForLater(card.get(), _cardType);
    }
    _cards.clear();
    // Detaches the cards, so that another list can add them as children.
    if (Node* container = getInnerContainer()) container->removeAllChildren();
}

void PWScrollView::clearItems() {
    restoreCardList();
    _items = nullptr;
    _itemCount = 0;
    _windowSize = 0;
    _nextIndex = 0;
}
