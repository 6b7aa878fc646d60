/*
 * Runs one ConversationDriver per scale, each on its own NetLink, all built together in Run, and
 * turns each driver's events into the signals of that scale's row. A Scale entry keeps the scale's
 * finished and completed state; End is the one path that closes a scale, shows its last text,
 * counts it and, at the last scale of a running run, releases the menu lock and emits runEnded.
 * Stop closes every link without End, so it emits no ending.
 */
#include "network/SendEngine.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "network/ScaleLink.h"
#include "protocol/ConversationDriver.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

// " Send.... (k/n)", built once a record for every scale: in one buffer of
// its size, not a template searched and filled in twice.
QString SendingText(int record, int total)
{
    // Twelve characters hold any 32-bit int's digits, sign and terminator: "-2147483648" is 11
    // plus the NUL.
    char digits[2][12];
    const int recordDigits = std::snprintf(digits[0], sizeof digits[0], "%d", record);
    const int totalDigits = std::snprintf(digits[1], sizeof digits[1], "%d", total);
    QString text;
    // 13 counts the fixed characters, 11 of " Send.... (" plus '/' and ')'; record 7 of 120
    // reserves 17 for " Send.... (7/120)".
    text.reserve(13 + recordDigits + totalDigits);
    text.append(QLatin1String(" Send.... ("));
    text.append(QLatin1String(digits[0], recordDigits));
    text.append(QLatin1Char('/'));
    text.append(QLatin1String(digits[1], totalDigits));
    text.append(QLatin1Char(')'));
    return text;
}

qint64 NowMs()
{
    // One static clock, started on the first call; only differences from startMs_ are reported.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
} // namespace

