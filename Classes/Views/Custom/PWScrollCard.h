#pragma once

#include <string>

#include "engine/2d/Layer.h"

class PWScrollData;

// One card of a recycling list: it shows one item at a time and can be handed another later.
// Cards are built once by the card pool (create, then initChildren) and reused by every list.
class PWScrollCard : public engine::Layer {
public:
    // Each card type does its own set-up at creation.
    bool init() override = 0;

    // Shows this item; a null item changes nothing.
    virtual void setInfo(PWScrollData* item) = 0;
    // Every item has the same height, so the list never measures items.
    virtual bool isFixedHeight() const = 0;
    // Height in points of the card for the item it shows.
    virtual int getHeight() const = 0;
    // Smallest height a card of this type can have; the list sizes its window from it.
    virtual int getMinCardHeight() const = 0;
    // Builds the card's nodes; called once, when the pool makes the card.
    virtual void initChildren() = 0;

    // A new autoreleased card of the type: "speechBubble" only; null for every other type and
    // when the card's set-up fails.
    static PWScrollCard* getScrollCard(const std::string& type);
};
