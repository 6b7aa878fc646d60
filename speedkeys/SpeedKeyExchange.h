#pragma once
// The two exchanges of a scale's key layout with the networked scale: Send
// puts the layout on the scale block by block ("05", ten keys a block),
// Receive asks the scale for its layout ("35") and takes its blocks.
//
// Each runs as a record conversation of its own on the scale's link
// (connect, ENQ, the blocks, the connect and reply time-outs) and keeps the
// scale's address, port and key database it was started with, whatever the
// window shows meanwhile.
//
// Why a receive stages the blocks: the scale's layout replaces the stored
// one only after the scale's final ACK, in one transaction, so a refusal,
// silence, a dropped line or a frame refused too often leaves the stored
// layout and the looks of its keys as they were. The staged layout holds
// exactly the keys the scale sent, as a fresh key table would.
//
// Each frame of the scale gets one answer: a scale counts answers, and a
// spare one would pass for the answer to its next frame. The conversation
// sees to it: a block frame waits for its ETX only as far as its length
// field places it, and the CR or LF a scale writes behind the ETX, in the
// same write or apart, is dropped unanswered.
//
// A failure is never reported as completed: every ending shows its own
// message after ended() has given the window back.
#include "network/ScaleLink.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

// What an exchange works with, fixed when the command starts it.
struct SpeedKeyExchangeRequest {
    QString address;     // the scale's IP address
    QString port;        // its TCP port ("5000" when the address is not listed)
    QString depart;      // its department code
    QString keyDbPath;   // its key database
    int keyCount = 60;   // 60: keys 1 to 60 (6 blocks), otherwise 120 (12 blocks)
};

class SpeedKeyExchange : public QObject {
    Q_OBJECT
public:
    enum class Direction { Send, Receive };

    explicit SpeedKeyExchange(QObject* parent = nullptr);
    ~SpeedKeyExchange() override;

    // False when the exchange could not start (the reason already shown):
    // nothing was sent and ended() does not follow.
    bool StartSend(const SpeedKeyExchangeRequest& request);
    bool StartReceive(const SpeedKeyExchangeRequest& request);
    // Ends a running exchange without a message and without ended() (the
    // window closes). The stored layout is left as it was.
    void Stop();
    bool Running() const { return scale_->Running(); }

signals:
    // The exchange has ended; completed: a send got the scale's last ACK,
    // a receive has replaced the stored layout. The ending's message box
    // follows.
    void ended(SpeedKeyExchange::Direction direction, bool completed);

private:
    bool Start(Direction direction, const SpeedKeyExchangeRequest& request, conversation::RecordKind kind);
    bool BuildBlocks(int blockCount);
    conversation::RecordKind SendKind() const;
    conversation::RecordKind ReceiveKind();

    void OnEnded(const conversation::Output& end);
    void StageBlock(const QByteArray& frame);
    std::optional<AppError> ReplaceStoredLayout();
    QString EndingText(const conversation::Output& ended) const;

    ScaleLink* scale_;
    Direction direction_ = Direction::Send;
    SpeedKeyExchangeRequest request_;
    QList<QByteArray> blocks_;       // send: every block frame, built at the start
    QMap<int, qint64> stagedKeys_;   // receive: key number -> PLU number
};
