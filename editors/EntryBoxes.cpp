#include "editors/EntryBoxes.h"

#include "core/ByteText.h"
#include "editors/EditorValues.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <algorithm>

EntryBox::EntryBox(const QString& name, int byteWidth, QWidget* parent) : QLineEdit(parent), byteWidth_(byteWidth)
{
    setObjectName(name);
    // Wide enough for its width of characters (long lines up to a point).
    const int chars = std::min(byteWidth, 30);
    setMinimumWidth(fontMetrics().horizontalAdvance(QString(chars, u'0')) + 16);
    if (byteWidth <= 8)
        setMaximumWidth(minimumWidth());
    connect(this, &QLineEdit::textChanged, this, &EntryBox::holdToWidth);
}

void EntryBox::holdToWidth()
{
    // Characters before the caret go one at a time, as Backspace takes them,
    // until the text fits its width in bytes again.
    while (ByteLen(text()) > byteWidth_ && !text().isEmpty()) {
        if (cursorPosition() == 0)
            end(false);
        const QSignalBlocker quiet(this);
        backspace();
    }
}

void EntryBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit Entered();
    textAtEntry_ = text();
    // After a mouse press the press itself places the caret; select after it.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
    selectAll();
}

void EntryBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (!isEnabled() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    LeaveText();
    emit Left(text() != textAtEntry_);
}

void EntryBox::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EntryBox::LeaveText()
{
    if (ByteLen(text()) < 1 && !defaultText_.isEmpty())
        setText(defaultText_);
}

DigitBox::DigitBox(const QString& name, int digits, QWidget* parent) : EntryBox(name, digits, parent)
{
    setMaxLength(digits);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

long long DigitBox::Value() const
{
    return DigitsValue(text());
}

void DigitBox::LeaveText()
{
    if (Value() > 0 || alignsEvery_)
        setText(RightAligned(RemoveSpaces(text()), ByteWidth()));
}
