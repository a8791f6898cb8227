#pragma once

#include <map>
#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "engine/base/Ref.h"

class PWScrollCard;

// The cards of every recycling list, by card type: built by eights when none is free, handed
// out, given back, and kept (with one reference each) for as long as the pool lives.
// UI thread only.
class PWScrollCardPool {
public:
    static PWScrollCardPool* getInstance() { return Singleton<PWScrollCardPool>::get(); }
    // Gives up the reference on every card; cards still shown stay alive with their parents.
    static void reset() { Singleton<PWScrollCardPool>::reset(); }

    static constexpr int kBatchSize = 8;

    // A free card of the type, now in use; null when the type makes no cards (unknown type, or
    // every card of a batch failed).
    PWScrollCard* getCardForUse(const std::string& type);
    // Back among the type's free cards; nothing for a card the type did not hand out.
    void restoreCardForLater(PWScrollCard* card, const std::string& type);

    std::size_t freeCount(const std::string& type) const;
    std::size_t inUseCount(const std::string& type) const;

private:
    friend class Singleton<PWScrollCardPool>;
    PWScrollCardPool() = default;

    using Cards = std::vector<engine::RefPtr<PWScrollCard>>;
    std::map<std::string, Cards> _free;
    std::map<std::string, Cards> _inUse;
};
