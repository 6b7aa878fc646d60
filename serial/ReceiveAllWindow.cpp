/*
 * Receives the checked kinds of data (PLU, speed keys, store name, group and operator names) from
 * a scale over the serial port into the open database. onBackupClicked collects the checked kinds
 * in order, builds one receive kind for each with ReceiveKind, and runs them all in one
 * conversation. Each record that arrives is checked by CheckRecord and stored by SaveRecord, which
 * hands it to a saver for its kind; the saver updates the row whose key its look-up finds, or
 * inserts one. kindFailed_ and reasks_ are shared by the take, again and complete callbacks of the
 * running kind and are reset for each receive, and currentKind_ follows the kind in progress for
 * the progress line.
 */
#include "serial/ReceiveAllWindow.h"

#include "core/AppError.h"
#include "core/ByteText.h"
#include "db/ConnectionState.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/NumberIndex.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "protocol/LinkBytes.h"
#include "protocol/ReceivedRecords.h"
#include "protocol/SendBuffer.h"
#include "serial/SerialWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The command digit sent after ESC '5' for each kind, indexed like kindNames_: kind 2, Store Name,
// asks with '6'. CheckRecord expects the same digit back in the reply.
constexpr std::array<char, 5> kKindDigit{'0', '1', '6', '4', '2'};
// Data bytes of each kind's fixed fields: a shorter record is a failed one.
constexpr std::array<int, 5> kFixedLength{38, 8, 112, 22, 12};

QString UsageText()
{
    // The lines are joined with CR LF for the description label.
    const QString br = QStringLiteral("\r\n");
    return br + br + QStringLiteral("     **** How to receive the data. **** ") + br +
           QStringLiteral("    1. Click the [Open DB] Button and Open new DB.") + br + br +
           QStringLiteral("    2. Check the data that you want to receive below screen.") + br +
           QStringLiteral("       you should select the format number if you want to receive the hotkey.") + br + br +
           QStringLiteral("    3. Click the Receive Button, Receive the scale data.") + br + br +
           QStringLiteral("    4. If the job is finished, click the [Cancel] button.");
}

// A received text cut to the width of the column that keeps it.
QString FitColumn(const QString& text, int width)
{
    // ByteLen and ByteLeft count code-page bytes, so a two-byte character counts twice. Trailing
    // spaces left by the cut are dropped, while a text that fits is returned as it is, spaces
    // included.
    return ByteLen(text) > width ? WithoutTrailingSpaces(ByteLeft(text, width)) : text;
}

qlonglong KeyNumber(const QString& characters)
{
    // A key that holds no number reads as 0.
    return ValOf(characters);
}

// Stores one received row: the update when the look-up finds its key, the
// insert otherwise. Throws what the database refused.
void InsertOrUpdate(const QString& lookUp, const QVariantList& lookUpValues, const QString& insert,
                    const QVariantList& insertValues, const QString& update, const QVariantList& updateValues)
{
    // Any row found picks the update; each caller gives the update the same condition as the
    // look-up.
    const bool found = SelectRows(lookUp, lookUpValues)->RecordCount() > 0;
    if (found)
        RunSql(update, updateValues);
    else
        RunSql(insert, insertValues);
}

} // namespace

