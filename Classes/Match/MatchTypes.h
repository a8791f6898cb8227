#pragma once

// The numbered vocabulary of a match. Colours, variations, modes, room tiers and game types
// travel as plain integers (wire fields, event payloads, value maps), so they are integers
// here too; the state sets are enumerations on int, so any number read from outside stays a
// valid value.

// Seat colour: 0 none, 1 red, 2 green, 3 yellow, 4 blue. A server seat index n is colour n + 1.
using LudoColor = int;
// 0 classic, 1 fast (a token turns into its home column at its own start square).
using Variation = int;
// 1 online public match, 2 local match against bots shown as an online search, 3 private table
// on the server, 4 offline pass-and-play on one device.
using BattleMode = int;
// Entry-fee tier of a public room, 1 to 6; 0 for private tables and offline play.
using RoomType = int;
// 0 Ludo, 1 Snakes-and-Ladders.
using GameType = int;

// Named values of the integer types above; code compares and assigns these, never bare numbers.
namespace Color {
inline constexpr LudoColor NONE = 0;
inline constexpr LudoColor RED = 1;
inline constexpr LudoColor GREEN = 2;
inline constexpr LudoColor YELLOW = 3;
inline constexpr LudoColor BLUE = 4;
// A colour that names a seat of the board: RED to BLUE.
constexpr bool isSeat(LudoColor color) { return color >= RED && color <= BLUE; }
}  // namespace Color

namespace Variant {
inline constexpr Variation CLASSIC = 0;
inline constexpr Variation FAST = 1;
}  // namespace Variant

namespace Mode {
inline constexpr BattleMode NONE = 0;
inline constexpr BattleMode ONLINE = 1;
inline constexpr BattleMode BOTS = 2;
inline constexpr BattleMode PRIVATE_TABLE = 3;
inline constexpr BattleMode PASS_AND_PLAY = 4;
// Modes whose match runs through the game server.
constexpr bool isLive(BattleMode mode) { return mode == ONLINE || mode == PRIVATE_TABLE; }
}  // namespace Mode

namespace Room {
// Private tables and offline play have no fee tier.
inline constexpr RoomType NONE = 0;
inline constexpr RoomType FIRST = 1;
inline constexpr RoomType LAST = 6;
}  // namespace Room

namespace Game {
inline constexpr GameType LUDO = 0;
inline constexpr GameType SNAKES_LADDERS = 1;
}  // namespace Game

enum PieceState : int {
    PIECE_HOME = 0,
    PIECE_ON_GLOBE = 1,
    PIECE_ON_STAR = 2,
    PIECE_ON_GOAL = 3,
    PIECE_ON_WINNER_ROAD = 4,
    PIECE_OUT = 6,
};

// Kept on every token; nothing reads it.
using PieceAction = int;

enum PlayerType : int {
    PLAYER_LOCAL_HUMAN = 0,
    PLAYER_BOT = 1,
    PLAYER_REMOTE = 2,
    PLAYER_USER = 3,
};

enum PlayerState : int {
    PLAYER_IDLE = 0,
    PLAYER_DICE_ROLL = 1,
    PLAYER_TOKEN_SELECTION = 2,
    PLAYER_FINISHED = 4,
    PLAYER_LEFT = 5,
};

enum GameState : int {
    GAME_STOPPED = 0,
    GAME_SEARCHING = 1,
    GAME_COUNTDOWN = 2,
    GAME_RUNNING = 3,
    GAME_ENDED = 5,
    GAME_TOKEN_MOVING = 7,
    GAME_TURN_HANDOVER = 8,
};

enum GameBotType : int {
    BOT_RANDOM = 0,
    BOT_SMART = 2,
};
