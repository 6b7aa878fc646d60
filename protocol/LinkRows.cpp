#include "protocol/LinkRows.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"

namespace conversation {

namespace {

using std::chrono::milliseconds;

// What every serial link shares: the serial scale closes a kind it gives
// with its EOT, asks for nothing again and is closed with two EOTs 10 ms
// apart, and it answers an EOT where it will not take a frame.
LinkRules SerialLink()
{
    LinkRules rules;
    rules.frameGap = Span{0};
    rules.sendKindGap = milliseconds(10);
    rules.receiveKindGap = milliseconds(1000);
    rules.eotGap = milliseconds(10);
    rules.enqAfterConnect = Span{0};
    rules.enqBeforeEachRecord = true;
    rules.eotRefusesFrame = true;
    rules.eotsAfterRefusedFrame = 1;
    rules.eotsAfterUnbuiltRecord = 1;
    rules.eotsAfterNakToStream = 1;
    rules.eotsClosingSend = 2;
    rules.ackScaleEnq = true;
    // The serial scale sends no STX and never asks for a frame of the
    // program again (NAK): both are noise there.
    rules.frameStarts = QByteArray("\x1b\x05\x06\x04");
    rules.answerScaleEot = false;
    // The second before the next kind runs from the scale's EOT.
    rules.kindGapFromScaleEnd = true;
    rules.eotsClosingReceive = 2;
    // A kind the scale will not give is closed as any other end.
    rules.eotsAfterRefusedKind = 2;
    rules.eotsAfterFailedKind = 2;
    rules.eotsAfterUnbuiltRequest = 0;
    rules.eotsAfterFinalReply = 0;
    rules.eotsAfterTimeout = 2;
    // A receive that gives up ends as its other failures do.
    rules.eotsAfterGiveUp = 2;
    return rules;
}

// What every networked scale shares: 1 ms between two frames, one EOT
// after the last kind sent, the scale's EOT after its frames answered with
// EOT and its ACK awaited, an EOT where ours should go sent again.
LinkRules NetworkLink()
{
    LinkRules rules;
    rules.frameGap = milliseconds(1);
    rules.sendKindGap = milliseconds(10);
    rules.receiveKindGap = milliseconds(10);
    rules.eotGap = milliseconds(10);
    rules.enqAfterConnect = Span{0};
    rules.enqBeforeEachRecord = false;
    rules.eotRefusesFrame = false;
    rules.eotsAfterRefusedFrame = 0;
    rules.eotsAfterUnbuiltRecord = 0;
    rules.eotsAfterNakToStream = 1;
    rules.eotsClosingSend = 1;
    rules.ackScaleEnq = false;
    rules.frameStarts = QByteArray();
    rules.answerScaleEot = true;
    rules.kindGapFromScaleEnd = false;
    rules.eotsClosingReceive = 0;
    rules.eotsAfterRefusedKind = 0;
    rules.eotsAfterFailedKind = 0;
    rules.eotsAfterUnbuiltRequest = 0;
    rules.eotsAfterFinalReply = 0;
    rules.eotsAfterTimeout = 0;
    rules.eotsAfterGiveUp = 0;
    return rules;
}

} // namespace

LinkRules SerialSendAllLink()
{
    LinkRules rules = SerialLink();
    // Only byte 0 of an answer counts, so nothing before it is dropped as
    // noise: a stray byte before an ACK makes the frame go again.
    rules.frameStarts = QByteArray();
    // A send that gives up ends as a refused one, which its window tells.
    rules.eotsAfterGiveUp = rules.eotsAfterRefusedFrame;
    return rules;
}

LinkRules SerialSendSelectLink()
{
    LinkRules rules = SerialSendAllLink();
    rules.eotsClosingSend = 1;
    rules.eotsClosingReceive = 1;
    rules.eotsAfterTimeout = 1;
    return rules;
}

LinkRules SerialLabelLink()
{
    LinkRules rules = SerialSendAllLink();
    rules.enqBeforeEachRecord = false;
    return rules;
}

LinkRules SerialReceiveLink()
{
    return SerialLink();
}

LinkRules NetworkEngineLink()
{
    return NetworkLink();
}

LinkRules NetworkWindowLink()
{
    LinkRules rules = NetworkLink();
    rules.enqAfterConnect = milliseconds(10);
    rules.eotsAfterRefusedFrame = 1;
    rules.eotsAfterUnbuiltRecord = 1;
    rules.eotsAfterRefusedKind = 1;
    rules.eotsAfterGiveUp = 1;
    return rules;
}

LinkRules NetworkVersionLink()
{
    LinkRules rules = NetworkWindowLink();
    // A scale without a version to give: the recorded one stays, and the
    // link closes without a word.
    rules.eotsAfterRefusedKind = 0;
    return rules;
}

LinkRules KeyExchangeLink()
{
    return NetworkWindowLink();
}

std::vector<NamedLinkRules> AllLinkRows()
{
    return {
        {"SerialSendAll", SerialSendAllLink()},   {"SerialSendSelect", SerialSendSelectLink()},
        {"SerialLabel", SerialLabelLink()},       {"SerialReceive", SerialReceiveLink()},
        {"NetworkEngine", NetworkEngineLink()},   {"NetworkWindow", NetworkWindowLink()},
        {"NetworkVersion", NetworkVersionLink()}, {"KeyExchange", KeyExchangeLink()},
    };
}

Limits SettingsLimits()
{
    Limits limits;
    limits.resendLimit = ResendLimit();
    limits.timeout = std::chrono::milliseconds(std::max(Settings().transferTimeout, 0));
    return limits;
}

} // namespace conversation