ReceiveAllWindow::ReceiveAllWindow(Session& session, QWidget* parent)
    : SerialTransferWindow(parent, QStringLiteral("frmReceiveAll"), QStringLiteral("Receive Data(Scale => PC)"))
    , session_(session)
    , kindNames_{QStringLiteral("PLU Data"), QStringLiteral("Speed Key"), QStringLiteral("Store Name"),
                QStringLiteral("Group Name"), QStringLiteral("Operator")}
{
    openDatabaseButton = MakeCommandButton(QStringLiteral("cmdDBOpen"), QStringLiteral("DB Open"), QStringLiteral("Open DB"));
    backupButton = MakeCommandButton(QStringLiteral("cmdBackup"), QStringLiteral("Receive"),
                                  QStringLiteral("Receive the checked data from scale"));
    cancelButton = MakeCancelButton();

    QFrame* body = MakeMainPanel();
    QFrame* excelPanel = MakePanel(body, QStringLiteral("panExcel"));
    progressLabel = MakeLabel(excelPanel, QStringLiteral("Label1"), QStringLiteral("Progress : "));
    (new QVBoxLayout(excelPanel))->addWidget(progressLabel);
    QFrame* descriptionPanel = MakeUsagePanel(body, QStringLiteral("lblDescrintion"), UsageText(), descriptionLabel);
    progressPanel = MakePanel(body, QStringLiteral("panProgress"));
    auto* selectItemLabel = MakeLabel(progressPanel, QStringLiteral("Label2"), QStringLiteral("Select Item"));
    // Box names and captions follow the order of kindNames_, so box k selects kind k and its
    // command digit.
    const std::array<QString, kKinds> boxNames{QStringLiteral("chkItemMaster"), QStringLiteral("chkSpeedKey"),
                                               QStringLiteral("chkShopName"), QStringLiteral("chkGroupName"),
                                               QStringLiteral("chkOperator")};
    const std::array<QString, kKinds> boxCaptions{QStringLiteral("PLU Data"), QStringLiteral("Speed key"),
                                                  QStringLiteral("Store Name"), QStringLiteral("Group Name"),
                                                  QStringLiteral("Operator")};
    auto* grid = new QGridLayout(progressPanel);
    grid->addWidget(selectItemLabel, 0, 0);
    for (int k = 0; k < kKinds; ++k) {
        kindBoxes[k] = new QCheckBox(boxCaptions[k], progressPanel);
        kindBoxes[k]->setObjectName(boxNames[k]);
        grid->addWidget(kindBoxes[k], 1 + k, 0);
    }
    formatNumberBox = new QComboBox(progressPanel);
    formatNumberBox->setObjectName(QStringLiteral("cboFormatNum"));
    // Ten speed key formats; when speed keys are saved, the chosen index picks a table from
    // SpeedKey01 to SpeedKey10.
    for (int i = 1; i <= 10; ++i)
        formatNumberBox->addItem(QStringLiteral("Format %1").arg(i));
    grid->addWidget(formatNumberBox, 2, 1);
    auto* panels = new QVBoxLayout(body);
    panels->addWidget(excelPanel);
    panels->addWidget(descriptionPanel, 1);
    panels->addWidget(progressPanel);

    LayOutWindow({openDatabaseButton, backupButton, cancelButton}, body);

    connect(openDatabaseButton, &QPushButton::clicked, this, &ReceiveAllWindow::onOpenDatabaseClicked);
    connect(backupButton, &QPushButton::clicked, this, &ReceiveAllWindow::onBackupClicked);
    connect(cancelButton, &QPushButton::clicked, this, &ReceiveAllWindow::onCancelClicked);

    formatNumberBox->setCurrentIndex(0);
    // Receive stays off until a database is open.
    SetReceiveButtons();
    progressLabel->setText(QString());
}

void ReceiveAllWindow::SetReceiveButtons()
{
    openDatabaseButton->setEnabled(true);
    backupButton->setEnabled(false);
    cancelButton->setEnabled(true);
}

void ReceiveAllWindow::onOpenDatabaseClicked()
{
    // An open database is closed first, so each click opens one afresh; Receive is enabled only if
    // that open succeeded.
    if (session_.dbOpen)
        CloseDatabase(session_);
    OpenDatabase(session_, true);
    backupButton->setEnabled(session_.dbOpen);
    progressLabel->setText(QString());
}

void ReceiveAllWindow::onCancelClicked()
{
    CancelAndUnload();
}

void ReceiveAllWindow::EndReady()
{
    openDatabaseButton->setEnabled(true);
    // Unlike SetReceiveButtons, this leaves Receive on, so another receive can start with the same
    // database.
    backupButton->setEnabled(true);
    progressPanel->setEnabled(true);
}

void ReceiveAllWindow::onBackupClicked()
{
    openDatabaseButton->setEnabled(false);
    backupButton->setEnabled(false);
    progressPanel->setEnabled(false);
    if (!transfer_->OpenPort()) {
        ShowPortNotOpened();
        EndReady();
        return;
    }
    // The flags shared with the callbacks from ReceiveKind start clear for each receive.
    kindFailed_ = false;
    reasks_ = 0;
    startShown_ = false;
    receivedKinds_.clear();
    for (int k = 0; k < kKinds; ++k)
        if (kindBoxes[k]->isChecked())
            receivedKinds_.push_back(k);
    // With no kind checked, the port that was just opened is stopped again before the message.
    if (receivedKinds_.empty()) {
        transfer_->Stop();
        MsgBox(TwoLines(QStringLiteral(" The data is not selected, which is you want to receive. "),
                        QStringLiteral(" Please check.")),
               MsgButtons::OkOnly, MsgIcon::Critical);
        EndReady();
        return;
    }
    // This is set before the run, so the progress line has a kind before any event arrives.
    currentKind_ = receivedKinds_.front();
    std::vector<conversation::RecordKind> kinds;
    // Kinds are asked for in the order of the check boxes.
    for (int dataKind : receivedKinds_)
        kinds.push_back(ReceiveKind(dataKind));
    transfer_->Run(conversation::SerialReceiveLink(), std::move(kinds));
}

