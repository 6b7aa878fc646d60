#include "serial/SerialWindow.h"

#include "core/Seam.h"
#include "core/frmMAIN.h"
#include "core/mdlADODB.h"
#include "core/mdlDEC.h"
#include "core/mdlFUNC.h"
#include "protocol/clsComm.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

SerialTransferWindow::SerialTransferWindow(QWidget* parent, const QString& name, const QString& title,
                                           int timeoutEots)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    picCmdBotton_ = new QWidget(this);
    picCmdBotton_->setObjectName(QStringLiteral("picCmdBotton"));
    conv_ = std::make_unique<SerialConversation>(this, static_cast<SerialConversationClient&>(*this), timeoutEots);
}

SerialTransferWindow::~SerialTransferWindow()
{
    if (conv_->Busy())
        SetMainMenusEnabled(true);
    conv_->Stop();
}

void SerialTransferWindow::closeEvent(QCloseEvent* event)
{
    // A window closed in the middle of a transfer gives the commands back.
    if (conv_->Busy()) {
        conv_->Stop();
        SetMainMenusEnabled(true);
    }
    ReleaseTransferData();
    event->accept();
}

void SerialTransferWindow::CancelAndUnload()
{
    conv_->Stop();
    SetMainMenusEnabled(true);
    ReleaseTransferData();
    UnloadWindow(this);
}

QPushButton* SerialTransferWindow::MakeCommandButton(const QString& name, const QString& caption,
                                                     const QString& toolTip)
{
    return MakeButton(picCmdBotton_, name, caption, toolTip);
}

QPushButton* SerialTransferWindow::MakeCancelButton()
{
    return MakeCommandButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));
}

QFrame* SerialTransferWindow::MakeMainPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    return panel;
}

void SerialTransferWindow::LayOutWindow(const QList<QPushButton*>& buttons, QWidget* panel)
{
    auto* bar = new QHBoxLayout(picCmdBotton_);
    for (QPushButton* button : buttons) {
        if (button)
            bar->addWidget(button);
        else
            bar->addSpacing(TwipsToPixels(240, this));
    }
    bar->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picCmdBotton_);
    layout->addWidget(panel, 1);
}

void RecordSendSteps::Start(clsComm& link, int total)
{
    link.m_nTotalCount = total;
    link.m_nCurrentCount = -1;
    afterEnq_ = true;
}

RecordSendSteps::Next RecordSendSteps::OnAck(clsComm& link)
{
    if (afterEnq_)
        ++link.m_nCurrentCount;
    if (link.m_nCurrentCount >= link.m_nTotalCount)
        return Next::AllSent;
    afterEnq_ = !afterEnq_;
    return afterEnq_ ? Next::Enq : Next::Record;
}

void ShowPortNotOpened()
{
    MsgBox(TwoLines(QStringLiteral("Can not open communications port."), QStringLiteral("Check configuration settings.")),
           MsgButtons::OkOnly, MsgIcon::Critical);
}

std::array<QLabel*, 6> MakeProgressLabels(QWidget* panel)
{
    const QStringList captions{QStringLiteral("0%"), QStringLiteral("100 %"), QStringLiteral("Total : "),
                               QStringLiteral("Progress : "), QString(), QString()};
    std::array<QLabel*, 6> labels{};
    for (int i = 0; i < 6; ++i)
        labels[i] = MakeLabel(panel, QStringLiteral("Label2_%1").arg(i), captions[i]);
    return labels;
}

QProgressBar* MakeProgressBar(QWidget* panel)
{
    auto* bar = new QProgressBar(panel);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setTextVisible(false);
    return bar;
}

void LayOutProgress(QGridLayout* grid, int row, QProgressBar* bar, const std::array<QLabel*, 6>& labels)
{
    grid->addWidget(labels[0], row, 0);
    grid->addWidget(bar, row, 1, 1, 2);
    grid->addWidget(labels[1], row, 3);
    grid->addWidget(labels[2], row + 1, 1, Qt::AlignRight);
    grid->addWidget(labels[4], row + 1, 2);
    grid->addWidget(labels[3], row + 2, 1, Qt::AlignRight);
    grid->addWidget(labels[5], row + 2, 2);
}

QFrame* MakePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

QFrame* MakeUsagePanel(QWidget* parent, const QString& labelName, const QString& text, QLabel*& label)
{
    QFrame* panel = MakePanel(parent, QStringLiteral("panDiscription"));
    label = MakeLabel(panel, labelName, text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(panel))->addWidget(label);
    return panel;
}

void SetMainMenusEnabled(bool enable)
{
    EnableMainMenus(enable);
}

void ShowScaleVersionInStatusBar(const QString& version)
{
    if (MainForm)
        MainForm->SetPanelText(3, version);
}

void UnloadWindow(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

QString TwoLines(const QString& first, const QString& second)
{
    return first + QStringLiteral("\r\n") + second;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

long ValOf(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    int start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    bool ok = false;
    const long value = text.mid(start, i - start).toLong(&ok);
    return ok ? value : 0;
}

bool ClearItemMarks(Recordset& items)
{
    if (items.RecordCount() == 0)
        return true;
    QVariantList keys;
    for (items.MoveFirst(); !items.Eof(); items.MoveNext())
        keys << items.Text(QStringLiteral("cPluNumb"));
    constexpr int kChunk = 500;
    for (int from = 0; from < keys.size(); from += kChunk) {
        const QVariantList part = keys.mid(from, kChunk);
        QStringList marks;
        for (int i = 0; i < part.size(); ++i)
            marks << QStringLiteral("?");
        if (!ExecuteSql(QStringLiteral("UPDATE ItemMaster SET cSelectF = ' ' WHERE cPluNumb IN (") +
                            marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                        part))
            return false;
    }
    return true;
}
