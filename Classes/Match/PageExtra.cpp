/*
 * Copies a PageExtra field by field but never its Ref base, so the copied values do not bring the
 * other object's reference bookkeeping along.
 */
#include "Match/PageExtra.h"

using namespace engine;

PageExtra::PageExtra(const PageExtra& other)
    : Ref(),
      players(other.players),
      battleMode(other.battleMode),
      variation(other.variation),
      amount(other.amount),
      text(other.text),
      extras(other.extras),
      roomType(other.roomType) {}

// A new field must be added here and in the copy constructor.
PageExtra& PageExtra::operator=(const PageExtra& other) {
    if (this == &other) return *this;
    players = other.players;
    battleMode = other.battleMode;
    variation = other.variation;
    amount = other.amount;
    text = other.text;
    extras = other.extras;
    roomType = other.roomType;
    return *this;
}
