#include "widgets/WindowParts.h"

#include "core/MainWindowPort.h"

#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip)
{
    auto* button = MakeCaptioned<QPushButton>(parent, name, caption);
    button->setToolTip(toolTip);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption)
{
    return MakeCaptioned<QLabel>(parent, name, caption);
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
    ShowInStatusBar(3, version);
}

void UnloadWindow(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

void SaveOnCtrlS(QWidget* window, QAbstractButton* save)
{
    auto* key = new QShortcut(QKeySequence(QKeySequence::Save), window);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    key->setObjectName(QStringLiteral("keySave"));
    QObject::connect(key, &QShortcut::activated, save, [save] {
        if (!save->isEnabled())
            return;
        save->setFocus(Qt::ShortcutFocusReason);
        save->click();
    });
}
