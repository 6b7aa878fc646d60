/*
 * Helpers the network windows share. They look up scales by address in the main window session's
 * scale list and fill the address box. They build the frame readers for PLU and version replies.
 * They also provide the base of the single-scale transfer windows, which owns a ScaleLink and
 * passes its events to the subclass.
 */
#include "network/NetworkWindow.h"

#include "core/ByteText.h"
#include "db/DatabaseFile.h"
#include "mainwindow/ChildWindows.h"
#include "protocol/ReceivedRecords.h"
#include "protocol/SendBuffer.h"
#include "widgets/ScaleBoxes.h"
#include "widgets/WindowParts.h"

#include <QComboBox>

namespace {

// The bytes of a scale's frame besides its data, STX to ETX.
constexpr int kVersionOverhead = 10;
constexpr int kPluReplyOverhead = 11;

// The lists of the open database, which the network windows read while
// they live inside the main window.
const ScaleListT& Scales()
{
    return MainWindowSession().scaleList;
}

int ScaleIndex(const QString& ip)
{
    return Scales().addresses.indexOf(ip);
}

// The scale list keeps parallel lists, and the address's index picks the entry at the same index.
// notListed comes back when the address is absent or that list is too short: an address at index 2
// with only two ports gets "5000" from GetScalePort.
QString ScaleEntry(const QStringList& list, const QString& ip, const QString& notListed)
{
    const int i = ScaleIndex(ip);
    return i >= 0 && i < list.size() ? list.at(i) : notListed;
}

} // namespace

void FillScaleAddressBox(QComboBox& box, bool chooseFirst)
{
    box.clear();
    for (const QString& ip : Scales().addresses)
        box.addItem(ip);
    // Index -1 leaves the box with no address chosen; an empty list also gets -1.
    box.setCurrentIndex(chooseFirst && box.count() > 0 ? 0 : -1);
}

void FitScaleBoxes(QComboBox& box, QLabel& nameLabel)
{
    FitScaleBoxes(box, nameLabel, Scales());
}

QString GetScaleName(const QString& ip)
{
    return ScaleEntry(Scales().names, ip, QString());
}

QString GetScalePort(const QString& ip)
{
    return ScaleEntry(Scales().ports, ip, QStringLiteral("5000"));
}

QString GetScaleDepart(const QString& ip, const QString& notListed)
{
    return ScaleEntry(Scales().departments, ip, notListed);
}

conversation::FrameReader PluReplyReader()
{
    return conversation::NetworkFrameReader('1', '6', kPluReplyOverhead, 0);
}

conversation::FrameReader VersionReplyReader()
{
    return conversation::NetworkFrameReader('9', '9', kVersionOverhead, 1);
}

QString GetDepartName(const QString& code)
{
    // Codes match when their ValOf values are equal, even if their texts differ; a matched code
    // with no name at its index gives "".
    const long value = ValOf(code);
    const DepartmentListT& departments = MainWindowSession().departmentList;
    for (int i = 0; i < departments.codes.size(); ++i)
        if (ValOf(departments.codes.at(i)) == value)
            return i < departments.names.size() ? departments.names.at(i) : QString();
    return QString();
}

NetworkTransferWindow::NetworkTransferWindow(QWidget* parent, const QString& name, const QString& title)
    : TransferWindowFrame(parent, name, title)
{
    // Every event of the link goes to OnConversationEvent, which each subclass supplies.
    scale_ = new ScaleLink(conversation::NetworkWindowLink(), this);
    scale_->onEvent = [this](const conversation::Output& event) { OnConversationEvent(event); };
}

NetworkTransferWindow::~NetworkTransferWindow()
{
    // Stops any conversation still running as the window goes.
    scale_->Stop();
}
