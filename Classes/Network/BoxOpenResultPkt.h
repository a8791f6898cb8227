#pragma once

#include <string>

#include "Network/Packet.h"

// What an opened chest gave. Its writer names the fields differently from
// its reader; nothing sends this kind.
class BoxOpenResultPkt : public Packet {
public:
    static BoxOpenResultPkt* createPacket(const engine::ValueMap& map) { return build<BoxOpenResultPkt>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    int getPotions() const { return potions; }
    void setPotions(int value) { potions = value; }
    int getXp() const { return xp; }
    void setXp(int value) { xp = value; }
    int getCoins() const { return coins; }
    void setCoins(int value) { coins = value; }

private:
    int potions = 0;  // gems
    int xp = 0;  // crowns
    int coins = 0;
};