// finished makes End act once per scale, and finishedAt counts milliseconds from the start of Run.
struct SendEngine::Scale {
    NetLink* link = nullptr;
    std::unique_ptr<ConversationDriver> driver;
    bool finished = false;
    bool completed = false;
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

bool SendEngine::Run(const QList<ScaleTarget>& scales, std::vector<DataKind> kinds)
{
    // Stopping first ends an earlier run's conversations and gives the lock back before the state
    // is reset.
    Stop();
    kinds_ = std::move(kinds);
    scales_.clear();
    finishedCount_ = 0;
    resends_ = 0;
    startMs_ = NowMs();

    for (int pos = 0; pos < scales.size(); ++pos) {
        auto s = std::make_unique<Scale>();
        s->link = new NetLink(this);
        s->driver = std::make_unique<ConversationDriver>(this, *s->link);
        // Each handler keeps its position, so scales_ must keep Run's order for events to reach
        // the right row.
        s->driver->onEvent = [this, pos](const conversation::Output& event) { OnEvent(pos, event); };
        // The row shows the connect before the ENQ goes.
        connect(s->link, &NetLink::connected, this, [this, pos] {
            // A connect that arrives after the scale has ended leaves its final text alone.
            if (!scales_[pos]->finished)
                emit progressText(pos, SocketStateText(scales_[pos]->link->SocketState()));
        });
        scales_.push_back(std::move(s));
    }

    bool anyData = false;
    for (int pos = 0; pos < scales.size(); ++pos)
        anyData = anyData || HasRecords(pos);
    // With no data anywhere, every row shows its first kind and "Data is Empty.", but running_
    // stays false, the lock is not held and runEnded is not emitted; the caller must react to the
    // false return.
    if (!anyData) {
        for (int pos = 0; pos < ScaleCount(); ++pos) {
            scales_[pos]->finished = scales_[pos]->completed = true;
            EmitFirstKind(pos);
            emit progressText(pos, QStringLiteral("Data is Empty."));
        }
        return false;
    }

    running_ = true;
    // The lock is held before any End below, so the End of the last scale is the one that releases
    // it.
    menuLock_.Hold();
    for (int pos = 0; pos < scales.size(); ++pos) {
        Scale& s = *scales_[pos];
        // A scale without records ends at once as completed and counts towards the finish, so the
        // others can still end the run.
        if (!HasRecords(pos)) {
            s.link->SetActive(false);
            EmitFirstKind(pos);
            End(pos, QStringLiteral("Data is Empty."), true);
            continue;
        }
        ScaleAddress address;
        QString problem;
        // A bad address ends only this scale, as failed, with the parse problem as its row text.
        if (!ParseScaleAddress(scales[pos].ip, scales[pos].port, address, problem)) {
            End(pos, problem, false);
            continue;
        }
        s.link->Open(address);
        EmitFirstKind(pos);
        emit progressText(pos, SocketStateText(s.link->SocketState()));
        s.driver->Run(MakeConversation(pos));
    }
    return true;
}

// The scale's kinds in their order, each record built when its turn comes.
std::unique_ptr<conversation::RecordConversation> SendEngine::MakeConversation(int pos) const
{
    std::vector<conversation::RecordKind> kinds;
    for (const DataKind& kind : kinds_) {
        conversation::RecordKind k;
        // Counts are read once, when the conversation is made; the build wrapper binds pos so the
        // conversation passes only the record index.
        k.count = kind.count(pos);
        k.build = [build = kind.build, pos](int record) { return build(pos, record); };
        kinds.push_back(std::move(k));
    }
    return std::make_unique<conversation::RecordConversation>(conversation::NetworkEngineLink(),
                                                              conversation::SettingsLimits(), std::move(kinds));
}

// Every row names the kind it starts with, also one with nothing to send.
void SendEngine::EmitFirstKind(int pos)
{
    emit kindText(pos, kinds_.empty() ? QString() : kinds_[0].name);
}

bool SendEngine::HasRecords(int pos) const
{
    for (const DataKind& kind : kinds_)
        if (kind.count(pos) > 0)
            return true;
    return false;
}

void SendEngine::Stop()
{
    running_ = false;
    for (auto& s : scales_) {
        s->driver->Stop();
        s->link->Close();
    }
    menuLock_.Release();
}

bool SendEngine::Completed(int pos) const
{
    return pos >= 0 && pos < ScaleCount() && scales_[pos]->completed;
}

qint64 SendEngine::FinishedAtMs(int pos) const
{
    return scales_[pos]->finishedAt;
}

void SendEngine::OnEvent(int pos, const conversation::Output& event)
{
    using Type = conversation::Output::Type;
    switch (event.type) {
    case Type::KindStarted:
        // Kind 0's name was already shown by EmitFirstKind, so only later kinds rewrite the kind
        // column; each kind start resets the progress text to " Start ".
        if (event.kind > 0)
            emit kindText(pos, kinds_[size_t(event.kind)].name);
        emit progressText(pos, QStringLiteral(" Start "));
        break;
    case Type::RecordSent:
        // Record 3 of 50 shows " Send.... (3/50)".
        emit progressText(pos, SendingText(event.record, event.total));
        break;
    case Type::RecordDelivered:
        emit recordDelivered(pos, event.kind, event.record);
        break;
    case Type::Ended:
        // Resends add up over all scales, each taken from its conversation when it ends.
        resends_ += scales_[pos]->driver->Conversation()->Resends();
        End(pos, EndingText(pos, event), event.ending == conversation::Ending::Completed);
        break;
    case Type::Write:
    case Type::FrameTaken:
        break;
    }
}

// A failed scale's row says why in words, so the grid alone tells which
// scale failed and what to check.
QString SendEngine::EndingText(int /*pos*/, const conversation::Output& ended) const
{
    using conversation::Ending;
    // Endings not named here keep the incomplete text; a completed one returns its text without a
    // reason, and a lost link uses notConnected when it has no reason and socketError otherwise.
    QString text = texts_.incomplete;
    switch (ended.ending) {
    case Ending::Completed: return QStringLiteral("Transmission is completed");
    case Ending::ConnectFailed: text = texts_.connectError; break;
    case Ending::LinkLost: text = ended.reason.isEmpty() ? texts_.notConnected : texts_.socketError; break;
    default: break;
    }
    return WithReason(text, EndingInWords(ended));
}

void SendEngine::End(int pos, const QString& text, bool completed)
{
    Scale& s = *scales_[pos];
    // A scale that has already ended ignores a later End, so finishedCount_ counts each scale
    // once.
    if (s.finished)
        return;
    s.finished = true;
    s.completed = completed;
    s.finishedAt = NowMs() - startMs_;
    // The driver and link stop before the signals, so a handler already sees the scale closed.
    s.driver->Stop();
    s.link->Close();
    emit progressText(pos, text);
    emit scaleEnded(pos, completed);
    // With three scales the third End brings the count to 3 and ends the run; after Stop, running_
    // is false and no runEnded follows.
    if (++finishedCount_ < ScaleCount() || !running_)
        return;
    running_ = false;
    menuLock_.Release();
    // allCompleted needs every scale completed, empty ones included.
    bool all = true;
    for (const auto& sc : scales_)
        all = all && sc->completed;
    emit runEnded(all);
}
