#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Views/Custom/PWScrollCard.h"
#include "engine/base/Ref.h"
#include "engine/ui/ScrollView.h"

class PWScrollData;

// A vertical list over a vector of items that keeps only as many pooled cards as fit in the
// view plus two, however many items there are. While the user scrolls, the card that left the
// view at one end moves to the other end and shows the next item (checked before every drawing).
//
// The item vector belongs to the caller and must not shrink while it is shown; items added
// after initCards show from the next initCards. UI thread only.
class PWScrollView : public engine::ui::ScrollView {
public:
    ENGINE_CREATE_FUNC(PWScrollView)
    ~PWScrollView() override;

    // Takes the place of a scroll view of a scene file: its size (as view size and content
    // size), position and anchor point; the placeholder leaves its parent. Add the list to the
    // placeholder's parent first. The integer is not used.
    void initChildren(engine::ui::ScrollView* placeholder, const std::string& cardType, int unused);
    // Lays the cards out over the items: reverse puts the last item at the bottom of the view
    // (its bottom showing), otherwise the first item at the top. A null or empty vector, or a card
    // type that makes no cards, changes nothing.
    void initCards(std::vector<PWScrollData*>* items, bool reverse);
    // Every card back to the pool; the list shows nothing.
    void restoreCardList();
    // Forgets the item vector as well (it is about to go away): shows nothing until the next
    // initCards.
    void clearItems();
    void setGutter(int gutter) { _gutter = gutter; }

    void visit() override;

    // What the list shows, for whoever checks it.
    std::vector<PWScrollData*>* getItems() const { return _items; }
    const std::deque<engine::RefPtr<PWScrollCard>>& getCards() const { return _cards; }
    int getItemCount() const { return _itemCount; }
    int getWindowSize() const { return _windowSize; }
    int getNextIndex() const { return _nextIndex; }
    float getUpperMark() const { return _upperMark; }
    float getLowerMark() const { return _lowerMark; }
    const engine::Size& getViewSize() const { return _viewSize; }

protected:
    void setScrollListSize();
    void setInitialPositions();
    void setReversePositions();
    // The top card moves below the bottom one, with the next item.
    void appendFriend();
    // The bottom card moves above the top one, with the item before the first shown.
    void prependFriend();
    void resetOffset() {}

private:
    // The item at i, null when i lies outside the vector as it is now.
    PWScrollData* itemAt(int i) const;
    // The measuring card's height for the item (measured only when heights vary).
    int measure(int i);

    std::vector<PWScrollData*>* _items = nullptr;
    std::deque<engine::RefPtr<PWScrollCard>> _cards;  // top of the content first
    int _itemCount = 0;
    int _windowSize = 0;
    std::string _cardType;
    float _upperMark = -1.f;
    float _lowerMark = -1.f;
    engine::Size _viewSize;
    int _nextIndex = 0;
    engine::RefPtr<PWScrollCard> _measuringCard;
    int _gutter = 0;
};
