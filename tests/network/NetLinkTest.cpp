// The link against a loopback peer that stamps arrivals with the kernel's
// clock: however soon the owner asks for the next frame, two frames reach
// the scale at least 1 ms apart.
#include "StampingPeer.h"

#include "network/NetLink.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Each step asks for the next frame the moment the answer is in.
TEST(NetLinkGapTest, FramesAskedForAtOnceLeaveOneMillisecondApart)
{
    StampingPeer peer([](const QByteArray&) { return QByteArray("\x06"); });
    NetLink link;
    int steps = 0;
    link.onConnected = [&] { link.Write("\x05", 0ns); };
    link.onArrived = [&](const QByteArray&) {
        if (++steps < 50)
            link.Write("\x05", 0ns);
    };
    link.Open({QHostAddress::LocalHost, peer.Port()});
    ASSERT_TRUE(WaitUntil([&] { return peer.FrameCount() >= 50; }));
    EXPECT_GE(peer.ShortestGapNs(), 1000000);
    link.Close();
}

// A frame still queued when the link closes goes out before the socket does
// (the final EOT of a send).
TEST(NetLinkCloseTest, AFrameQueuedAtTheCloseStillReachesTheScale)
{
    StampingPeer peer([](const QByteArray&) { return QByteArray("\x06"); });
    NetLink link;
    link.onConnected = [&] {
        link.Write("\x05", 0ns);
        link.Write("\x04", 0ns);
        link.Close();
    };
    link.Open({QHostAddress::LocalHost, peer.Port()});
    ASSERT_TRUE(WaitUntil([&] { return peer.FrameCount() == 2; }));
    EXPECT_EQ(peer.Arrivals().last().frame, QByteArray("\x04"));
}

} // namespace
