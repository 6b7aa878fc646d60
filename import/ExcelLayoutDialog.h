#pragma once
// The Excel layout window: which item field each worksheet column A to T
// feeds, stored in section "Excel Format" of Qel.ini.
#include "import/ImportLayoutEditor.h"
#include "import/ImportLayouts.h"

#include <functional>

class QListWidget;

class ExcelLayoutDialog : public ImportLayoutEditor {
    Q_OBJECT
public:
    explicit ExcelLayoutDialog(QWidget* parent = nullptr);

    void FillExcelLayoutGrid();
    void FillUnassignedFieldList();
    void FillExcelFieldList();
    bool FindFieldInExcelGrid(const QString& name) const;

private:
    void onInsert() override;
    void onClear() override;
    void onClearAll() override;
    void onSave() override;
    void fillList(const std::function<bool(const QString&)>& assigned);

    QListWidget* itemList_;
    ExcelFormat stored_; // as the window opened: unsaved changes die with it
};
