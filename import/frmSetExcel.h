#pragma once
// The Excel layout window: which item field each worksheet column A to T
// feeds, stored in section "Excel Format" of Qel.ini.
#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;
class SpreadGrid;

class frmSetExcel : public QDialog {
    Q_OBJECT
public:
    explicit frmSetExcel(QWidget* parent = nullptr);

    void FillExcelLayoutGrid();
    void FillUnassignedFieldList();
    void FillExcelFieldList();
    bool FindFieldInExcelGrid(const QString& name) const;

private:
    void onInsert();
    void onClear();
    void onClearAll();
    void onSave();
    // Column 2 of the row after the active one (at most row 20) becomes active.
    void moveToNextRow();
    void fillList(const std::function<bool(const QString&)>& assigned);

    SpreadGrid* vaItemList_;
    QListWidget* lstItem_;
};
