#include "speedkeys/SpeedKeyExchange.h"

#include "db/ConnectionState.h"
#include "db/DataAccess.h"
#include "db/KeyDatabase.h"
#include "db/NumberIndex.h"
#include "db/SqlDb.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "protocol/Builders.h"
#include "protocol/SpeedKeyBlockFrame.h"


namespace {

const QString kKeyRowsQuery =
    QStringLiteral("SELECT   cPreKeyN, cPrePluN, cPreItmN FROM SpeedKey ORDER BY  cPreKeyN");

QString RightAligned(qint64 number, int width)
{
    return QString::number(number).rightJustified(width, QLatin1Char(' '));
}

// cItmNam1 of the item with the PLU number; "" when there is none. Throws
// what the database refused.
QString LookupItemName(qint64 plu)
{
    if (plu <= 0)
        return QString();
    const sqldb::NumberCondition item = sqldb::NumberIs(QStringLiteral("cPluNumb"), plu);
    auto rows = SelectRows(QStringLiteral("SELECT   cPluNumb, cItmNam1  FROM ItemMaster  WHERE ") + item.sql,
                           item.params);
    if (rows->RecordCount() == 0)
        return QString();
    rows->MoveFirst();
    return rows->Text(QStringLiteral("cItmNam1"));
}

} // namespace

SpeedKeyExchange::SpeedKeyExchange(QObject* parent)
    : QObject(parent)
    , scale_(new ScaleLink(conversation::KeyExchangeLink(), this))
{
    scale_->onEvent = [this](const conversation::Output& event) {
        if (event.type == conversation::Output::Type::Ended)
            OnEnded(event);
    };
}

SpeedKeyExchange::~SpeedKeyExchange()
{
    scale_->Stop();
}

bool SpeedKeyExchange::StartSend(const SpeedKeyExchangeRequest& request)
{
    if (Running())
        return false;
    const int blockCount = request.keyCount == 60 ? 6 : 12;
    request_ = request;
    if (!BuildBlocks(blockCount))
        return false;
    return Start(Direction::Send, request, SendKind());
}

bool SpeedKeyExchange::StartReceive(const SpeedKeyExchangeRequest& request)
{
    if (Running())
        return false;
    // The file is made here when the scale has none yet; the stored layout
    // itself is only touched when the scale's layout is complete.
    CreateKeyDatabase(request.keyDbPath);
    stagedKeys_.clear();
    request_ = request;
    return Start(Direction::Receive, request, ReceiveKind());
}

bool SpeedKeyExchange::Start(Direction direction, const SpeedKeyExchangeRequest& request,
                             conversation::RecordKind kind)
{
    direction_ = direction;
    request_ = request;
    QString problem;
    if (!scale_->Start(request.address, request.port, {std::move(kind)}, problem)) {
        MsgBox(problem);
        return false;
    }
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
    scale_->Stop();
}

// A block per ACK, EOT after the last one (the scale does not answer it);
// anything but ACK: the same frame again, at most ResendLimit times.
conversation::RecordKind SpeedKeyExchange::SendKind() const
{
    conversation::RecordKind kind;
    kind.count = int(blocks_.size());
    kind.build = [blocks = blocks_](int k) { return conversation::BuiltRecord{blocks.at(k)}; };
    return kind;
}

// The request, the scale's blocks (ACK, or NAK for a block that cannot be
// read), the scale's EOT answered with EOT, its final ACK. An ACK amid the
// blocks answers nothing of ours: the layout is not complete before the
// scale's EOT. Only the final ACK lets the scale's layout replace ours.
conversation::RecordKind SpeedKeyExchange::ReceiveKind()
{
    conversation::RecordKind kind;
    kind.direction = conversation::RecordKind::Direction::Receive;
    kind.request = [] { return MakeSpeedKeyRequestTCP(); };
    kind.read = conversation::ReadSpeedKeyBlock;
    kind.take = [this](const QByteArray& frame) {
        StageBlock(frame);
        return conversation::Answer::Ack;
    };
    kind.ackAmidFrames = conversation::AckAmidFrames::Ignore;
    kind.complete = [this](std::optional<AppError>& failure) {
        failure = ReplaceStoredLayout();
        return !failure;
    };
    return kind;
}

// A block beyond key 120 is answered so the scale goes on, but has no keys
// to fill.
void SpeedKeyExchange::StageBlock(const QByteArray& frame)
{
    const SpeedKeyBlockFrame block = ReadSpeedKeyBlockFrame(frame);
    if (!block.HasKeys())
        return;
    for (int k = 0; k < kSpeedKeyBlockKeys; ++k)
        stagedKeys_.insert(block.Key(k), block.plus[k]);
}

// The staged keys become the scale's layout in one transaction: every row
// of the old layout goes, the scale's keys come in with the table's default
// looks. A failure rolls back and keeps the old layout, and is given back to
// be shown after the exchange (this runs inside its last step).
std::optional<AppError> SpeedKeyExchange::ReplaceStoredLayout()
{
    try {
        CreateKeyDatabaseFile(request_.keyDbPath);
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
        return std::nullopt;
    } catch (const std::exception& e) {
        return AsAppError(e);
    }
}

void SpeedKeyExchange::OnEnded(const conversation::Output& end)
{
    const QString text = EndingText(end);
    emit ended(direction_, end.ending == conversation::Ending::Completed);
    MsgBox(text);
}

QString SpeedKeyExchange::EndingText(const conversation::Output& ended) const
{
    using conversation::Ending;
    switch (ended.ending) {
    case Ending::Completed:
        return direction_ == Direction::Send ? QStringLiteral("Transmission is completed")
                                             : QStringLiteral("Transmission is completed.");
    case Ending::ConnectFailed:
        return QStringLiteral("Connect Error");
    case Ending::LinkLost:
        if (!ended.reason.isEmpty())
            return QStringLiteral("Transmission is incomplete(Socket)");
        break;
    // A scale that hangs up ends as its silence would, only sooner.
    case Ending::TimedOut:
    case Ending::Closed:
        return QStringLiteral("Transmission is incomplete\r\nTime-Out");
    default:
        break;
    }
    return QStringLiteral("Transmission is incomplete");
}
