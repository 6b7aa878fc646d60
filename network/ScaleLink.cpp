/*
 * Runs a record conversation with one networked scale through a ConversationDriver on its own
 * NetLink. It holds the main window's menu lock while the conversation runs and turns endings into
 * the words the windows show.
 */
#include "network/ScaleLink.h"

#include "desktop/ErrorMessage.h"
#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "protocol/ConversationDriver.h"

QString WithReason(const QString& text, const QString& reason)
{
    return text + QStringLiteral(" - ") + reason;
}

namespace {
QString WithinTimeout(const char* what)
{
    // transferTimeout is in milliseconds: 5000 gives "no answer within 5 s" and 2500 gives "within
    // 2.5 s".
    return QStringLiteral("%1 within %2 s").arg(QLatin1String(what)).arg(Settings().transferTimeout / 1000.0);
}
} // namespace

QString EndingInWords(const conversation::Output& ended)
{
    using conversation::Ending;
    switch (ended.ending) {
    case Ending::Completed: return QString();
    case Ending::ConnectFailed: return WithinTimeout("no connection");
    case Ending::TimedOut: return WithinTimeout("no answer");
    case Ending::Closed: return QStringLiteral("the scale closed the connection");
    case Ending::Failed:
        // With nothing to tell, neither a reason nor a kept failure, the failure is taken as a
        // record that could not be built.
        if (ended.notBuilt || (ended.reason.isEmpty() && !ended.notKept))
            return QStringLiteral("the record could not be built");
        return ended.notKept ? conversation::NotKeptInWords(*ended.notKept) : ended.reason;
    case Ending::LinkLost: return ended.reason.isEmpty() ? QStringLiteral("connection lost") : ended.reason;
    // These three endings share the words chosen below.
    case Ending::GaveUp:
    case Ending::Refused:
    case Ending::NakToLast: break;
    }
    // The refusals were the program's own when the database would not keep
    // what the scale sent.
    if (ended.notKept)
        return conversation::NotKeptInWords(*ended.notKept);
    return QStringLiteral("refused by the scale");
}

ScaleLink::ScaleLink(conversation::LinkRules rules, QObject* parent)
    : QObject(parent)
    , rules_(std::move(rules))
    , link_(new NetLink(this))
    , driver_(std::make_unique<ConversationDriver>(this, *link_))
{
    driver_->onEvent = [this](const conversation::Output& event) {
        // On the ending the socket is closed, each failure of the ending is shown in its own box,
        // and the lock is released, all before the window hears the event.
        if (event.type == conversation::Output::Type::Ended) {
            link_->Close();
            for (const AppError& failure : conversation::EndingFailures(event))
                ShowErrorMessage(failure);
            menuLock_.Release();
        }
        if (onEvent)
            onEvent(event);
    };
}

ScaleLink::~ScaleLink()
{
    Stop();
}

bool ScaleLink::Start(const QString& ip, const QString& portText, std::vector<conversation::RecordKind> kinds,
                      QString& problem)
{
    ScaleAddress address;
    // An address that cannot be parsed returns before anything is stopped or locked.
    if (!ParseScaleAddress(ip, portText, address, problem))
        return false;
    // A conversation still running is stopped before the link is opened again.
    driver_->Stop();
    link_->Open(address);
    menuLock_.Hold();
    driver_->Run(std::make_unique<conversation::RecordConversation>(rules_, conversation::SettingsLimits(),
                                                                    std::move(kinds)));
    return true;
}

void ScaleLink::Stop()
{
    driver_->Stop();
    link_->Close();
    menuLock_.Release();
}

bool ScaleLink::Running() const
{
    return driver_->Running();
}
