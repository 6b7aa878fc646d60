/*
 * Lists every ItemMaster item with its send mark in cSelectF ("O" marked, a blank not) and lets
 * the operator change the marks before the marked items are sent. Single marks and toggles are
 * written to the database at once, by PLU number. All Select and All Clear go to a
 * PendingItemMarks object that stores them later in slices, so every read and every single write
 * flushes it first. The list shows what is stored: Fill reloads it, and a failed store calls Fill.
 * Send opens the marked-items send only once every pending mark is stored.
 */
#include "network/NetworkSendSelectWindow.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/ItemColumns.h"
#include "db/NumberIndex.h"
#include "desktop/ReportedDataAccess.h"
#include "grid/ItemListColumns.h"
#include "grid/SpreadGrid.h"
#include "mainwindow/ChildWindows.h"
#include "widgets/PendingItemMarks.h"
#include "widgets/WindowParts.h"

#include <QPushButton>

namespace {

// Built once; each Fill appends the order chosen in the window.
const QString kItemQuery = ItemRecordSelect();

} // namespace

NetworkSendSelectWindow::NetworkSendSelectWindow(Session& session, QWidget* parent)
    : MarkListWindow(parent, QStringLiteral("frmSendSelectTCP"), QStringLiteral("PLU Data Select Send(PC => Scale)"),
                     {{QStringLiteral("All Select"), QStringLiteral("Select the All data at list for transmission")},
                      {QStringLiteral("All Clear"), QStringLiteral("Cancel the All data at list")},
                      {QStringLiteral("Select"), QStringLiteral("Select the data for transmission")},
                      {QStringLiteral("Clear"), QStringLiteral("Cancel the selected data.")}},
                     {QStringLiteral("PLU No."), QStringLiteral("Commodity-1"), QStringLiteral("Item Code")}),
      session_(session)
{
    auto* sendButton = MakeButton(CommandBar(), QStringLiteral("cmdSend"), QStringLiteral("Send"),
                               QStringLiteral("Send the selected data to scale."));
    auto* cancelButton = MakeButton(CommandBar(), QStringLiteral("cmdCancel"), QStringLiteral("Cancel"),
                                 QStringLiteral("Cancel"));
    AddCommandButton(sendButton);
    AddCommandButton(cancelButton);
    // marks_ is parented to the window, so Qt deletes it with the window.
    marks_ = new PendingItemMarks(this);
    // A failed store leaves marks the list does not show: it shows the stored ones.
    connect(marks_, &PendingItemMarks::Failed, this, &NetworkSendSelectWindow::Fill);
    connect(sendButton, &QPushButton::clicked, this, [this] {
        // Marks that could not be stored: the list now shows what is, and
        // the operator decides again.
        if (marks_->Flush())
            OpenChildForm(session_, ChildForm::NetworkSendSelectProcess);
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] { UnloadWindow(this); });

    // Nineteen columns: the titles below, then Text-1 to Text-10. Column numbers start at 1, so
    // column 1 is Selected and key column 2 is PLU No.
    itemGrid->SetMaxCols(19);
    QStringList titles{QStringLiteral("Selected"),   QStringLiteral("PLU No."),    QStringLiteral("Commodity-1"),
                       QStringLiteral("Commodity-2"), QStringLiteral("Group Code"), QStringLiteral("Item Code"),
                       QStringLiteral("Unit Price"),  QStringLiteral("Vailid Day"), QStringLiteral("Tare")};
    for (int i = 1; i <= 10; ++i)
        titles << QStringLiteral("Text-%1").arg(i);
    GridModel* model = itemGrid->Model();
    model->SetColumnTitles(titles);
    // Column 7 (Unit Price) shows two decimals and column 9 (Tare) shows three.
    model->SetColumnFormat(7, {GridColumnFormat::Kind::Number, 2});
    model->SetColumnFormat(9, {GridColumnFormat::Kind::Number, 3});
    const double widths[] = {7.87, 7.87, 28.5, 28.25, 10.58, 9.5, 9.0,  9.25,  0,    40.35,
                             40.25, 40.85, 40.5, 40.6, 40.35, 40.5, 24.12, 43.1, 44.5};
    // A zero width, here column 9, leaves that column at the grid's own width.
    for (int col = 1; col <= 19; ++col)
        if (widths[col - 1] > 0)
            itemGrid->SetColWidth(col, widths[col - 1]);
    Fill();
}

void NetworkSendSelectWindow::Fill()
{
    // Pending bulk marks are stored first so the reload shows them.
    marks_->Flush();
    auto rs = OpenRecordset(kItemQuery + ItemListOrderBy(ChosenOrder()));
    // An empty or unopened result leaves the rows as they were.
    if (!rs || rs->RecordCount() < 1)
        return;
    SetRowCount(rs->RecordCount());
    itemGrid->Model()->LoadRecordset(*rs, ItemSelectionColumns());
}

void NetworkSendSelectWindow::SetMark(const QString& key, bool on)
{
    // Flushing first puts this single update after any pending slices, so no later slice writes
    // over it.
    marks_->Flush();
    const sqldb::NumberCondition item = sqldb::NumberIs(QStringLiteral("cPluNumb"), ValOf(key));
    ExecuteSql(QStringLiteral("UPDATE ItemMaster SET cSelectF = ? WHERE ") + item.sql,
               QVariantList{on ? QStringLiteral("O") : QStringLiteral(" ")} + item.params);
}

// The list already holds every item: only its mark column changes, and the
// database gets the marks in slices after the click.
void NetworkSendSelectWindow::SetAllMarks(bool on)
{
    const QString mark = on ? QStringLiteral("O") : QStringLiteral(" ");
    // When Start returns false, the list and the database are left untouched.
    if (!marks_->Start(mark))
        return;
    // With rows on screen only column 1 (Selected) changes; with none, the list is loaded from the
    // database instead.
    if (RowCount() > 0)
        itemGrid->Model()->SetColumnText(1, mark);
    else
        Fill();
}

void NetworkSendSelectWindow::ToggleMark(const QString& key)
{
    marks_->Flush();
    const sqldb::NumberCondition item = sqldb::NumberIs(QStringLiteral("cPluNumb"), ValOf(key));
    auto rs = OpenRecordset(QStringLiteral("SELECT cSelectF FROM ItemMaster WHERE ") + item.sql, item.params);
    if (!rs || rs->RecordCount() < 1)
        return;
    rs->MoveFirst();
    // The stored mark decides: "O" becomes a blank, and anything else, a blank included, becomes
    // "O".
    SetMark(key, rs->Text(QStringLiteral("cSelectF")) != QLatin1String("O"));
}
