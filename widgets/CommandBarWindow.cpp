/*
 * Builds child windows of the command bar pattern. The constructor makes the empty bar;
 * MakeCommandButton and MakeCancelButton put buttons in it and MakeMainPanel makes the panel, and
 * LayOutWindow then places them, the bar above and the panel below.
 */
#include "widgets/CommandBarWindow.h"

#include "desktop/Desktop.h"
#include "widgets/WindowParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CommandBarWindow::CommandBarWindow(QWidget* parent, const QString& name, const QString& title)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    // Deleted when it closes, so nothing may keep a pointer to it past that.
    setAttribute(Qt::WA_DeleteOnClose);
    commandBar_ = new QWidget(this);
    commandBar_->setObjectName(QStringLiteral("picCmdBotton"));
}

QPushButton* CommandBarWindow::MakeCommandButton(const QString& name, const QString& caption,
                                                 const QString& toolTip)
{
    return MakeButton(commandBar_, name, caption, toolTip);
}

QPushButton* CommandBarWindow::MakeCancelButton()
{
    return MakeCommandButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));
}

QFrame* CommandBarWindow::MakeMainPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    return panel;
}

void CommandBarWindow::LayOutWindow(const QList<QWidget*>& barWidgets, QWidget* panel)
{
    auto* bar = new QHBoxLayout(commandBar_);
    for (QWidget* widget : barWidgets) {
        if (widget)
            bar->addWidget(widget);
        else
            bar->addSpacing(TwipsToPixels(240, this));
    }
    // The buttons stay at the left; the spare width goes after them.
    bar->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(commandBar_);
    // Stretch 1 gives the panel all the spare height; the bar keeps its own.
    layout->addWidget(panel, 1);
}
