/*
 * Holds one chat line as an item for the recycling list: who wrote it, the text, the time, the
 * seat colour and the side it is shown on. init fills everything but the side, which setAlignment
 * sets separately.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Match/MatchTypes.h"
#include "Match/PWScrollData.h"

// One chat line of a match.
class Chat : public PWScrollData {
public:
    Chat() = default;
    ~Chat() override = default;

    using engine::Node::init;
    // This overload would hide the inherited init functions without the using declaration above
    // it.
    bool init(const std::string& actor, const std::string& message, std::int64_t timeStamp, LudoColor color);

    virtual const std::string& getActorName() const { return _actorName; }
    virtual void setActorName(const std::string& name) { _actorName = name; }
    virtual const std::string& getMessage() const { return _message; }
    virtual void setMessage(const std::string& message) { _message = message; }
    virtual std::int64_t getTimeStamp() const { return _timeStamp; }
    virtual void setTimeStamp(std::int64_t seconds) { _timeStamp = seconds; }

    // True for the device user's own lines.
    void setAlignment(bool leftAligned) { _leftAligned = leftAligned; }
    bool isLeftAligned() const { return _leftAligned; }
    LudoColor getColor() const { return _color; }

private:
    std::string _actorName;
    std::string _message;
    std::int64_t _timeStamp = 0;
    LudoColor _color = Color::NONE;
    bool _leftAligned = false;
};
