#pragma once

// What the files of BoardController share: its timings and texts, and the helpers that read
// event payloads and server messages. Included by those files only.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/base/Value.h"

namespace board_controller_detail {

constexpr float kJoinRetryInterval = 5.0f;
constexpr int kMissesAllowed = 2;
constexpr const char* kUndoOfferText = "6 6 6, Want to \nundo last 6 ?";

constexpr const char* kReconnectingText = "Reconnecting. \nPlease Don't Quit.";
constexpr float kReconnectInterval = 5.0f;
constexpr int kReconnectAttemptsPerRun = 5;
// The connection's attempt count past which a match against bots shown as online gives up.
constexpr int kBotMatchConnectAttempts = 2;

void breadcrumb(const std::string& line);

void countEvent(const std::string& group, const std::string& s1, const std::string& s2 = "", const std::string& s3 = "",
           const std::string& s4 = "", const std::string& s5 = "");

// An event payload's map, or an empty one for any other value.
const engine::ValueMap& mapOf(const engine::Value& value);

bool has(const engine::ValueMap& map, const char* key);

bool hasAll(const engine::ValueMap& map, std::initializer_list<const char*> keys);

bool isWholeNumber(const engine::Value& v);

const engine::Value& valueAt(const engine::ValueMap& map, const char* key);

bool isGameState(std::int64_t s);

// A room holds two to four players.
bool isPopulation(const engine::Value& v);

bool hasMap(const engine::ValueMap& map, const char* key);

}  // namespace board_controller_detail
