/*
 * Lists the PLU items in a grid and lets the operator mark items for sending through the cSelectF
 * column of ItemMaster, where "O" means marked and a blank means cleared. Single marks are written
 * at once; marking every item goes through PendingItemMarks. Those pending marks are flushed
 * before any other read or write, so later reads see what is stored. Send reads the marked items
 * in PLU order and runs a one-kind conversation built from them. When the send completes, the
 * marks of the sent items are cleared and the list is read again. While a send runs, the browsing
 * controls are disabled.
 */
#include "serial/SendSelectWindow.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/ItemColumns.h"
#include "db/NumberIndex.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "grid/ItemListColumns.h"
#include "grid/SpreadGrid.h"
#include "protocol/Builders.h"
#include "serial/SerialWindow.h"
#include "widgets/PendingItemMarks.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// onSendClicked appends its WHERE and ORDER BY text directly to this query.
const QString kItemQuery = ItemRecordSelect();

const QString kIncomplete = QStringLiteral("Transmission is incomplete");

// The number's text with a blank for its sign, as the counters show it.
QString Counter(int n)
{
    return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n);
}

// The list reads only the fields it shows.
QString ListQuery()
{
    QStringList fields;
    for (const GridColumnSource& column : ItemSelectionColumns())
        fields << column.field;
    // LoadItemList appends the ORDER BY clause to this text.
    return QStringLiteral(" SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ItemMaster ");
}

} // namespace

