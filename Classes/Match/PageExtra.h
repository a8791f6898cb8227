#pragma once

#include <string>

#include "Match/MatchTypes.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

// The parameters a page or a match is opened with. A reference-counted engine object used as a
// value: every holder keeps its own copy, copied member by member (the count is not copied).
class PageExtra : public engine::Ref {
public:
    PageExtra() = default;
    PageExtra(const PageExtra& other);
    PageExtra& operator=(const PageExtra& other);
    ~PageExtra() override = default;

    int players = 0;             // seats of the match: 2, 3 or 4 ("PP")
    BattleMode battleMode = Mode::NONE;     // "MO"
    Variation variation = Variant::CLASSIC;  // "GT"
    int amount = 0;              // entry fee in coins ("CS")
    std::string text;
    // "text": the caption while players are found; "type": "CREATE" or "JOIN" for private
    // tables; "players": the offline seats, "1".."n" to player maps.
    engine::ValueMap extras;
    RoomType roomType = Room::NONE;         // "RT"
};
