#pragma once
// The send engine: one record conversation per selected scale, all at once,
// each on its own link (NetLink) and stepped when its scale's answer
// arrives. No scale waits on another: a slow, refusing or dead scale ends on
// its own time-out or resend limit, one that hangs up at once, while the
// others go on.
//
// What one scale sees: ENQ; on each ACK the next record of the kind; at the
// end of a kind EOT, 10 ms, ENQ for the next kind (the first kind always
// opens the conversation, the others only when they have records); after
// the last kind a final EOT, then the connection is closed. A refused frame
// (any first byte but ACK) is sent again, at most ResendLimit times in a
// row. The reply time-out counts transferTimeout from the last bytes that
// arrived; it and the connect time-out run on precise timers, never early.
// Frames to one scale leave at least the row's frame gap apart (NetLink).
//
// The engine knows no window: it reports every text of a scale's row
// through signals and ends each scale exactly once. It holds the main
// window's commands (MainMenuLock) while it runs: from Run() to Stop() or
// to the end of its last scale, before runEnded.
#include "core/MainWindowPort.h"
#include "network/NetLink.h"
#include "protocol/Builders.h"
#include "protocol/RecordConversation.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

class SendEngine : public QObject {
    Q_OBJECT
public:
    struct ScaleTarget {
        QString ip;
        QString port;
        QString department;
    };
    // A kind of master data the engine sends (items, shop names, groups,
    // ...), by name, with its records for each scale; the engine makes the
    // conversation's kinds of them.
    struct DataKind {
        QString name;
        // Records of this kind for the scale at position pos (0-based).
        std::function<int(int pos)> count;
        // Builds record k for the scale: its frame, or none and why.
        std::function<BuiltFrame(int pos, int k)> build;
    };
    // The row texts that differ between the send windows. A failed scale's
    // row reads its text, " - " and why in words ("no answer within 30 s",
    // "refused by the scale", the socket's own "Connection refused").
    struct Texts {
        QString incomplete;    // reply time-out, resend limit, failed build, hang-up
        QString connectError;  // no connect within transferTimeout
        QString socketError;   // the socket reported an error
        QString notConnected;  // the link was lost when a record was due
    };

    explicit SendEngine(Texts texts, QObject* parent = nullptr);
    ~SendEngine() override;

    // Starts every scale that has records; the others end at once (empty,
    // or with the address problem). False when no scale has records: then
    // nothing runs and runEnded is not emitted.
    bool Run(const QList<ScaleTarget>& scales, std::vector<DataKind> kinds);
    // Ends every link at once without ending texts (the window closes).
    void Stop();

    bool Running() const { return running_; }
    int ScaleCount() const { return int(scales_.size()); }
    // Scale ends with its records all delivered (or it had none).
    bool Completed(int pos) const;
    int Resends() const { return resends_; }
    // Milliseconds from Run() to the end of the scale (benchmark).
    qint64 FinishedAtMs(int pos) const;

signals:
    void kindText(int pos, const QString& text);
    void progressText(int pos, const QString& text);
    // The scale acknowledged record k of kind index kind.
    void recordDelivered(int pos, int kind, int k);
    void scaleEnded(int pos, bool completed);
    // Every scale has ended: allCompleted when each one delivered all.
    void runEnded(bool allCompleted);

private:
    struct Scale;
    std::unique_ptr<conversation::RecordConversation> MakeConversation(int pos) const;
    void OnEvent(int pos, const conversation::Output& event);
    QString EndingText(int pos, const conversation::Output& ended) const;
    void End(int pos, const QString& text, bool completed);
    bool HasRecords(int pos) const;
    void EmitFirstKind(int pos);

    Texts texts_;
    std::vector<DataKind> kinds_;
    std::vector<std::unique_ptr<Scale>> scales_;
    int finishedCount_ = 0;
    int resends_ = 0;
    bool running_ = false;
    qint64 startMs_ = 0;
    MainMenuLock menuLock_;
};
