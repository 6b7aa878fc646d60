#include "speedkeys/SpeedKeyExchange.h"

#include "db/DataAccess.h"
#include "db/KeyDatabase.h"
#include "db/SqlDb.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "protocol/Builders.h"
#include "protocol/LinkState.h"
#include "protocol/SendBuffer.h"
#include "speedkeys/SpeedKeyBlockFrame.h"


namespace {

constexpr char kStx = 0x02;
constexpr char kEot = 0x04;
constexpr char kAck = 0x06;

constexpr int kKeysPerBlock = kSpeedKeyBlockKeys;

// Receive phases (the link object's process number).
enum ReceivePhase : int16_t {
    kEnqSent = 0,     // waiting for the ACK to the ENQ
    kRequestSent = 1, // taking the scale's blocks until its EOT
    kEotSent = 2,     // waiting for the scale's final ACK
};

const QString kKeyRowsQuery =
    QStringLiteral("SELECT   cPreKeyN, cPrePluN, cPreItmN FROM SpeedKey ORDER BY  cPreKeyN");

QString RightAligned(qint64 number, int width)
{
    return QString::number(number).rightJustified(width, QLatin1Char(' '));
}

// cItmNam1 of the item with the PLU number; "" when there is none.
QString LookupItemName(qint64 plu)
{
    if (plu <= 0)
        return QString();
    auto rows = OpenRecordset(QStringLiteral("SELECT   cPluNumb, cItmNam1  FROM ItemMaster  WHERE Val(cPluNumb) = ?"),
                              {QVariant::fromValue<qlonglong>(plu)});
    if (!rows || rows->RecordCount() == 0)
        return QString();
    rows->MoveFirst();
    return rows->Text(QStringLiteral("cItmNam1"));
}

} // namespace

SpeedKeyExchange::SpeedKeyExchange(QObject* parent)
    : QObject(parent)
    , conversation_(new ScaleConversation(this, *this))
{
}

SpeedKeyExchange::~SpeedKeyExchange()
{
    conversation_->Stop();
}

bool SpeedKeyExchange::StartSend(const SpeedKeyExchangeRequest& request)
{
    if (Running())
        return false;
    const int blockCount = request.keyCount == 60 ? 6 : 12;
    request_ = request;
    if (!BuildBlocks(blockCount))
        return false;
    return Start(Direction::Send, request);
}

bool SpeedKeyExchange::StartReceive(const SpeedKeyExchangeRequest& request)
{
    if (Running())
        return false;
    // The file is made here when the scale has none yet; the stored layout
    // itself is only touched when the scale's layout is complete.
    CreateKeyDatabase(request.keyDbPath);
    stagedKeys_.clear();
    return Start(Direction::Receive, request);
}

bool SpeedKeyExchange::Start(Direction direction, const SpeedKeyExchangeRequest& request)
{
    direction_ = direction;
    request_ = request;
    QString problem;
    if (!conversation_->Start(request.address, request.port, problem)) {
        MsgBox(problem);
        return false;
    }
    conversation_->Comm().remoteHost = request.address;
    conversation_->Comm().remotePort = request.port;
    conversation_->Comm().departmentCode = request.depart;
    return true;
}

// Every block is built before anything is sent, from the key table the
// send started with: a table that lacks rows for the blocks (empty, or 60
// rows under the count of 120) is reported at once and nothing goes out,
// instead of a layout sent in part.
bool SpeedKeyExchange::BuildBlocks(int blockCount)
{
    blocks_.clear();
    try {
        auto connection = sqldb::Acquire(request_.keyDbPath);
        auto rows = sqldb::Snapshot(*connection, kKeyRowsQuery);
        rows->MoveLast(); // an empty table has no last row
        RecordsetRows keyRows(*rows);
        for (int block = 0; block < blockCount; ++block) {
            const BuiltFrame built = MakeSpeedKeyDataTCP(keyRows, block);
            if (!built)
                throw built.error;
            blocks_.append(built.frame);
        }
        return true;
    } catch (const std::exception& e) {
        blocks_.clear();
        ShowErrorMessage(e);
        return false;
    }
}

void SpeedKeyExchange::Stop()
{
    conversation_->Stop();
}

void SpeedKeyExchange::OnStart()
{
    LinkState& comm = conversation_->Comm();
    comm.currentCount = -1; // no block sent yet
    comm.totalCount = direction_ == Direction::Send ? int(blocks_.size()) : 0;
    comm.processNumber = kEnqSent;
}

void SpeedKeyExchange::OnReply(const QByteArray& bytes)
{
    if (direction_ == Direction::Send)
        SendStep(bytes);
    else
        ReceiveStep(bytes);
}

// ACK: the next block, or EOT after the last one; anything else: the same
// frame again (at most ResendLimit times).
void SpeedKeyExchange::SendStep(const QByteArray& bytes)
{
    LinkState& comm = conversation_->Comm();
    if (bytes.at(0) != kAck) {
        conversation_->ResetReceiveBuffer();
        conversation_->Resend();
        return;
    }
    comm.currentCount += 1;
    if (comm.currentCount >= comm.totalCount) {
        // The scale does not answer the closing EOT.
        conversation_->SendEot();
        if (conversation_->Running())
            conversation_->Finish();
        return;
    }
    conversation_->SendFrame(blocks_.at(comm.currentCount));
}

