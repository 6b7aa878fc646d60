#pragma once
// Speed Key: assigns PLU items to the keys of one of the ten key layouts of
// the main database (tables SpeedKey01 to SpeedKey10, "Format 1" to
// "Format 10"), 60 or 120 keys, and hands the layout to its key sheet for
// printing.
#include "speedkeys/SpeedKeyEditor.h"

class QComboBox;

class SpeedKeyLayoutEditor : public SpeedKeyEditor {
    Q_OBJECT
public:
    explicit SpeedKeyLayoutEditor(QWidget* parent = nullptr);

    // 0 to 9: the layout the key cells were loaded from.
    int LoadedFormat() const { return loadedFormat_; }

protected:
    SpeedKeyLayoutEditor(QWidget* parent, const QString& name, int cellCount, SpeedKeyEditorTexts texts);

    QString LayoutTable() const override;
    std::shared_ptr<Recordset> ReadLayoutRows() override;
    bool ExecuteLayoutWrites(const SqlWrites& writes) override;

private:
    void FormatChanged(int index);
    void onSaveClicked();
    void onPrintClicked();

    QComboBox* formatNumberBox;
    int loadedFormat_ = 0;
};

// The older editor of 60 keys on one tab: no count options; its captions
// are stored with full-width characters in their half-width form, and a
// save gives keys 61 to 120 an empty row when they have none.
class SixtyKeyLayoutEditor : public SpeedKeyLayoutEditor {
    Q_OBJECT
public:
    explicit SixtyKeyLayoutEditor(QWidget* parent = nullptr);

protected:
    QString StoredCaption(const QString& cellText) const override;
};

// Full-width forms (U+FF01 to U+FF5E and the ideographic space) turned into
// their half-width ASCII forms; everything else unchanged.
QString ToHalfWidth(const QString& text);
