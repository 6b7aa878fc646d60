#pragma once
// The scale editor: the networked scales of ScaleName (name, IP address,
// port, department, description), keyed by the address. Typing the name of
// a registered scale brings its address and locks it, so that Save changes
// that scale; the department is one of the registered departments, whose
// name shows beside it. Every save makes the scale take part in network
// sends. When the window closes the in-memory scale list follows the table.
#include "editors/ListEditor.h"

class EntryBox;
class QComboBox;
class QLabel;

class ScaleEditor : public ListEditor {
    Q_OBJECT
public:
    explicit ScaleEditor(Session& session, QWidget* parent = nullptr);

protected:
    QString ListStatement(int order) const override;
    QStringList OrderColumns(int order) const override;
    std::vector<GridColumnSource> ListColumns() const override;
    void DesignGrid(SpreadGrid& grid) override;
    int KeyColumn() const override { return 2; }
    int RowOfEnteredKey() const override;
    void ShowEmptyEntry() override;
    void ShowStoredEntry(const QString& keyCell) override;
    QWidget* FirstBox() const override;
    bool SaveRecord() override;
    bool EntryToDelete() override;
    bool DeleteStoredEntry() override;
    DeleteTexts DeleteMessages() const override;
    void OnUnload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameLeft();
    void showDepartmentName();
    QString scaleName() const;
    // The index in departmentList of a department number; -1 when none.
    int departmentIndex(long long number) const;

    EntryBox* name_ = nullptr;
    EntryBox* address_ = nullptr;
    QComboBox* depart_ = nullptr;
    EntryBox* port_ = nullptr;
    EntryBox* description_ = nullptr;
    QLabel* departName_ = nullptr;
};
