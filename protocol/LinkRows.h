#pragma once
// What differs between the links that run a record conversation, one named
// row per link, and the limits every link takes from the settings. The
// conversation (protocol/RecordConversation) reads nothing else about its
// link; windows and transports pick a row by its name and never change it.
//
// Each field is one rule. A rule that a link never meets (a refusal of a
// frame of ours on a link that sends it again, a receive on a link that
// only sends) keeps the value the link would have, so the table of rows
// reads the same across.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <vector>

namespace conversation {

// A moment of the owner's monotonic clock, and a span between two.
using Time = std::chrono::nanoseconds;
using Span = std::chrono::nanoseconds;

struct LinkRules {
    // Pauses.
    // The least time between two frames to the scale: every write of the
    // conversation carries it (or a longer gap) to the transport, which
    // keeps it from when the frame before has left the link.
    Span frameGap{0};
    // Between the EOT that closes a kind and the ENQ of the next one, for a
    // send and for a receive (and before a kind asked for again).
    Span sendKindGap{std::chrono::milliseconds(10)};
    Span receiveKindGap{std::chrono::milliseconds(10)};
    // Between two EOTs of an ending.
    Span eotGap{std::chrono::milliseconds(10)};
    // Wait after the connect before the first ENQ.
    Span enqAfterConnect{0};

    // Sending.
    // An ENQ, and the scale's ACK to it, before each record and once after
    // the last.
    bool enqBeforeEachRecord = false;
    // An EOT where the scale should take a frame of ours (our ENQ before a
    // record, a record) is a refusal that ends the conversation (Refused)
    // with eotsAfterRefusedFrame EOTs; otherwise it is answered as any other
    // refusal: the frame is sent again.
    bool eotRefusesFrame = false;
    int eotsAfterRefusedFrame = 0;
    // EOTs when a record to send could not be built.
    int eotsAfterUnbuiltRecord = 0;
    // EOTs when the scale refuses streamed records with NAK, to the ENQ or
    // to the last record.
    int eotsAfterNakToStream = 1;
    // EOTs that close a conversation whose last kind was a send.
    int eotsClosingSend = 1;

    // Receiving.
    // The scale's ENQ (before its frames) is answered with ACK.
    bool ackScaleEnq = false;
    // The bytes that can start an answer or a frame of the scale: bytes at
    // the front that are none of them are noise and dropped, while the
    // scale answers an ENQ or sends its frames. Empty: nothing is dropped.
    QByteArray frameStarts;
    // The scale's EOT after its frames is answered with EOT, and the
    // scale's ACK to that ends the kind; otherwise the EOT ends it at once.
    bool answerScaleEot = false;
    // The gap before the next kind counts from the scale's bytes that ended
    // a received kind, not from the program's frame before them.
    bool kindGapFromScaleEnd = false;
    // EOTs that close a conversation whose last kind was a receive.
    int eotsClosingReceive = 0;
    // EOTs when the scale refuses a kind it should give: an EOT to the ENQ,
    // or after the request where the kind says so.
    int eotsAfterRefusedKind = 0;
    // EOTs when what came of a kind could not be kept (its complete step
    // refuses it).
    int eotsAfterFailedKind = 0;
    // EOTs when the request of a kind could not be built.
    int eotsAfterUnbuiltRequest = 0;
    // EOTs after the ACK to a reply that says all (Answer::AckAndEnd).
    int eotsAfterFinalReply = 0;

    // Endings.
    // EOTs sent when the time-out ends the conversation.
    int eotsAfterTimeout = 0;
    // EOTs sent when the conversation gives up: a frame of ours, or one of
    // the scale's, refused once more than the resend limit allows.
    int eotsAfterGiveUp = 0;
};

// The serial send of all data (the send-all window): an ENQ before each
// record, two EOTs at the end and at the time-out, one after a refusal.
LinkRules SerialSendAllLink();
// The serial send of the marked items: one EOT at the end and at the
// time-out.
LinkRules SerialSendSelectLink();
// The serial label format send: its one record closed by the EOTs at once,
// without an ENQ after it.
LinkRules SerialLabelLink();
// The serial receive of the scale's data and its version: noise before a
// frame dropped, the scale's EOT ends a kind, 1 s before the next kind, two
// EOTs at every ending.
LinkRules SerialReceiveLink();
// A networked scale served by the send engine (many at once): 1 ms between
// two frames, one closing EOT, the scale's EOT answered and its ACK awaited.
LinkRules NetworkEngineLink();
// A networked scale in a window of its own (label format, item receive):
// the ENQ 10 ms after the connect, an EOT on a refusal or a give-up.
LinkRules NetworkWindowLink();
// The version check of a networked scale: as a window, but a scale that
// refuses the version gets no EOT.
LinkRules NetworkVersionLink();
// The speed key exchange with a networked scale.
LinkRules KeyExchangeLink();

// Every row by its name, in the order above.
struct NamedLinkRules {
    const char* name;
    LinkRules rules;
};
std::vector<NamedLinkRules> AllLinkRows();

// The limits a conversation runs with, the same on every link.
struct Limits {
    // Refusals of one frame in a row that are answered by sending it again.
    int resendLimit = 10;
    // No bytes for this long ends the conversation; 0: no time-out. Also
    // the connect time-out.
    Span timeout{0};
};

// The limits of the settings: the resend limit, and the transfer time-out
// (none when it is 0 or less).
Limits SettingsLimits();

} // namespace conversation
