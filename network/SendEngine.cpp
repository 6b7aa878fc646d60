#include "network/SendEngine.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "protocol/SendBuffer.h"
#include "protocol/LinkState.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

namespace {
constexpr int kKindGapMs = 10;  // between the EOT of a kind and the next ENQ

// A failed scale's row: the window's text for the failure, then why in
// words, so the grid alone tells which scale failed and what to check.
QString WithReason(const QString& text, const QString& reason)
{
    return text + QStringLiteral(" - ") + reason;
}

QString WithinTimeout(const char* what)
{
    return QStringLiteral("%1 within %2 s").arg(QLatin1String(what)).arg(Settings().transferTimeout / 1000.0);
}

qint64 NowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
} // namespace

struct SendEngine::Scale {
    NetLink* link = nullptr;
    QTimer* connectTimer = nullptr;
    QTimer* timeoutTimer = nullptr;
    int kind = 0;
    bool started = false;
    bool finished = false;
    bool completed = false;
    int resends = 0;
    qint64 finishedAt = 0;
};

SendEngine::SendEngine(Texts texts, QObject* parent)
    : QObject(parent)
    , texts_(std::move(texts))
{
}

SendEngine::~SendEngine()
{
    Stop();
}

bool SendEngine::Run(const QList<ScaleTarget>& scales, std::vector<RecordKind> kinds)
{
    Stop();
    kinds_ = std::move(kinds);
    scales_.clear();
    finishedCount_ = 0;
    resends_ = 0;
    resendLimit_ = ResendLimit();
    startMs_ = NowMs();
    const int timeout = Settings().transferTimeout > 0 ? Settings().transferTimeout : 0;

    for (int pos = 0; pos < scales.size(); ++pos) {
        auto s = std::make_unique<Scale>();
        s->link = new NetLink(this);
        s->connectTimer = new QTimer(this);
        s->timeoutTimer = new QTimer(this);
        // A coarse timer may end a time-out up to 5% early.
        for (QTimer* t : {s->connectTimer, s->timeoutTimer}) {
            t->setSingleShot(true);
            t->setTimerType(Qt::PreciseTimer);
        }
        s->connectTimer->setInterval(timeout);
        s->timeoutTimer->setInterval(timeout);
        connect(s->link, &NetLink::connected, this, [this, pos] { Connected(pos); });
        connect(s->link, &NetLink::bytesArrived, this, [this, pos] {
            // New bytes are progress: the reply time-out counts from here.
            QTimer* t = scales_[pos]->timeoutTimer;
            if (t->isActive())
                t->start();
        });
        connect(s->link, &NetLink::stepDue, this, [this, pos] { Step(pos); });
        connect(s->link, &NetLink::socketError, this, [this, pos] {
            End(pos, WithReason(texts_.socketError, scales_[pos]->link->ErrorText()), false);
        });
        connect(s->connectTimer, &QTimer::timeout, this, [this, pos] {
            End(pos, WithReason(texts_.connectError, WithinTimeout("no connection")), false);
        });
        connect(s->timeoutTimer, &QTimer::timeout, this, [this, pos] {
            End(pos, WithReason(texts_.incomplete, WithinTimeout("no answer")), false);
        });
        scales_.push_back(std::move(s));
    }

    bool anyData = false;
    for (int pos = 0; pos < scales.size(); ++pos)
        anyData = anyData || HasRecords(pos);
    if (!anyData) {
        for (int pos = 0; pos < ScaleCount(); ++pos) {
            scales_[pos]->finished = scales_[pos]->completed = true;
            EmitFirstKind(pos);
            emit progressText(pos, QStringLiteral("Data is Empty."));
        }
        return false;
    }

    running_ = true;
    for (int pos = 0; pos < scales.size(); ++pos) {
        Scale& s = *scales_[pos];
        if (!HasRecords(pos)) {
            s.link->SetActive(false);
            EmitFirstKind(pos);
            End(pos, QStringLiteral("Data is Empty."), true);
            continue;
        }
        ScaleAddress address;
        QString problem;
        if (!ParseScaleAddress(scales[pos].ip, scales[pos].port, address, problem)) {
            End(pos, problem, false);
            continue;
        }
        s.link->Open(address);
        s.link->Comm().departmentCode = scales[pos].department;
        s.link->Comm().processNumber = 0;
        s.link->Comm().totalCount = kinds_.empty() ? 0 : kinds_[0].count(pos);
        if (timeout > 0)
            s.connectTimer->start();
        EmitFirstKind(pos);
        emit progressText(pos, SocketStateText(s.link->SocketState()));
    }
    return true;
}

// Every row names the kind it starts with, also one with nothing to send.
void SendEngine::EmitFirstKind(int pos)
{
    emit kindText(pos, kinds_.empty() ? QString() : kinds_[0].name);
}

bool SendEngine::HasRecords(int pos) const
{
    for (const RecordKind& kind : kinds_)
        if (kind.count(pos) > 0)
            return true;
    return false;
}

