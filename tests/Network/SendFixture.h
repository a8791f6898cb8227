#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Network/GameController.h"
#include "Network/IPacket.h"
#include "Network/NetworkController.h"
#include "engine/base/Ref.h"
#include "support/RecordingProtocol.h"

namespace test_support {

// The controller's transports are recording ones; the test keeps a reference to each it made.
class RecordingSendFixture : public ::testing::Test {
protected:
    void SetUp() override {
        NetworkController::setProtocolFactory([this](ProtocolType type) -> NetworkProtocol* {
            kinds.push_back(type);
            if (!makeTransports) return nullptr;
            RecordingProtocol* transport = RecordingProtocol::create();
            transport->setInitResult(initResult);
            made.emplace_back(transport);
            return transport;
        });
    }
    void TearDown() override {
        GameController::reset();
        NetworkController::reset();
        NetworkController::setProtocolFactory(nullptr);
        made.clear();
        engine::AutoreleasePool::getInstance()->clear();
    }

    RecordingProtocol* connected() {
        EXPECT_TRUE(NetworkController::sharedController()->connect(ProtocolType::WEB_SOCKET, "ws://127.0.0.1:9/ws"));
        engine::AutoreleasePool::getInstance()->clear();  // the end of the frame
        return made.empty() ? nullptr : made.back().get();
    }

    // One text out; the envelope read back from it.
    static IPacket* onlyEnvelope(RecordingProtocol* transport) {
        EXPECT_EQ(transport->sent().size(), 1u);
        if (transport->sent().size() != 1) return nullptr;
        IPacket* packet = IPacket::createReceivedPacket(transport->sent()[0]);
        if (packet) packet->autorelease();  // the test's reference goes back to the pool
        return packet;
    }

    std::vector<engine::RefPtr<RecordingProtocol>> made;
    std::vector<ProtocolType> kinds;
    bool makeTransports = true;
    bool initResult = true;
};

}  // namespace test_support
