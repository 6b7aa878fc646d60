#pragma once
// The department editor: number, name and description of the departments
// in DepartName. The number is stored right-aligned in three characters,
// whatever was typed; department 0 ("All Depart") cannot be deleted. When
// the window closes the in-memory department list follows the table.
#include "editors/ListEditor.h"

class DigitBox;
class EntryBox;

class DepartmentEditor : public ListEditor {
    Q_OBJECT
public:
    explicit DepartmentEditor(Session& session, QWidget* parent = nullptr);

protected:
    QString ListStatement(int order) const override;
    QStringList OrderColumns(int order) const override;
    std::vector<GridColumnSource> ListColumns() const override;
    void DesignGrid(SpreadGrid& grid) override;
    int RowOfEnteredKey() const override;
    void ShowEmptyEntry() override;
    void ShowStoredEntry(const QString& keyCell) override;
    QWidget* FirstBox() const override;
    bool SaveRecord() override;
    bool EntryToDelete() override;
    bool DeleteStoredEntry() override;
    DeleteTexts DeleteMessages() const override;
    void OnUnload() override;

private:
    bool EntryIsStored();
    void numberLeft(bool changed);
    void showDepartment(const Recordset& rs);

    DigitBox* number_ = nullptr;
    EntryBox* name_ = nullptr;
    EntryBox* description_ = nullptr;
};
