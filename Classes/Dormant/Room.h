#pragma once

#include <array>
#include <map>
#include <string>

#include "Match/Player.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace room {

// A joined server room as the older online flow kept it: the room's id, whose turn it is, the
// device user's seat and one player per id, each filed in its seat. Built from a room-join
// acknowledgement that RoomController::isValidAck has already accepted. Owns its players.
// (In namespace room because Room alone names the fee tiers.)
class Room {
public:
    explicit Room(const engine::ValueMap& map);
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    // Files a new player under id (replacing one filed there) and seats it at the entry's
    // "index". An entry without an int "index" 0 to 3 is skipped with one log line.
    void addPlayer(const std::string& id, const engine::ValueMap& entry);

    int getCurrentIndex() const { return currentIndex; }
    // The player in the current seat; null for an empty seat or an index outside 0 to 3.
    Player* getCurrentPlayer() const;

    // Read by tests.
    const std::map<std::string, engine::RefPtr<Player>>& getPlayers() const { return players; }
    const std::string& getSeatId(int seat) const;
    int getSelfIndex() const { return selfIndex; }
    const std::string& getRoomId() const { return roomId; }

    static constexpr int kSeats = 4;
    static bool isSeatIndex(const engine::Value& v);

private:
    std::map<std::string, engine::RefPtr<Player>> players;
    std::array<std::string, kSeats> seatIds;
    int currentIndex = 0;
    int selfIndex = 0;
    std::string roomId;
};

}  // namespace room
