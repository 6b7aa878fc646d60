// The link's step against a bare loopback peer: when the owner is told to
// judge the answer, and that two frames to one scale stay 1 ms apart.
#include "network/NetLink.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A peer that answers every byte it gets with ACK, after answerDelayMs.
class AckPeer : public QObject {
public:
    explicit AckPeer(int answerDelayMs) : delayMs_(answerDelayMs)
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            peer_ = server_.nextPendingConnection();
            peer_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(peer_, &QTcpSocket::readyRead, this, [this] {
                peer_->readAll();
                if (delayMs_ == 0)
                    peer_->write("\x06");
                else
                    QTimer::singleShot(delayMs_, Qt::PreciseTimer, peer_, [this] { peer_->write("\x06"); });
            });
        });
    }
    ScaleAddress Address() const { return {QHostAddress::LocalHost, server_.serverPort()}; }

private:
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
    int delayMs_;
};

struct StepTiming {
    int answerDelayMs;
    qint64 leastFrameToStepNs;
};

class NetLinkStepTest : public ::testing::TestWithParam<StepTiming> {};

// Each step sends the next frame at once, as the send engine does; every
// frame is at least 1 ms older than the step that follows it.
TEST_P(NetLinkStepTest, TheNextFrameNeverFollowsTheLastSoonerThanOneMillisecond)
{
    AckPeer peer(GetParam().answerDelayMs);
    NetLink link;
    QElapsedTimer sinceFrame;
    qint64 shortestNs = std::numeric_limits<qint64>::max();
    int steps = 0;
    QObject::connect(&link, &NetLink::connected, [&] {
        sinceFrame.start();
        link.SendToScale("\x05");
    });
    QObject::connect(&link, &NetLink::stepDue, [&] {
        shortestNs = std::min(shortestNs, sinceFrame.nsecsElapsed());
        if (++steps < 20) {
            sinceFrame.start();
            link.SendToScale("\x05");
        }
    });
    link.Open(peer.Address());
    ASSERT_TRUE(WaitUntil([&] { return steps == 20; }));
    EXPECT_GE(shortestNs, GetParam().leastFrameToStepNs);
    link.Close();
}

INSTANTIATE_TEST_SUITE_P(Answers, NetLinkStepTest,
                         ::testing::Values(StepTiming{0, 1000000},    // at once: the link waits out the millisecond
                                           StepTiming{3, 3000000}),   // later: the step follows the answer
                         [](const auto& info) { return info.param.answerDelayMs == 0 ? std::string("AtOnce") : std::string("After3ms"); });

} // namespace
