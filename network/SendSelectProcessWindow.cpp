/*
 * Sends each scale the marked items (cSelectF = 'O') of that scale's department, and afterwards
 * clears the marks of the items that reached every scale meant to get them. Before a run, Kinds()
 * counts per PLU how many scales are to get each item and resets the delivered counts. During the
 * run, the engine's recordDelivered signal feeds Delivered(), which counts each record that
 * arrives. OnRunEnded compares the two tallies once and clears marks only for PLUs whose delivered
 * count caught up with the expected count.
 */
#include "network/SendSelectProcessWindow.h"

#include "db/ItemMarks.h"
#include "db/Recordset.h"
#include "desktop/ErrorMessage.h"
#include "protocol/Builders.h"

namespace {
const QString kPluColumn = QStringLiteral("cPluNumb");
}

SendSelectProcessWindow::SendSelectProcessWindow(const Session& session, QWidget* parent)
    : SendProcessWindow(session, parent, QStringLiteral("frmSendSelProcess"),
                        QStringLiteral("PLU Data Select Send(PC => Scale)"),
                        {QStringLiteral("Depart No."), QStringLiteral("Depart Name"), QStringLiteral("IP Address"),
                         QStringLiteral("Progress")},
                        0, 4,
                        {QStringLiteral("Transmission is incompleted."), QStringLiteral("Connect Error"),
                         QStringLiteral("Transmission is incompleted(Socket)"), QStringLiteral("Send Error")})
{
    // The middle signal argument is ignored; only the scale position and the record index are
    // needed to find the PLU that was delivered.
    connect(&Engine(), &SendEngine::recordDelivered, this,
            [this](int pos, int, int k) { Delivered(pos, k); });
}

SendSelectProcessWindow::~SendSelectProcessWindow() = default;

QString SendSelectProcessWindow::NoDepartmentText() const
{
    return QStringLiteral("Department isn not registered.");
}

QString SendSelectProcessWindow::NoScaleText() const
{
    return QStringLiteral("There is no scale to transmit.");
}

QString SendSelectProcessWindow::ItemQuery(long department) const
{
    // Department 0 takes every marked item. Any other department also takes the items of
    // department 0, so department 3 gets rows where Val(cDepartC) is 3 or 0.
    if (department == 0)
        return QStringLiteral(" WHERE cSelectF = 'O' ORDER BY cPluNumb ");
    return QStringLiteral(" WHERE (Val(cDepartC) = ") + QString::number(department) +
           QStringLiteral(" OR Val(cDepartC) = 0) AND cSelectF = 'O' ORDER BY cPluNumb ");
}

std::vector<SendEngine::DataKind> SendSelectProcessWindow::Kinds()
{
    // Both tallies restart with every run. A PLU found in the item sets of two scales ends with an
    // expected count of 2.
    expected_.clear();
    delivered_.clear();
    for (int pos = 0; pos < scales_.size(); ++pos) {
        Recordset* items = DepartmentItems(pos);
        if (!items || items->RecordCount() == 0)
            continue;
        for (items->MoveFirst(); !items->Eof(); items->MoveNext())
            ++expected_[items->Text(kPluColumn)];
    }
    std::vector<SendEngine::DataKind> kinds;
    // There is one data kind. Its record count and frames come from the item set of the scale at
    // each position, the same sets counted above.
    kinds.push_back({QStringLiteral("PLU Data"), [this](int pos) { return DepartmentItemCount(pos); },
                     [this](int pos, int k) { return DepartmentItemFrame(pos, k); }});
    return kinds;
}

void SendSelectProcessWindow::Delivered(int pos, int k)
{
    Recordset* items = DepartmentItems(pos);
    if (!items || k < 0 || k >= items->RecordCount())
        return;
    // Absolute positions start at 1 while k starts at 0, so record k = 0 is position 1.
    items->SetAbsolutePosition(k + 1);
    ++delivered_[items->Text(kPluColumn)];
}

// The marks of the items that reached every scale that was to get them are
// cleared; every other mark stays, so those items can be sent again.
void SendSelectProcessWindow::OnRunEnded(bool)
{
    // The marks are settled only once, however many times the end of a run is reported.
    if (marksSettled_)
        return;
    marksSettled_ = true;
    std::vector<std::vector<QVariant>> rows;
    // A PLU with expected 2 and delivered 1 keeps its mark, so it can be sent again. Only PLUs
    // with an expected count above zero are considered.
    for (auto it = expected_.cbegin(); it != expected_.cend(); ++it)
        if (it.value() > 0 && delivered_.value(it.key()) >= it.value())
            rows.push_back({it.key()});
    Recordset sent({kPluColumn}, std::move(rows));
    Reported([&] { ClearItemMarks(sent); });
}
