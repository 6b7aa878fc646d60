/*
 * Lists every row of ScaleName in the grid with its department number, department name, address
 * and whether it takes part in communication, and switches the cSelectS flag of a scale, keyed by
 * its IP address in grid column 3. MarkListWindow supplies the command buttons and calls SetMark,
 * SetAllMarks and ToggleMark with that key; SetAllMarks redraws the grid itself through Fill,
 * while SetMark and ToggleMark only write the table.
 */
#include "network/ScaleSelectWindow.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "desktop/ReportedDataAccess.h"
#include "grid/CellFormat.h"
#include "grid/SpreadGrid.h"
#include "network/NetworkWindow.h"
#include "widgets/WindowParts.h"

#include <QPushButton>
#include <QRadioButton>

ScaleSelectWindow::ScaleSelectWindow(const Session& session, QWidget* parent)
    : MarkListWindow(parent, QStringLiteral("frmSelScale"), QStringLiteral("Select Scale"),
                     {{QStringLiteral("All Select"), QStringLiteral("Select the All Scales")},
                      {QStringLiteral("All Clear"), QStringLiteral("Cancel the All Scales")},
                      {QStringLiteral("Select"), QStringLiteral("Select the scale")},
                      {QStringLiteral("Clear"), QStringLiteral("Cancel the seleted scale.")}},
                     {QStringLiteral("Depart No."), QStringLiteral("IP Address")}),
      session_(session)
{
    // The Close button joins the base's command bar and closes the window through UnloadWindow.
    auto* cancelButton = MakeButton(CommandBar(), QStringLiteral("cmdCancel"), QStringLiteral("Close"),
                                 QStringLiteral("Close "));
    AddCommandButton(cancelButton);
    connect(cancelButton, &QPushButton::clicked, this, [this] { UnloadWindow(this); });
    itemGrid->SetMaxCols(4);
    itemGrid->Model()->SetColumnTitles({QStringLiteral("Depart No."), QStringLiteral("Depart Name"),
                                          QStringLiteral("IP Address"), QStringLiteral("Scale Communication Select")});
    // Grid columns are 1-based, so widths[col - 1] gives column 1 the width 13.33 and column 4 the
    // width 37.6.
    const double widths[] = {13.33, 24.75, 19.37, 37.6};
    for (int col = 1; col <= 4; ++col)
        itemGrid->SetColWidth(col, widths[col - 1]);
    Fill();
}

void ScaleSelectWindow::Fill()
{
    // A chosen order of 1 sorts by address and then department; any other value sorts by
    // department first.
    const QString order = ChosenOrder() == 1 ? QStringLiteral("ORDER BY cIPAddre, cDepartC")
                                              : QStringLiteral("ORDER BY cDepartC, cIPAddre");
    auto rs = OpenRecordset(QStringLiteral(" SELECT  cScaleNa, cIPAddre, cScaleDe, cSocketN, cDepartC, cSelectS "
                                           "FROM ScaleName ") + order);
    // A failed query or an empty table returns here and leaves the grid's rows as they were.
    if (!rs || rs->RecordCount() < 1)
        return;
    SetRowCount(rs->RecordCount());
    itemGrid->SetMaxRows(rs->RecordCount());
    int row = 1;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++row) {
        const QString depart = rs->Text(QStringLiteral("cDepartC"));
        SetGridCell(*itemGrid, depart, QString(), row, 1);
        SetGridCell(*itemGrid, GetDepartName(session_, depart), QString(), row, 2);
        SetGridCell(*itemGrid, rs->Text(QStringLiteral("cIPAddre")), QString(), row, 3);
        // Any cSelectS whose ValOf is 0 reads "Not Communication"; every other value reads
        // "Communication".
        SetGridCell(*itemGrid,
                    ValOf(rs->Text(QStringLiteral("cSelectS"))) == 0 ? QStringLiteral("Not Communication")
                                                                      : QStringLiteral("Communication"),
                    QString(), row, 4);
    }
    ClampCurrentRow();
    // qMax keeps the active cell on row 1 when the current row is 0.
    itemGrid->SetActiveCell(1, qMax(CurrentRow(), 1));
}

void ScaleSelectWindow::SetMark(const QString& key, bool on)
{
    // Both sides are trimmed, so padding in the stored address or in the grid cell still matches,
    // and every row with that address gets the flag.
    ExecuteSql(QStringLiteral("UPDATE ScaleName SET cSelectS = ? WHERE Trim(cIPAddre) = ?"),
               {on ? QStringLiteral("1") : QStringLiteral("0"), key.trimmed()});
}

void ScaleSelectWindow::SetAllMarks(bool on)
{
    // No WHERE clause: every scale gets the same flag before the grid is filled again.
    ExecuteSql(QStringLiteral("UPDATE ScaleName SET cSelectS = ?"), {on ? QStringLiteral("1") : QStringLiteral("0")});
    Fill();
}

void ScaleSelectWindow::ToggleMark(const QString& key)
{
    // An unknown address returns without writing; otherwise a flag whose value is 0 becomes "1"
    // and any other becomes "0".
    auto rs = OpenRecordset(QStringLiteral("SELECT cSelectS FROM ScaleName WHERE Trim(cIPAddre) = ?"), {key.trimmed()});
    if (!rs || rs->RecordCount() < 1)
        return;
    rs->MoveFirst();
    SetMark(key, ValOf(rs->Text(QStringLiteral("cSelectS"))) == 0);
}