// The scale is asked for the kind with ESC '5' and its digit. Its records
// end at their first CR and are answered once, ACK whatever the outcome; a
// record gone past its length without a CR is asked for again (NAK), but
// not without end. A kind some of whose records did not keep is asked for
// again, at most kMaxReasks times; then the receive ends incomplete.
conversation::RecordKind ReceiveAllWindow::ReceiveKind(int dataKind)
{
    conversation::RecordKind kind;
    kind.direction = conversation::RecordKind::Direction::Receive;
    kind.request = [dataKind] {
        return conversation::BuiltRecord{CommandFrame('5', kKindDigit[size_t(dataKind)])};
    };
    kind.read = conversation::ReadSerialFrame;
    // Every record is answered ACK. A record that fails its check, or that the database refused,
    // marks the kind failed, and the refusal goes along with the answer.
    kind.take = [this, dataKind](const QByteArray& record) -> conversation::Verdict {
        currentKind_ = dataKind;
        if (!CheckRecord(record, 0, int(record.size()) - 1, dataKind)) {
            kindFailed_ = true;
            return conversation::Answer::Ack;
        }
        std::optional<AppError> refused = SaveRecord(record, dataKind);
        kindFailed_ = kindFailed_ || refused.has_value();
        return {conversation::Answer::Ack, std::move(refused)};
    };
    // An ACK amid the records asks for the kind again.
    kind.ackAmidFrames = conversation::AckAmidFrames::RequestAgain;
    // Asked whether to request the kind again: a failed kind is asked for again while reasks_ is
    // under kMaxReasks, with the flag cleared for the new round. reasks_ is reset only by
    // complete, so the limit counts all rounds of one kind.
    kind.again = [this] {
        if (!kindFailed_ || reasks_ >= kMaxReasks)
            return false;
        kindFailed_ = false;
        ++reasks_;
        return true;
    };
    // A kind still marked failed here, with no re-ask left, does not complete. A kind that
    // completes resets reasks_, so the next kind gets its full number of re-asks.
    kind.complete = [this](std::optional<AppError>&) {
        if (kindFailed_)
            return false;
        reasks_ = 0;
        return true;
    };
    return kind;
}

void ReceiveAllWindow::OnStartFailed()
{
    ShowPortNotOpened();
    EndReady();
}

void ReceiveAllWindow::OnEvent(const conversation::Output& event)
{
    using conversation::Ending;
    using Type = conversation::Output::Type;
    switch (event.type) {
    case Type::KindStarted:
        // event.kind indexes the run's list of kinds, and receivedKinds_ maps that index back to
        // the data kind.
        currentKind_ = receivedKinds_[size_t(event.kind)];
        // The start line is shown once per receive; later kinds show progress from their saved
        // records instead.
        if (!startShown_) {
            startShown_ = true;
            ShowKindProgress(currentKind_, QStringLiteral(" Receive ...  "));
        }
        break;
    case Type::Ended:
        transfer_->Stop();
        // The progress line says why, when the database would not keep a
        // record: the scale did nothing wrong.
        if (event.ending != Ending::Completed && event.notKept)
            ShowProgress(QStringLiteral("Transmission is incomplete. - ") + conversation::NotKeptInWords(*event.notKept));
        switch (event.ending) {
        case Ending::Completed: MsgBox(QStringLiteral("Transmission is completed")); break;
        // A timeout and a lost link share the Time-Out message; every other ending that did not
        // complete gets the plain one.
        case Ending::TimedOut:
        case Ending::LinkLost:
            MsgBox(TwoLines(QStringLiteral("Transmission is incomplete."), QStringLiteral("Time-Out")),
                   MsgButtons::OkOnly, MsgIcon::Critical);
            break;
        default:
            MsgBox(QStringLiteral("Transmission is incomplete."), MsgButtons::OkOnly, MsgIcon::Critical);
            break;
        }
        EndReady();
        break;
    default: break;
    }
}

