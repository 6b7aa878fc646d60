#include "network/ScaleLink.h"

#include "desktop/ErrorMessage.h"
#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "protocol/ConversationDriver.h"

conversation::Limits NetworkLimits()
{
    conversation::Limits limits;
    limits.resendLimit = ResendLimit();
    limits.timeout = std::chrono::milliseconds(std::max(Settings().transferTimeout, 0));
    return limits;
}

BuiltFrame ShownIfNotBuilt(BuiltFrame built)
{
    if (!built)
        ShowErrorMessage(built.error);
    return built;
}

ScaleLink::ScaleLink(QObject* parent)
    : QObject(parent)
    , link_(new NetLink(this))
    , driver_(std::make_unique<ConversationDriver>(this, *link_))
{
    driver_->onEvent = [this](const conversation::Output& event) {
        if (event.type == conversation::Output::Type::Ended)
            link_->Close();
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
    if (!ParseScaleAddress(ip, portText, address, problem))
        return false;
    driver_->Stop();
    link_->Open(address);
    driver_->Run(std::make_unique<conversation::RecordConversation>(conversation::NetworkWindowLinkRules(),
                                                                    NetworkLimits(), std::move(kinds)));
    return true;
}

void ScaleLink::Stop()
{
    driver_->Stop();
    link_->Close();
}

bool ScaleLink::Running() const
{
    return driver_->Running();
}