SendSelectWindow::SendSelectWindow(QWidget* parent)
    : SerialTransferWindow(parent, QStringLiteral("frmSendSelect"), QStringLiteral("PLU Data Select Send(PC => Scale)"))
{
    allSelectButton = MakeCommandButton(QStringLiteral("cmdAllYMark"), QStringLiteral("All Select"),
                                    QStringLiteral("Select the All data at list for transmission"));
    allClearButton = MakeCommandButton(QStringLiteral("cmdAllNMark"), QStringLiteral("All Clear"),
                                    QStringLiteral("Cancel the All data at list"));
    markButton = MakeCommandButton(QStringLiteral("cmdYMark"), QStringLiteral("Select"),
                                 QStringLiteral("Select the data for transmission."));
    unmarkButton = MakeCommandButton(QStringLiteral("cmdNMark"), QStringLiteral("Clear"),
                                 QStringLiteral("Cancel the selected data."));
    sendButton = MakeCommandButton(QStringLiteral("cmdSend"), QStringLiteral("Send"),
                                QStringLiteral("Send the selected data to scale."));
    cancelButton = MakeCancelButton();

    QFrame* body = MakeMainPanel();
    itemGrid = new SpreadGrid(body);
    itemGrid->setObjectName(QStringLiteral("vaItemList"));
    itemGrid->SetLastColFills(true);
    // 19 columns: the nine titled fields followed by Text-1 through Text-10. Grid columns are
    // 1-based, so column 1 is the mark and column 2 is the PLU number.
    itemGrid->SetMaxCols(19);
    itemGrid->SetMaxRows(500);
    GridModel* model = itemGrid->Model();
    QStringList titles{QStringLiteral("Selected"),   QStringLiteral("PLU No."),    QStringLiteral("Commodity-1"),
                       QStringLiteral("Commodity-2"), QStringLiteral("Group Code"), QStringLiteral("Item Code"),
                       QStringLiteral("Unit Price"),  QStringLiteral("Valid day"),  QStringLiteral("Tare")};
    for (int i = 1; i <= 10; ++i)
        titles << QStringLiteral("Text-%1").arg(i);
    model->SetColumnTitles(titles);
    // Columns 7 and 9 are Unit Price and Tare.
    model->SetColumnFormat(7, {GridColumnFormat::Kind::Number, 2});
    model->SetColumnFormat(9, {GridColumnFormat::Kind::Number, 3});
    const double widths[] = {7.87, 7.87, 28.5, 28.25, 10.83, 8.75, 9,     0,     0,     40.35,
                             40.25, 40.85, 40.5, 40.6, 40.35, 40.5, 24.12, 43.1, 44.5};
    // A width of 0 (Valid day and Tare) skips SetColWidth, so those columns keep the grid's
    // default width.
    for (int col = 1; col <= 19; ++col)
        if (widths[col - 1] > 0)
            itemGrid->SetColWidth(col, widths[col - 1]);

    QFrame* orderPanel = MakePanel(body, QStringLiteral("panOrder"));
    auto* order = new QHBoxLayout(orderPanel);
    order->addWidget(MakeLabel(orderPanel, QStringLiteral("Label1"), QStringLiteral("Order :")));
    const QStringList orderCaptions{QStringLiteral("PLU No."), QStringLiteral("Commodity -1"),
                                    QStringLiteral("Item Code")};
    // Button i's index is what LoadItemList passes to ItemListOrderBy.
    for (int i = 0; i < 3; ++i) {
        orderButtons[i] = new QRadioButton(orderCaptions[i], orderPanel);
        orderButtons[i]->setObjectName(QStringLiteral("optOrder_%1").arg(i));
        order->addWidget(orderButtons[i]);
    }
    order->addStretch();

    QFrame* progressPanel = MakePanel(body, QStringLiteral("panProgress"));
    progress = MakeSendProgress(progressPanel);
    progress.progressBar->setValue(0);
    LayOutProgress(new QGridLayout(progressPanel), 0, progress);

    auto* panels = new QVBoxLayout(body);
    panels->addWidget(itemGrid, 1);
    panels->addWidget(orderPanel);
    panels->addWidget(progressPanel);

    // The mark buttons, a gap, then Send and Cancel.
    LayOutWindow({allSelectButton, allClearButton, markButton, unmarkButton, nullptr, sendButton, cancelButton}, body);

    connect(allSelectButton, &QPushButton::clicked, this, &SendSelectWindow::onAllSelectClicked);
    connect(allClearButton, &QPushButton::clicked, this, &SendSelectWindow::onAllClearClicked);
    connect(markButton, &QPushButton::clicked, this, &SendSelectWindow::onMarkClicked);
    connect(unmarkButton, &QPushButton::clicked, this, &SendSelectWindow::onUnmarkClicked);
    connect(sendButton, &QPushButton::clicked, this, &SendSelectWindow::onSendClicked);
    connect(cancelButton, &QPushButton::clicked, this, &SendSelectWindow::onCancelClicked);
    marks_ = new PendingItemMarks(this);
    // A failed store leaves marks the list does not show: it shows the stored ones.
    connect(marks_, &PendingItemMarks::Failed, this, &SendSelectWindow::LoadItemList);
    connect(itemGrid, &SpreadGrid::Click, this, &SendSelectWindow::onItemGridClicked);
    connect(itemGrid, &SpreadGrid::DblClick, this, &SendSelectWindow::onItemGridDoubleClicked);
    // A key release takes the grid's active row as the current row, in the same way a click does.
    connect(itemGrid, &SpreadGrid::KeyUp, this, [this] {
        currentRow_ = itemGrid->ActiveRow();
        onItemGridClicked(1, currentRow_);
    });

    // The first order is checked before the toggled handlers are connected, so this does not load
    // the list; it is loaded once below.
    orderButtons[0]->setChecked(true);
    for (QRadioButton* option : orderButtons)
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                LoadItemList();
        });
    rowCount_ = 0;
    currentRow_ = 1;
    LoadItemList();
}

SendSelectWindow::~SendSelectWindow() = default;

void SendSelectWindow::ReleaseTransferData()
{
    sendItems_.reset();
}

void SendSelectWindow::LoadItemList()
{
    // Pending marks are stored first so the list shows what the database holds.
    marks_->Flush();
    QString sql = ListQuery();
    // The order index is 2 for Item Code, 1 for Commodity -1 and 0 otherwise.
    sql += ItemListOrderBy(orderButtons[2]->isChecked() ? 2 : orderButtons[1]->isChecked() ? 1 : 0);
    auto rs = OpenRecordset(sql);
    if (!rs || rs->RecordCount() < 1)
        return; // the grid keeps what it shows
    // `rowCount_` changes only when rows were read; after a failed or empty read it keeps its
    // earlier value.
    rowCount_ = rs->RecordCount();
    itemGrid->Model()->LoadRecordset(*rs, ItemSelectionColumns());
}