bool ReceiveAllWindow::CheckRecord(const QByteArray& bytes, int start, int crIndex, int kind)
{
    // Only a record that starts at byte 0 and belongs to a known kind is judged.
    if (kind < 0 || kind >= kKinds || start != 0)
        return false;
    if (!CheckSerialRecord(bytes, crIndex, '5', kKindDigit[kind]))
        return false;
    // crIndex - 8 is the record's data length, since the CR stands at L + 8. For example, a Group
    // Name record needs its CR at index 30 or later to hold its 22 fixed data bytes.
    return crIndex - 8 >= kFixedLength[kind];
}

void ReceiveAllWindow::ShowProgress(const QString& text)
{
    progressLabel->setText(text);
    // repaint draws the label at once instead of waiting for the next paint event.
    progressLabel->repaint();
}

void ReceiveAllWindow::ShowKindProgress(int kind, const QString& rest)
{
    ShowProgress(QStringLiteral("Progress : [") + kindNames_[kind] + QLatin1Char(']') + rest);
}

void ReceiveAllWindow::ShowStoredProgress(const QString& key)
{
    // The key is the raw text read from the record, shown between brackets.
    ShowKindProgress(currentKind_, QStringLiteral(" Receive...  [") + key + QLatin1Char(']'));
}

// The two kinds that store a code of two characters (at byte 6) and a name.
struct ReceiveAllWindow::CodeNameTable {
    QString table;
    QString codeColumn;
    QString nameColumn;
    int nameEnd;   // the name's last byte in the record
    int nameWidth; // the width of the name column
};

std::optional<AppError> ReceiveAllWindow::SaveRecord(const QByteArray& record, int kind)
{
    // The progress line is set before the save; a saver that succeeds then writes its key over it.
    ShowKindProgress(kind, QStringLiteral(" Receive... "));
    try {
        switch (kind) {
        case 0: SavePluRecord(record); break;
        case 1: SaveSpeedKeyRecord(record); break;
        case 2: SaveShopRecord(record); break;
        // Group names take record bytes 8 to 27 into a column of 20 bytes; operator names take
        // bytes 8 to 17 into one of 10.
        case 3:
            SaveCodeNameRecord(record, {QStringLiteral("GroupName"), QStringLiteral("cGroupCo"),
                                        QStringLiteral("cGroupNa"), 27, 20});
            break;
        case 4:
            SaveCodeNameRecord(record, {QStringLiteral("OperatorName"), QStringLiteral("cOperaCo"),
                                        QStringLiteral("cOperaNa"), 17, 10});
            break;
        }
    } catch (const std::exception& e) {
        // Any exception, those from the database included, becomes the AppError handed back to
        // take; none goes further than here.
        return AsAppError(e);
    }
    return std::nullopt;
}

void ReceiveAllWindow::SavePluRecord(const QByteArray& record)
{
    const ReceivedPlu plu = ParseSerialPluRecord(record);
    const qlonglong n = KeyNumber(plu.pluNumber);
    // The serial PLU record carries no department.
    const QVariantList values = ReceivedItemValues(plu, QStringLiteral("  0"));
    // The update sets every column but the number, which finds the row.
    const sqldb::NumberCondition item = sqldb::NumberIs(QStringLiteral("cPluNumb"), n);
    InsertOrUpdate(QStringLiteral("SELECT cPluNumb, cSelectF FROM ItemMaster WHERE ") + item.sql, item.params,
                   kReceivedItemInsertSql, values, kReceivedItemUpdateSql + item.sql, values.mid(1) + item.params);
    ShowStoredProgress(plu.pluNumber);
}

