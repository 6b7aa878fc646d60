#pragma once
// The font and caption dialog of a key sheet: a key preview ("lblFont2",
// the key's caption in its look) and an all-keys preview ("lblFont1",
// "All"), one of them showing as the option says; "Font" restyles the
// showing preview through the font dialog, typing changes its caption,
// "Save" applies it (with "All": font and text colour of every key, never
// the captions; else caption, font and text colour of the one key).
#include "keysheet/KeyStyleDialog.h"

class QLineEdit;
class QToolButton;

// A key label drawn as the sheet draws it.
class KeyPreview : public QWidget {
    Q_OBJECT
public:
    explicit KeyPreview(QWidget* parent);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    const KeyLook& look() const { return look_; }
    void setLook(const KeyLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    KeyLook look_;
};

class KeyFontDialog : public KeyStyleDialog {
    Q_OBJECT
public:
    void ChooseFont();  // "Font"
    void Save();        // "Save"

protected:
    KeyFontDialog(KeySheetWindow& sheet, const QString& saveTip);

private:
    KeyPreview* currentPreview() const;
    void showPreviewOfOption();

    KeyPreview* allKeysPreview = nullptr;
    KeyPreview* keyPreview = nullptr;
    QLineEdit* textEdit = nullptr;
};

class KeyFontDialog60 : public KeyFontDialog {
    Q_OBJECT
public:
    explicit KeyFontDialog60(KeySheetWindow& sheet);
};

class KeyFontDialog120 : public KeyFontDialog {
    Q_OBJECT
public:
    explicit KeyFontDialog120(KeySheetWindow& sheet);
};
