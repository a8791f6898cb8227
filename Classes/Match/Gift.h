#pragma once

#include <string>

#include "engine/2d/SpriteFrame.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

// One kind of gift from the gift configuration, with its price and its picture.
class Gift : public engine::Ref {
public:
    Gift() = default;
    Gift(const Gift&) = delete;
    Gift& operator=(const Gift&) = delete;
    ~Gift() override = default;

    // Reads "costType", "cost" and "image" (a sprite-frame name) where present.
    void initialize(const std::string& id, const engine::ValueMap& entry);

    const std::string& getId() const { return _id; }
    int getCost() const { return _cost; }
    // 1 coins, 2 potions (gems).
    int getCostType() const { return _costType; }
    // Held by the gift for as long as it lives.
    engine::SpriteFrame* getSpriteFrame() const { return _picture.get(); }
    // A picture was found; only valid gifts are offered.
    bool isValid() const { return _picture != nullptr; }

    // Whether the current user can pay cost x factor in the gift's currency.
    bool canUse(float factor) const;
    // Charges cost x factor (cut toward zero) to the current user and reports it to the server.
    void applyCharges(float factor) const;

private:
    int _cost = 0;
    std::string _id;
    // Our own reference: the frame cache may drop its frames while the gift lives on.
    engine::RefPtr<engine::SpriteFrame> _picture;
    int _costType = 1;
};