void ReceiveAllWindow::SaveSpeedKeyRecord(const QByteArray& record)
{
    const QString keyChars = BytesToString(record, 6, 2);
    const QString pluChars = BytesToString(record, 8, 6);
    // The key and PLU texts are right-aligned with spaces in 3 and 6 characters, so "12" becomes "
    // 12"; a longer text keeps its last characters.
    const QString keyNumber = (QStringLiteral("   ") + keyChars).right(3);
    const QString pluNumber = (QStringLiteral("      ") + pluChars).right(6);
    // A PLU of 0, or one that holds no number, stores an empty item name without a look-up.
    const QString itemName = KeyNumber(pluChars) > 0 ? GetItemName(pluChars) : QString();
    const qlonglong n = KeyNumber(keyChars);
    // An index outside 0 to 9 (-1 when nothing is chosen) falls back to format 1.
    int format = formatNumberBox->currentIndex();
    if (format < 0 || format > 9)
        format = 0;
    // For example, index 2 gives the table SpeedKey03.
    const QString table = QStringLiteral("SpeedKey%1").arg(format + 1, 2, 10, QLatin1Char('0'));

    const sqldb::NumberCondition key = sqldb::NumberIs(QStringLiteral("cPreKeyN"), n);
    InsertOrUpdate(QStringLiteral("SELECT cPreKeyN, cPrePluN, cPreItmN FROM ") + table + QStringLiteral(" WHERE ") +
                       key.sql + QStringLiteral(" ORDER BY cPreKeyN"),
                   key.params,
                   QStringLiteral("INSERT INTO ") + table +
                       QStringLiteral(" (cPreKeyN, cPrePluN, cPreItmN) VALUES (?, ?, ?)"),
                   {keyNumber, pluNumber, itemName},
                   QStringLiteral("UPDATE ") + table +
                       QStringLiteral(" SET cPreKeyN = ?, cPrePluN = ?, cPreItmN = ? WHERE ") + key.sql,
                   QVariantList{keyNumber, pluNumber, itemName} + key.params);
    ShowStoredProgress(keyChars);
}

// The name line 1 of the item, "" for a NULL name, " " when there is none.
QString ReceiveAllWindow::GetItemName(const QString& pluCharacters)
{
    const sqldb::NumberCondition item = sqldb::NumberIs(QStringLiteral("cPluNumb"), KeyNumber(pluCharacters));
    auto found = SelectRows(QStringLiteral("SELECT cPluNumb, cItmNam1 FROM ItemMaster WHERE ") + item.sql, item.params);
    if (found->RecordCount() < 1)
        return QStringLiteral(" ");
    found->MoveFirst();
    // The name is cut to the 28 bytes its column holds.
    return FitColumn(found->Text(QStringLiteral("cItmNam1")), 28);
}

void ReceiveAllWindow::SaveShopRecord(const QByteArray& record)
{
    const QString line1 = BytesToText(record, 6, 61).trimmed();
    const QString line2 = BytesToText(record, 62, 117).trimmed();
    const QVariantList values{line1, line2, QString(QLatin1String(""))};
    // The look-up has no condition, so any stored row leads to the update, which rewrites every
    // row of ShopName.
    InsertOrUpdate(QStringLiteral("SELECT cShopNa1, cShopNa2, cShopNa3 FROM ShopName"), {},
                   QStringLiteral("INSERT INTO ShopName (cShopNa1, cShopNa2, cShopNa3) VALUES (?, ?, ?)"), values,
                   QStringLiteral("UPDATE ShopName SET cShopNa1 = ?, cShopNa2 = ?, cShopNa3 = ?"), values);
    ShowKindProgress(currentKind_, QStringLiteral(" Receive...  "));
}

void ReceiveAllWindow::SaveCodeNameRecord(const QByteArray& record, const CodeNameTable& t)
{
    const QString code = BytesToString(record, 6, 2);
    // The name's blank padding is dropped first, so only a name still longer than the column is
    // cut.
    const QString name = FitColumn(WithoutTrailingSpaces(BytesToText(record, 8, t.nameEnd)), t.nameWidth);
    const qlonglong n = KeyNumber(code);
    const sqldb::NumberCondition entry = sqldb::NumberIs(t.codeColumn, n);
    // The code text is stored as read, while the look-up and the update's WHERE use its number.
    InsertOrUpdate(QStringLiteral("SELECT ") + t.codeColumn + QStringLiteral(" FROM ") + t.table +
                       QStringLiteral(" WHERE ") + entry.sql,
                   entry.params,
                   QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") + t.codeColumn +
                       QStringLiteral(", ") + t.nameColumn + QStringLiteral(") VALUES (?, ?)"),
                   {code, name},
                   QStringLiteral("UPDATE ") + t.table + QStringLiteral(" SET ") + t.nameColumn +
                       QStringLiteral(" = ? WHERE ") + entry.sql,
                   QVariantList{name} + entry.params);
    ShowStoredProgress(code);
}
