#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/base/Value.h"
#include "support/EngineFixture.h"

namespace match_test {

// A fresh engine around each test, a record of the bus events a match publishes, and the sounds
// it plays.
class MatchFixture : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::setPlaybackObserver([this](const engine::AudioPlayback& p) { sounds.push_back(p.file); });
    }
    void TearDown() override {
        engine::setPlaybackObserver(nullptr);
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
        EngineFixture::TearDown();
    }

    // Records every publication of the event, in order.
    void record(const std::string& name) {
        PWEventListener* listener = PWEventListener::create(
            name, [this, name](engine::Value v) { events.emplace_back(name, std::move(v)); }, this, false);
        ASSERT_NE(listener, nullptr);
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    int countSounds(const std::string& file) const {
        int n = 0;
        for (const std::string& s : sounds) {
            if (s == file || s == "Sound/" + file) ++n;
        }
        return n;
    }

    std::vector<std::pair<std::string, engine::Value>> events;
    std::vector<std::string> sounds;
};

// Numbers of a ValueVector, for comparisons.
inline std::vector<int> ints(const engine::ValueVector& values) {
    std::vector<int> out;
    for (const engine::Value& v : values) out.push_back(v.asInt());
    return out;
}

inline engine::ValueVector values(const std::vector<int>& numbers) {
    engine::ValueVector out;
    for (int n : numbers) out.emplace_back(n);
    return out;
}

// A player map as the server sends it on a resynchronisation: token n under "n - 1".
inline engine::ValueMap fixturePlayerMap() {
    engine::ValueMap tokens;
    auto token = [](int gi) {
        engine::ValueMap m;
        m["GI"] = gi;
        return engine::Value(m);
    };
    tokens["0"] = token(0);
    tokens["1"] = token(15);
    tokens["2"] = token(55);
    tokens["3"] = token(99);
    engine::ValueMap info;
    info["NM"] = "Ravi";
    info["PC"] = "https://example.com/p.png";
    info["LV"] = 7;
    info["color"] = 1;
    info["PT"] = 2;
    info["TM"] = 1;
    info["TKS"] = engine::Value(tokens);
    return info;
}

}  // namespace match_test
