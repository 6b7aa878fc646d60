/*
 * Builds the modal about box: the band picture with the title and version lines at the top, a
 * description, two sunken rules, and the disclaimer beside the OK and System Info buttons. OK
 * accepts the dialog. System Info runs StartSysInfo, which tries the programs of SysInfoPrograms
 * in order and shows a message box when none starts. The header's getters expose the labels and
 * buttons.
 */
#include "mainwindow/AboutBox.h"

#include "desktop/Seam.h"
#include "mainwindow/BandPicture.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

QPixmap aboutPicture()
{
    // A 199 by 76 pixel picture with the band inset 2 pixels on every side (195 by 72) and corner
    // radius 10; the one title is centred over the whole picture, not just the band.
    return BandPicture(199, 76, QRectF(2, 2, 195, 72), 10,
                       {{QRectF(0, 0, 199, 76), QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold),
                         QStringLiteral("Tevra")}});
}

QFrame* horizontalLine(QWidget* parent, const QString& name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

AboutBox::AboutBox(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(kProgramTitle + QStringLiteral(" Info"));
    // As a modal dialog it blocks the other windows even when opened with show() rather than
    // exec().
    setModal(true);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(aboutPicture());

    titleLabel_ = new QLabel(QStringLiteral("Qel(Tevra Download Program) for TURKEY      Version 5.1.2 "), this);
    titleLabel_->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = titleLabel_->font();
    titleFont.setBold(true);
    titleLabel_->setFont(titleFont);
    // The three version numbers fill %1, %2 and %3 in turn, joined by dots.
    versionLabel_ = new QLabel(
        QStringLiteral("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision), this);
    versionLabel_->setObjectName(QStringLiteral("lblVersion"));
    auto* description = new QLabel(
        QStringLiteral("Keeps the master data of Tevra label printing scales (PLU items, speed keys, store "
                       "name, groups, operators) and sends it to the scales over a serial port or TCP/IP."),
        this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    auto* disclaimer = new QLabel(
        QStringLiteral("This program is supplied with Tevra scales for the use of their owners. Please ask "
                       "your Tevra dealer before you pass it on."),
        this);
    disclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    disclaimer->setWordWrap(true);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("cmdOK"));
    // As the default button it is pressed by Enter, which closes the box through accept.
    okButton_->setDefault(true);
    sysInfoButton_ = new QPushButton(QStringLiteral("System Info"), this);
    sysInfoButton_->setObjectName(QStringLiteral("cmdSysInfo"));

    auto* head = new QHBoxLayout;
    head->addWidget(image);
    auto* titles = new QVBoxLayout;
    titles->addWidget(titleLabel_);
    titles->addWidget(versionLabel_);
    titles->addStretch();
    // Stretch 1 gives the title column all the spare width beside the picture, and the stretch
    // added above keeps both labels at its top.
    head->addLayout(titles, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(okButton_);
    buttons->addWidget(sysInfoButton_);
    auto* foot = new QHBoxLayout;
    // The disclaimer takes the spare width of the foot, so the buttons keep their own size at the
    // right.
    foot->addWidget(disclaimer, 1);
    foot->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(description);
    layout->addWidget(horizontalLine(this, QStringLiteral("Line1")));
    layout->addWidget(horizontalLine(this, QStringLiteral("Line2")));
    layout->addLayout(foot);
    // Never narrower than the title line: it must show whole.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(sysInfoButton_, &QPushButton::clicked, this, &AboutBox::StartSysInfo);
}

QStringList AboutBox::SysInfoPrograms()
{
    return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("gnome-system-monitor"), QStringLiteral("lshw-gtk")};
}

void AboutBox::StartSysInfo()
{
    for (const QString& name : SysInfoPrograms()) {
        // findExecutable searches the PATH; a name that is not found there is skipped.
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            continue;
        // startDetached runs the program apart from this one and returns at once; a successful
        // start ends the search without a message.
        if (QProcess::startDetached(program, {}))
            return;
        break; // found but would not start
    }
    // Reached when no listed program is on the PATH or the first one found fails to start.
    MsgBox(QStringLiteral("Can not use system information now."));
}
