#pragma once
// The text layout editor: start and end byte positions of the 19 fields of
// a text import line, stored with their lengths in section "Text Format"
// of Qel.ini.
#include "import/ImportLayoutEditor.h"


class QLabel;
class QLineEdit;

class TextLayoutDialog : public ImportLayoutEditor {
    Q_OBJECT
public:
    explicit TextLayoutDialog(QWidget* parent = nullptr);

    void FillTextLayoutGrid();
    // The grid's active row into the edit area.
    void LoadSelectedRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onStartLeft();
    void onEndLeft();
    void recomputeLength();
    void onInsert() override;
    void onClear() override;
    void onClearAll() override;
    void onSave() override;

    QLabel* fieldName_;
    QLineEdit* startEdit_;
    QLineEdit* endEdit_;
    QLabel* lengthLabel_;
};
