/*
 * Turns a join message into seats and players. The constructor reads the id and the two indexes,
 * then passes each map entry of "players" to addPlayer, which files the player by id and notes the
 * id under its seat. getCurrentPlayer goes the other way, from seat to id to player.
 */
#include "Dormant/Room.h"

#include "engine/base/Log.h"

using engine::Value;
using engine::ValueMap;

namespace room {

// The type is tested before the value is read, so a text "2" is refused, not converted.
bool Room::isSeatIndex(const Value& v) {
    if (v.getType() != Value::Type::INTEGER) return false;
    int index = v.asInt();
    return index >= 0 && index < kSeats;
}

namespace {
// A missing or non-integer value becomes 0, which is also a real seat.
int intAt(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it != map.end() && it->second.getType() == Value::Type::INTEGER ? it->second.asInt() : 0;
}
}  // namespace

Room::Room(const ValueMap& map) {
    auto id = map.find("roomId");
    if (id != map.end() && id->second.getType() == Value::Type::STRING) roomId = id->second.asString();
    currentIndex = intAt(map, "currIndex");
    selfIndex = intAt(map, "selfIndex");
    auto list = map.find("players");
    if (list == map.end() || list->second.getType() != Value::Type::MAP) return;
    for (const auto& [playerId, entry] : list->second.asValueMap()) {
        if (entry.getType() != Value::Type::MAP) {
            engine::log("room: player %s is not a map, skipped", playerId.c_str());
            continue;
        }
        addPlayer(playerId, entry.asValueMap());
    }
}

void Room::addPlayer(const std::string& id, const ValueMap& entry) {
    auto index = entry.find("index");
    if (index == entry.end() || !isSeatIndex(index->second)) {
        engine::log("room: player %s has no seat index 0 to 3, skipped", id.c_str());
        return;
    }
    auto player = engine::RefPtr<Player>::adopt(new Player(Color::NONE, Game::LUDO));
    player->initInfo(entry);
    players[id] = player;
    // If two entries name the same seat, the later takes it; the earlier player stays in players
    // but no seat leads to it.
    seatIds[static_cast<size_t>(index->second.asInt())] = id;
}

// The shared empty string gives a bad index something lasting to refer to.
const std::string& Room::getSeatId(int seat) const {
    static const std::string none;
    return seat >= 0 && seat < kSeats ? seatIds[static_cast<size_t>(seat)] : none;
}

Player* Room::getCurrentPlayer() const {
    const std::string& id = getSeatId(currentIndex);
    if (id.empty()) return nullptr;
    auto it = players.find(id);
    return it == players.end() ? nullptr : it->second.get();
}

}  // namespace room
