/*
 * Moves cards between two lists per type name, free and in use, so that they are reused instead of
 * built anew. getCardForUse fills an empty free list first; restoreCardForLater finds the card by
 * pointer under the type it was taken with.
 */
#include "Views/Custom/PWScrollCardPool.h"

#include <algorithm>

#include "Views/Custom/PWScrollCard.h"

PWScrollCard* PWScrollCardPool::getCardForUse(const std::string& type) {
    Cards& free = _free[type];
    Cards& inUse = _inUse[type];
    if (free.empty()) {
        for (int i = 0; i < kBatchSize; ++i) {
            PWScrollCard* card = PWScrollCard::getScrollCard(type);
            // A failed creation is skipped, so a batch may hold fewer than eight cards.
            if (!card) continue;
            card->initChildren();
            free.emplace_back(card);
        }
    }
    if (free.empty()) return nullptr;
    inUse.push_back(std::move(free.back()));
    free.pop_back();
    return inUse.back().get();
}

void PWScrollCardPool::restoreCardForLater(PWScrollCard* card, const std::string& type) {
    auto cards = _inUse.find(type);
    if (!card || cards == _inUse.end()) return;
    Cards& inUse = cards->second;
    auto it = std::find_if(inUse.begin(), inUse.end(),
                           [card](const engine::RefPtr<PWScrollCard>& held) { return held.get() == card; });
    if (it == inUse.end()) return;
    // Moved before the erase, so the pool's reference passes over without being dropped.
    _free[type].push_back(std::move(*it));
    inUse.erase(it);
}

std::size_t PWScrollCardPool::freeCount(const std::string& type) const {
    auto it = _free.find(type);
    return it == _free.end() ? 0 : it->second.size();
}

std::size_t PWScrollCardPool::inUseCount(const std::string& type) const {
    auto it = _inUse.find(type);
    return it == _inUse.end() ? 0 : it->second.size();
}
