#pragma once
// One networked scale served by a record conversation in a window of its
// own (the version check, a label format send, the item receive, the speed
// key exchange): the scale's link and the driver that runs the
// conversation on it. The window gives the kinds, starts it, shows its
// progress and reacts to its one ending; by then the link is closing (the
// frames still queued, a final EOT, go first).
//
// The link holds the main window's commands (MainMenuLock) from its start
// to its stop or its ending; they are back by the time the window hears
// the ending, and the window neither holds nor releases them.
#include "core/MainWindowPort.h"
#include "network/NetLink.h"
#include "protocol/RecordConversation.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class ConversationDriver;

// Why a conversation with a networked scale failed, in words for the
// window's row or status line: "no answer within 2 s", "refused by the
// scale", "the scale closed the connection", the socket's own words
// ("Connection refused"), the database's own when it would not keep what
// the scale sent ("the database refused it: disk full"), ...; empty for a
// completed one.
QString EndingInWords(const conversation::Output& ended);
// A failure's text, " - " and why in words, so that the line alone tells
// what to check.
QString WithReason(const QString& text, const QString& reason);

class ScaleLink : public QObject {
    Q_OBJECT
public:
    // rules: the row of the window's link (protocol/LinkRows.h).
    explicit ScaleLink(conversation::LinkRules rules, QObject* parent = nullptr);
    ~ScaleLink() override;

    // Connects to the scale at ip and portText and runs the kinds on it with
    // the link's row and the limits of the settings. False, with the reason
    // in problem and nothing started, for an address that is not a dotted
    // IPv4 address or a port that is not a number 1 to 9999.
    bool Start(const QString& ip, const QString& portText, std::vector<conversation::RecordKind> kinds,
               QString& problem);
    // Ends without an ending event (the window closes).
    void Stop();
    bool Running() const;

    // Every event of the conversation (kinds, progress, frames taken, the
    // ending), the ending last. A record that could not be built, or a frame
    // the database would not keep, has had its error box by the time the
    // ending comes (the conversation is over and its EOT on its way), never
    // inside a step of the conversation.
    std::function<void(const conversation::Output& event)> onEvent;

private:
    conversation::LinkRules rules_;
    NetLink* link_;
    std::unique_ptr<ConversationDriver> driver_;
    MainMenuLock menuLock_;
};