long SendSelectWindow::PluOfRow(int row) const
{
    // Reads the PLU No. column of the given grid row as a number.
    return ValOf(itemGrid->Model()->CellValue(row, 2));
}

void SendSelectWindow::MarkCurrentRow(const QString& mark)
{
    // Flushing first keeps a later pending slice from overwriting this single mark.
    marks_->Flush();
    const sqldb::NumberCondition item = sqldb::NumberIs(QStringLiteral("cPluNumb"), PluOfRow(currentRow_));
    ExecuteSql(QStringLiteral("UPDATE ItemMaster SET cSelectF = ? WHERE ") + item.sql, QVariantList{mark} + item.params);
    // The cursor moves down one row but never past the last row: with 10 rows, row 3 becomes 4 and
    // row 10 stays 10. With no rows it stays at 1.
    currentRow_ = qMin(currentRow_ + 1, qMax(rowCount_, 1));
    itemGrid->SetActiveCell(2, currentRow_);
    LoadItemList();
}

void SendSelectWindow::onMarkClicked()
{
    MarkCurrentRow(QStringLiteral("O"));
}

void SendSelectWindow::onUnmarkClicked()
{
    MarkCurrentRow(QStringLiteral(" "));
}

void SendSelectWindow::onAllSelectClicked()
{
    MarkEveryItem(QStringLiteral("O"));
}

void SendSelectWindow::onAllClearClicked()
{
    MarkEveryItem(QStringLiteral(" "));
}

// Every item gets the mark. The list already holds every item in its order,
// so only the mark column changes: one text for the whole column instead of
// reading 100,000 items again. The database gets the marks in slices after
// the click.
void SendSelectWindow::MarkEveryItem(const QString& mark)
{
    // When Start refuses, neither the grid nor the database changes.
    if (!marks_->Start(mark))
        return;
    if (rowCount_ > 0)
        itemGrid->Model()->SetColumnText(1, mark);
    else
        LoadItemList();
}

void SendSelectWindow::onItemGridClicked(int /*col*/, int row)
{
    currentRow_ = row;
}

// Toggles the mark of the row's item; a row without an item, or an item
// without a stored mark, leaves the marks as they are.
void SendSelectWindow::onItemGridDoubleClicked(int /*col*/, int row)
{
    currentRow_ = row;
    // Rows are 1-based; a click outside 1..`rowCount_` only moves the current row.
    if (row < 1 || row > rowCount_)
        return;
    marks_->Flush();
    const sqldb::NumberCondition item = sqldb::NumberIs(QStringLiteral("cPluNumb"), PluOfRow(row));
    auto rs = OpenRecordset(QStringLiteral("SELECT cSelectF FROM ItemMaster WHERE ") + item.sql, item.params);
    if (!rs || rs->RecordCount() < 1)
        return;
    rs->MoveFirst();
    if (rs->IsNull(QStringLiteral("cSelectF")))
        return;
    // A stored "O" becomes a blank; any other stored text becomes "O".
    const bool marked = rs->Text(QStringLiteral("cSelectF")) == QLatin1String("O");
    ExecuteSql(QStringLiteral("UPDATE ItemMaster SET cSelectF = ? WHERE ") + item.sql,
               QVariantList{marked ? QStringLiteral(" ") : QStringLiteral("O")} + item.params);
    LoadItemList();
}

// Cancel is off while a send runs, so the commands are not locked here.
void SendSelectWindow::onCancelClicked()
{
    transfer_->Stop();
    UnloadWindow(this);
}

// While a send runs the list and its marks stay as they were taken.
void SendSelectWindow::SetBrowsing(bool browsing)
{
    // Cancel is disabled along with the rest, so the window cannot be closed from it mid-send.
    for (QWidget* w : {static_cast<QWidget*>(allSelectButton), static_cast<QWidget*>(allClearButton),
                       static_cast<QWidget*>(markButton), static_cast<QWidget*>(unmarkButton),
                       static_cast<QWidget*>(sendButton), static_cast<QWidget*>(cancelButton),
                       static_cast<QWidget*>(itemGrid)})
        w->setEnabled(browsing);
    for (QRadioButton* option : orderButtons)
        option->setEnabled(browsing);
}

