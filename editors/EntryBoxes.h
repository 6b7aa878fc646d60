#pragma once
// The entry boxes of the master data editors. Every box selects its whole
// text when entered, moves on to the next box on Enter as Tab does, and
// holds its text to a width counted in bytes of the code page (a character
// stored in two bytes counts two). Leaving a box by the user (Tab, a click
// elsewhere) emits Left; focus that moves away because the box is being
// disabled or another window comes up does not count as leaving.
#include <QLineEdit>

class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    EntryBox(const QString& name, int byteWidth, QWidget* parent = nullptr);

    int ByteWidth() const { return byteWidth_; }
    // The text an empty box gets when it is left ("" for none).
    void SetDefaultText(const QString& text) { defaultText_ = text; }
    // The text the box held when it was entered last.
    QString TextAtEntry() const { return textAtEntry_; }

signals:
    // The box was entered; its text is selected after this.
    void Entered();
    // After the box's own leave handling; changed: the text differs from the
    // one it held when it was entered.
    void Left(bool changed);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // What leaving does to the text before Left is emitted.
    virtual void LeaveText();

private:
    void holdToWidth();

    int byteWidth_;
    QString defaultText_;
    QString textAtEntry_;
};

// A number box: digits only (blanks stand for unfilled places), at most as
// many as its width; left with a number above 0 it shows the number
// right-aligned in its width. A blank or zero entry stays as typed unless
// the box aligns every entry (the department number box).
class DigitBox : public EntryBox {
    Q_OBJECT
public:
    DigitBox(const QString& name, int digits, QWidget* parent = nullptr);

    long long Value() const;
    void SetAlignsEveryEntry(bool on) { alignsEvery_ = on; }

protected:
    void LeaveText() override;

private:
    bool alignsEvery_ = false;
};
