#pragma once
// The frame both import layout editors (the Excel columns, the text
// positions) are built on: the command bar "picCmdBotton" with "cmdSave" and
// "cmdCancel", the panel "SSPanel1" with the layout grid "vaItemList", the
// Insert / Clear / Clear All buttons, and the step to the next grid row
// after an entry. What a row holds and how it is stored is the editor's.
#include <QDialog>
#include <QStringList>

class QFrame;
class QPushButton;
class SpreadGrid;

class ImportLayoutEditor : public QDialog {
    Q_OBJECT
protected:
    // rows: the rows of the layout grid; columnTitles: its columns.
    ImportLayoutEditor(QWidget* parent, const QString& name, const QString& title, const QString& saveToolTip,
                       const QString& cancelToolTip, const QStringList& columnTitles, int rows);

    // "cmdSelect" (Insert), "cmdUnSelect" (Clear) and "cmdClear" (Clear
    // All) on parent, wired to onInsert, onClear and onClearAll.
    struct EditButtons {
        QPushButton* selectButton;
        QPushButton* unSelectButton;
        QPushButton* clearButton;
    };
    EditButtons MakeEditButtons(QWidget* parent);

    virtual void onInsert() = 0;
    virtual void onClear() = 0;
    virtual void onClearAll() = 0;
    virtual void onSave() = 0;

    // Column 2 of the row after the active one (at most the last) becomes active.
    void moveToNextRow();

    QFrame* Panel() const { return panel_; }

    void showEvent(QShowEvent* event) override;

    SpreadGrid* itemGrid_;

private:
    QFrame* panel_;
    int rows_;
};
