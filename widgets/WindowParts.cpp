/*
 * Builders for the named widgets that child windows are made of, each created under the given
 * parent so Qt frees it with that parent. Helpers that close a child window and bind keys to
 * buttons sit beside them. Both key bindings go through ClickOnKey.
 */
#include "widgets/WindowParts.h"

#include "core/MainWindowPort.h"

#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

QToolButton* MakeBarButton(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip,
                           const QIcon& icon)
{
    constexpr int kButtonChars = 10;
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(toolTip);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Ten average character widths, for example 70 pixels at 7 px each. This is only a minimum, so
    // a longer caption still widens the button through its size hint.
    button->setMinimumWidth(button->fontMetrics().averageCharWidth() * kButtonChars);
    return button;
}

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
    // Every usage panel gets this same object name, so it is unique only while a window holds one.
    QFrame* panel = MakePanel(parent, QStringLiteral("panDiscription"));
    label = MakeLabel(panel, labelName, text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(panel))->addWidget(label);
    return panel;
}

void ShowScaleVersionInStatusBar(const QString& version)
{
    ShowInStatusBar(3, version);
}

void UnloadWindow(QWidget* window)
{
    // Inside an MDI area the window's parent is its QMdiSubWindow, and that frame is what gets
    // closed.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

namespace {

// A key anywhere in window that clicks button as the mouse would: the focus
// goes to the button first, so the box being typed in is left.
void ClickOnKey(QWidget* window, const QKeySequence& keys, const QString& name, QAbstractButton* button)
{
    auto* key = new QShortcut(keys, window);
    // The shortcut fires only while the focus is in window or its children, so each child window's
    // keys stay its own.
    key->setContext(Qt::WidgetWithChildrenShortcut);
    key->setObjectName(name);
    QObject::connect(key, &QShortcut::activated, button, [button] {
        // A disabled button ignores the key, as it would a mouse click.
        if (!button->isEnabled())
            return;
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    });
}

} // namespace

void SaveOnCtrlS(QWidget* window, QAbstractButton* save)
{
    ClickOnKey(window, QKeySequence(QKeySequence::Save), QStringLiteral("keySave"), save);
}

void CancelOnEscape(QWidget* window, QAbstractButton* cancel)
{
    ClickOnKey(window, QKeySequence(Qt::Key_Escape), QStringLiteral("keyCancel"), cancel);
}
