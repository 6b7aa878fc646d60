// The link against a loopback peer that stamps arrivals with the kernel's
// clock: however soon the owner asks for the next frame, two frames reach
// the scale at least the gap the frame carries apart.
#include "StampingPeer.h"

#include "network/NetLink.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Each step asks for the next frame the moment the answer is in, with the
// networked scales' frame gap.
TEST(NetLinkGapTest, FramesAskedForAtOnceLeaveOneMillisecondApart)
{
    StampingPeer peer([](const QByteArray&) { return QByteArray("\x06"); });
    NetLink link;
    int steps = 0;
    link.onConnected = [&] { link.Write("\x05", 1ms); };
    link.onArrived = [&](const QByteArray&) {
        if (++steps < 50)
            link.Write("\x05", 1ms);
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

// Each answer of the scale reaches the conversation in a buffer of its own
// size; the socket keeps its read block for the next answer instead of
// handing it over and making a new 16 KB one for every answer of one byte.
TEST(NetLinkReadTest, EachAnswerArrivesInABufferOfItsOwnSize)
{
    StampingPeer peer([](const QByteArray&) { return QByteArray("\x06"); });
    NetLink link;
    QList<QByteArray> answers;
    link.onConnected = [&] { link.Write("\x05", std::chrono::nanoseconds{0}); };
    link.onArrived = [&](const QByteArray& bytes) {
        answers << bytes;
        if (answers.size() < 5)
            link.Write("\x05", std::chrono::nanoseconds{0});
    };
    link.Open({QHostAddress::LocalHost, peer.Port()});
    ASSERT_TRUE(WaitUntil([&] { return answers.size() >= 5; }));
    for (const QByteArray& answer : answers) {
        EXPECT_EQ(answer, QByteArray("\x06"));
        EXPECT_LT(answer.capacity(), 64) << "the socket's read block went with the answer";
    }
    link.Close();
}

} // namespace