void SendEngine::Stop()
{
    running_ = false;
    for (auto& s : scales_) {
        s->connectTimer->stop();
        s->timeoutTimer->stop();
        s->link->Close();
    }
}

bool SendEngine::Completed(int pos) const
{
    return pos >= 0 && pos < ScaleCount() && scales_[pos]->completed;
}

qint64 SendEngine::FinishedAtMs(int pos) const
{
    return scales_[pos]->finishedAt;
}

// A scale is served from the moment it is connected, however late.
void SendEngine::Connected(int pos)
{
    Scale& s = *scales_[pos];
    s.connectTimer->stop();
    if (s.finished || s.started)
        return;
    s.started = true;
    emit progressText(pos, SocketStateText(s.link->SocketState()));
    NetLink& link = *s.link;
    link.ResetComm();
    link.Comm().currentCount = -1;
    link.Comm().SetENQBuffer();
    Send(pos);
    if (s.finished)
        return;
    if (Settings().transferTimeout > 0)
        s.timeoutTimer->start();
    emit progressText(pos, QStringLiteral(" Start "));
}

void SendEngine::Send(int pos)
{
    if (!scales_[pos]->link->SendBuffer())
        End(pos, WithReason(texts_.notConnected, QStringLiteral("connection lost")), false);
}

void SendEngine::Step(int pos)
{
    Scale& s = *scales_[pos];
    if (s.finished || !s.started)
        return;
    LinkState& comm = s.link->Comm();
    comm.DropLeadingLineEnds();
    if (comm.receivedCount < 1)
        return;
    if (comm.receiveBuffer.at(0) != Link::ACK) {
        // Refused or garbled: the same frame again, a bounded number of times.
        if (++s.resends > resendLimit_) {
            End(pos, WithReason(texts_.incomplete, QStringLiteral("refused by the scale")), false);
            return;
        }
        ++resends_;
        comm.ResetGetBufferValue();
        Send(pos);
        return;
    }
    s.resends = 0;
    if (comm.currentCount >= 0)
        emit recordDelivered(pos, s.kind, comm.currentCount);
    const int k = ++comm.currentCount;
    if (k < comm.totalCount)
        SendRecord(pos, k);
    else
        NextKind(pos);
}

void SendEngine::SendRecord(int pos, int k)
{
    Scale& s = *scales_[pos];
    if (!s.link->IsConnected()) {
        End(pos, WithReason(texts_.notConnected, QStringLiteral("connection lost")), false);
        return;
    }
    const BuiltFrame built = kinds_[s.kind].build(pos, k);
    if (!built) {
        End(pos, WithReason(texts_.incomplete, QStringLiteral("the record could not be built")), false);
        return;
    }
    s.link->Comm().SetBufferValue(built.frame, built.frame.size());
    emit progressText(pos, QStringLiteral(" Send.... (%1/%2)").arg(k).arg(s.link->Comm().totalCount));
    Send(pos);
}

void SendEngine::NextKind(int pos)
{
    Scale& s = *scales_[pos];
    for (int j = s.kind + 1; j < int(kinds_.size()); ++j) {
        if (kinds_[j].count(pos) > 0) {
            SwitchKind(pos, j);
            return;
        }
    }
    FinalEnd(pos);
}

void SendEngine::SwitchKind(int pos, int kind)
{
    Scale& s = *scales_[pos];
    NetLink& link = *s.link;
    s.kind = kind;
    link.ResetComm();
    LinkState& comm = link.Comm();
    comm.processNumber = static_cast<int16_t>(kind);
    comm.currentCount = -1;
    comm.totalCount = kinds_[kind].count(pos);
    comm.SetEOTBuffer();
    Send(pos);
    if (s.finished)
        return;
    link.Pause(kKindGapMs, [this, pos, kind] {
        Scale& sc = *scales_[pos];
        if (sc.finished)
            return;
        sc.link->Comm().SetENQBuffer();
        Send(pos);
        if (sc.finished)
            return;
        emit kindText(pos, kinds_[kind].name);
        emit progressText(pos, QStringLiteral(" Start "));
    });
}

void SendEngine::FinalEnd(int pos)
{
    NetLink& link = *scales_[pos]->link;
    link.Comm().ResetGetBufferValue();
    link.Comm().SetEOTBuffer();
    link.SendBuffer();
    End(pos, QStringLiteral("Transmission is completed"), true);
}

void SendEngine::End(int pos, const QString& text, bool completed)
{
    Scale& s = *scales_[pos];
    if (s.finished)
        return;
    s.finished = true;
    s.completed = completed;
    s.finishedAt = NowMs() - startMs_;
    s.connectTimer->stop();
    s.timeoutTimer->stop();
    s.link->Close();
    emit progressText(pos, text);
    emit scaleEnded(pos, completed);
    if (++finishedCount_ < ScaleCount() || !running_)
        return;
    running_ = false;
    bool all = true;
    for (const auto& sc : scales_)
        all = all && sc->completed;
    emit runEnded(all);
}
