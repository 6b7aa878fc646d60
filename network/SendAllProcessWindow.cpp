/*
 * Supplies the Send Data window's parts to SendProcessWindow: five column titles with the kind in
 * column 4 and progress in column 5, the engine's failure texts, the messages for a missing
 * department or scale, each department's PLU query and the four kinds to send. PLU frames come
 * through the base's per-department frame cache; the store, group and operator recordsets are
 * opened once in Kinds and shared by every scale, because their builders ignore the scale
 * position.
 */
#include "network/SendAllProcessWindow.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/Recordset.h"
#include "desktop/ReportedDataAccess.h"
#include "protocol/Builders.h"

namespace {

// A null recordset counts as zero rows, so an option left unchecked or a failed query gives its
// kind no records.
int RowsOf(const std::unique_ptr<Recordset>& rs)
{
    return rs ? rs->RecordCount() : 0;
}

} // namespace

// The texts fill Texts in order: incomplete, connectError, socketError, notConnected, so a lost
// link without a reason reads "Transmission is incomplete".
SendAllProcessWindow::SendAllProcessWindow(const Session& session, const SendOptionsT& options, QWidget* parent)
    : SendProcessWindow(session, parent, QStringLiteral("frmSendProcess"), QStringLiteral("Send Data(PC => Scale)"),
                        {QStringLiteral("Depart No."), QStringLiteral("Depart Name"), QStringLiteral("IP Address"),
                         QStringLiteral("Operation"), QStringLiteral("Progress")},
                        4, 5,
                        {QStringLiteral("Transmission is incomplete"), QStringLiteral("Connect Error"),
                         QStringLiteral("Transmission is incomplete(Socket)"),
                         QStringLiteral("Transmission is incomplete")}),
      options_(options)
{
}

SendAllProcessWindow::~SendAllProcessWindow() = default;

QString SendAllProcessWindow::NoDepartmentText() const
{
    return TwoLines(QStringLiteral("Department is not registered.  "),
                    QStringLiteral("Please make sure that it is registered."));
}

QString SendAllProcessWindow::NoScaleText() const
{
    return TwoLines(QStringLiteral("There is no scale to transmit."), QStringLiteral("Please Check."));
}

QString SendAllProcessWindow::ItemQuery(long department) const
{
    // With PLU unchecked the empty query makes the base keep a null item set for each department,
    // and every scale counts 0 PLU records.
    if (!options_.plu)
        return QString();
    const QString d = QString::number(department);
    // The range is inclusive on Val(cPluNumb): from 100 to 200 takes items 100 through 200.
    const QString range = QStringLiteral("(Val(cPluNumb) >= %1 AND Val(cPluNumb) <= %2)")
                              .arg(options_.pluFrom)
                              .arg(options_.pluTo);
    QString where;
    // Department 0 takes items of every department; any other department takes its own items and
    // those of department 0. For department 3 with pluMode 0 the result is " WHERE (Val(cDepartC)
    // = 3 OR Val(cDepartC) = 0) ORDER BY cPluNumb ".
    if (options_.pluMode != 0)
        where = department == 0 ? QStringLiteral(" WHERE ") + range
                                : QStringLiteral(" WHERE (Val(cDepartC) = ") + d + QStringLiteral(" OR Val(cDepartC) = 0) AND ") + range;
    else if (department != 0)
        where = QStringLiteral(" WHERE (Val(cDepartC) = ") + d + QStringLiteral(" OR Val(cDepartC) = 0)");
    return where + QStringLiteral(" ORDER BY cPluNumb ");
}

std::vector<SendEngine::DataKind> SendAllProcessWindow::Kinds()
{
    // Only the checked kinds open a recordset; the others stay null and count 0.
    if (options_.shopName)
        store_ = OpenRecordset(QStringLiteral(" SELECT  cShopNa1, cShopNa2, cShopNa3 FROM ShopName "));
    if (options_.group)
        groups_ = OpenRecordset(QStringLiteral(" SELECT  cGroupCo, cGroupNa FROM GroupName ORDER BY cGroupCo "));
    if (options_.oper)
        operators_ = OpenRecordset(QStringLiteral(" SELECT  cOperaCo, cOperaNa FROM OperatorName ORDER BY cOperaCo "));
    // Counts are taken once here and captured by value, so a scale's count never queries again.
    const int storeCount = RowsOf(store_) > 0 ? 1 : 0;  // only the first row is sent
    const int groupCount = RowsOf(groups_);
    const int operatorCount = RowsOf(operators_);

    std::vector<SendEngine::DataKind> kinds;
    // The kind's position in this list is the kind index of recordDelivered, and PLU Data, first,
    // opens every conversation.
    kinds.push_back({QStringLiteral("PLU Data"), [this](int pos) { return DepartmentItemCount(pos); },
                     [this](int pos, int k) { return DepartmentItemFrame(pos, k); }});
    kinds.push_back({QStringLiteral("Store Name"), [storeCount](int) { return storeCount; },
                     [this](int, int k) { RecordsetRows rows(*store_); return MakeShopNameDataTCP(rows, k); }});
    kinds.push_back({QStringLiteral("Group Name"), [groupCount](int) { return groupCount; },
                     [this](int, int k) { RecordsetRows rows(*groups_); return MakeGroupDataTCP(rows, k); }});
    kinds.push_back({QStringLiteral("Operator"), [operatorCount](int) { return operatorCount; },
                     [this](int, int k) {
                         RecordsetRows rows(*operators_);
                         return MakeOperatorDataTCP(rows, k);
                     }});
    return kinds;
}