// The conversation never hands over the CR and LF behind an answered
// frame's ETX, so each frame of the scale gets exactly one answer.
void SpeedKeyExchange::ReceiveStep(const QByteArray& bytes)
{
    LinkState& comm = conversation_->Comm();
    const char first = bytes.at(0);
    if (first == kEot && comm.processNumber == kEnqSent) {
        // The scale refuses the exchange: its EOT is answered in kind.
        conversation_->ResetReceiveBuffer();
        conversation_->SendEot();
        if (conversation_->Running())
            conversation_->Fail(Ending::GaveUp);
        return;
    }
    if (first == kAck && comm.processNumber == kEnqSent) {
        const BuiltFrame request = MakeSpeedKeyRequestTCP();
        if (!request) {
            ShowErrorMessage(request.error);
            conversation_->Fail(Ending::GaveUp);
            return;
        }
        comm.processNumber = kRequestSent;
        conversation_->SendFrame(request.frame);
        return;
    }
    if (first == kAck && comm.processNumber == kEotSent) {
        // The scale's final answer: only now does its layout replace ours.
        if (ReplaceStoredLayout())
            conversation_->Finish();
        else
            conversation_->Fail(Ending::GaveUp);
        return;
    }
    if (first == kAck) {
        // An ACK amid the blocks answers nothing of ours: the layout is not
        // complete before the scale's EOT, so the exchange waits on.
        conversation_->ResetReceiveBuffer();
        return;
    }
    if (first == kStx && comm.processNumber == kRequestSent) {
        TakeBlockFrame(bytes);
        return;
    }
    if (first == kEot && comm.processNumber == kRequestSent) {
        conversation_->ResetReceiveBuffer();
        comm.processNumber = kEotSent;
        conversation_->SendEot();
        return;
    }
    // NAK or anything unexpected: our last frame again, at most
    // ResendLimit times.
    conversation_->ResetReceiveBuffer();
    conversation_->Resend();
}

void SpeedKeyExchange::TakeBlockFrame(const QByteArray& bytes)
{
    const SpeedKeyBlockFrame frame = ReadSpeedKeyBlockFrame(bytes);
    switch (frame.verdict) {
    case SpeedKeyBlockFrame::Verdict::Incomplete:
        return; // stays in the receive buffer until the rest arrives
    case SpeedKeyBlockFrame::Verdict::Refused:
        conversation_->SendNak();
        return;
    case SpeedKeyBlockFrame::Verdict::Accepted:
        // A block beyond key 120 is answered so the scale goes on, but has
        // no keys to fill.
        if (frame.HasKeys()) {
            for (int k = 0; k < kKeysPerBlock; ++k)
                stagedKeys_.insert(frame.Key(k), frame.plus[k]);
        }
        conversation_->SendAck();
        return;
    }
}

// The staged keys become the scale's layout in one transaction: every row
// of the old layout goes, the scale's keys come in with the table's default
// looks. A failure rolls back and keeps the old layout.
bool SpeedKeyExchange::ReplaceStoredLayout()
{
    try {
        CreateKeyDatabase(request_.keyDbPath);
        auto connection = sqldb::Acquire(request_.keyDbPath);
        QList<QVariantList> rows;
        for (auto it = stagedKeys_.cbegin(); it != stagedKeys_.cend(); ++it)
            rows.append({RightAligned(it.key(), 3), RightAligned(it.value(), 6), LookupItemName(it.value())});
        sqldb::Transaction transaction(*connection);
        connection->execute(QStringLiteral("DELETE FROM SpeedKey"));
        for (const QVariantList& row : rows)
            connection->execute(
                QStringLiteral("INSERT INTO SpeedKey (cPreKeyN, cPrePluN, cPreItmN)  VALUES (?, ?, ?)"), row);
        transaction.commit();
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
        return false;
    }
}

void SpeedKeyExchange::OnEnded(Ending ending)
{
    const QString text = EndingText(ending);
    emit ended(direction_, ending == Ending::Completed);
    MsgBox(text);
}

QString SpeedKeyExchange::EndingText(Ending ending) const
{
    switch (ending) {
    case Ending::Completed:
        return direction_ == Direction::Send ? QStringLiteral("Transmission is completed")
                                             : QStringLiteral("Transmission is completed.");
    case Ending::ConnectFailed:
        return QStringLiteral("Connect Error");
    case Ending::SocketError:
        return QStringLiteral("Transmission is incomplete(Socket)");
    case Ending::TimedOut:
        return QStringLiteral("Transmission is incomplete\r\nTime-Out");
    case Ending::StartFailed:
    case Ending::GaveUp:
        break;
    }
    return QStringLiteral("Transmission is incomplete");
}