void SendSelectWindow::EndReady()
{
    // The sent recordset is dropped before browsing resumes, so the build callback is not used
    // after this.
    sendItems_.reset();
    SetBrowsing(true);
}

void SendSelectWindow::onSendClicked()
{
    // Marks that could not be stored: the list now shows what is, and the
    // operator decides again.
    if (!marks_->Flush())
        return;
    // The list and mark buttons are locked before the port opens; every failure path below unlocks
    // them through EndReady.
    SetBrowsing(false);
    if (!transfer_->OpenPort()) {
        ShowPortNotOpened();
        EndReady();
        return;
    }
    sendItems_ = OpenRecordset(kItemQuery + QStringLiteral("WHERE cSelectF = 'O' ORDER BY cPluNumb "));
    // OpenRecordset has already reported the failure, so only the port is stopped.
    if (!sendItems_) {
        transfer_->Stop();
        EndReady();
        return;
    }
    sendCount_ = sendItems_->RecordCount();
    // MoveFirst is called only when there are rows to move to.
    if (sendCount_ > 0)
        sendItems_->MoveFirst();
    if (sendCount_ == 0) {
        progress.totalCountLabel->setText(QStringLiteral("0"));
        progress.currentCountLabel->setText(QStringLiteral("0"));
        transfer_->Stop();
        MsgBox(QStringLiteral("The data is empty."), MsgButtons::OkOnly, MsgIcon::Critical);
        EndReady();
        return;
    }
    progress.progressBar->setMaximum(sendCount_);
    progress.progressBar->setValue(0);
    progress.totalCountLabel->setText(Counter(sendCount_));
    progress.currentCountLabel->setText(QStringLiteral("0"));

    // The send is a single kind, and its build callback reads `sendItems_`, which stays open until
    // EndReady or ReleaseTransferData.
    conversation::RecordKind items;
    items.count = sendCount_;
    items.build = [this](int index) {
        RecordsetRows rows(*sendItems_);
        return MakePluData(rows, index);
    };
    transfer_->Run(conversation::SerialSendSelectLink(), {std::move(items)});
}

void SendSelectWindow::OnStartFailed()
{
    ShowPortNotOpened();
    EndReady();
}

void SendSelectWindow::OnEvent(const conversation::Output& event)
{
    using conversation::Ending;
    using Type = conversation::Output::Type;
    switch (event.type) {
    // A kind start is not handled: there is only one kind, and its totals were set before Run.
    case Type::RecordSent: ShowProgress(event.record, event.total); break;
    case Type::Ended:
        switch (event.ending) {
        case Ending::Completed: EndCompleted(); break;
        case Ending::Refused:
        case Ending::GaveUp: EndRefused(); break;
        case Ending::Failed: EndFailed(); break;
        // Every other ending is reported as a time-out.
        default: EndTimedOut(); break;
        }
        break;
    default: break;
    }
}

void SendSelectWindow::ShowProgress(int current, int total)
{
    progress.totalCountLabel->setText(Counter(total));
    progress.currentCountLabel->setText(Counter(current));
    // The bar's value is clamped to the maximum set in onSendClicked.
    progress.progressBar->setValue(qMin(current, progress.progressBar->maximum()));
}

// Handles both a refusal and giving up.
void SendSelectWindow::EndRefused()
{
    transfer_->Stop();
    MsgBox(TwoLines(kIncomplete, QStringLiteral("Check Scale Version.")), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

// A record that could not be built ends the send; nothing is marked sent.
void SendSelectWindow::EndFailed()
{
    transfer_->Stop();
    MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void SendSelectWindow::EndCompleted()
{
    // The marks are cleared through the sent recordset, so this must run before it is reset. The
    // list is then read again so the cleared marks show before the message appears.
    ShowProgress(sendCount_, sendCount_);
    transfer_->Stop();
    const bool cleared = Reported([this] { ClearItemMarks(*sendItems_); });
    sendItems_.reset();
    LoadItemList();
    if (cleared)
        MsgBox(QStringLiteral("Transmission is completed"));
    else
        MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void SendSelectWindow::EndTimedOut()
{
    // Like EndFailed, but the message adds a time-out line.
    transfer_->Stop();
    MsgBox(TwoLines(kIncomplete, QStringLiteral("Time-Out")), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}
