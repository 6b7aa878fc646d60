#include "network/NetworkWindow.h"

#include "core/ByteText.h"
#include "db/DatabaseFile.h"
#include "db/Session.h"
#include "widgets/WindowParts.h"

#include <QComboBox>

namespace {

// The entry of list for the scale at ip in the scale list; notListed when
// there is none.
QString ScaleEntry(const ScaleListT& scales, const QStringList& list, const QString& ip, const QString& notListed)
{
    const int i = scales.addresses.indexOf(ip);
    return i >= 0 && i < list.size() ? list.at(i) : notListed;
}

} // namespace

void FillScaleAddressBox(const Session& session, QComboBox& box, bool chooseFirst)
{
    box.clear();
    for (const QString& ip : session.scaleList.addresses)
        box.addItem(ip);
    box.setCurrentIndex(chooseFirst && box.count() > 0 ? 0 : -1);
}

QString GetScaleName(const Session& session, const QString& ip)
{
    return ScaleEntry(session.scaleList, session.scaleList.names, ip, QString());
}

QString GetScalePort(const Session& session, const QString& ip)
{
    return ScaleEntry(session.scaleList, session.scaleList.ports, ip, QStringLiteral("5000"));
}

QString GetScaleDepart(const Session& session, const QString& ip, const QString& notListed)
{
    return ScaleEntry(session.scaleList, session.scaleList.departments, ip, notListed);
}

QString GetDepartName(const Session& session, const QString& code)
{
    const long value = ValOf(code);
    const DepartmentListT& departments = session.departmentList;
    for (int i = 0; i < departments.codes.size(); ++i)
        if (ValOf(departments.codes.at(i)) == value)
            return i < departments.names.size() ? departments.names.at(i) : QString();
    return QString();
}

NetworkTransferWindow::NetworkTransferWindow(const Session& session, QWidget* parent, const QString& name,
                                             const QString& title)
    : TransferWindowFrame(parent, name, title), session_(session)
{
    scale_ = new ScaleLink(conversation::NetworkWindowLink(), this);
    scale_->onEvent = [this](const conversation::Output& event) { OnConversationEvent(event); };
}

NetworkTransferWindow::~NetworkTransferWindow()
{
    scale_->Stop();
}
