#pragma once
// A list window in which the operator marks and unmarks entries (the scales
// that take part in network sends, the items of the marked send): All
// Select, All Clear, Select and Clear (which walk down the list one row at a
// time), a double click that toggles a row, and the order options.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include "widgets/CommandBarWindow.h"

#include <vector>

class QPushButton;
class QRadioButton;
class SpreadGrid;

class MarkListWindow : public CommandBarWindow {
    Q_OBJECT
public:
    SpreadGrid& Grid() { return *itemGrid; }
    int RowCount() const { return rowCount_; }
    int CurrentRow() const { return currentRow_; }
    // Fills the grid in the chosen order; the grid keeps what it shows when
    // the table is empty.
    virtual void Fill() = 0;

protected:
    struct ButtonText { QString caption, toolTip; };
    // Buttons: All Select, All Clear, Select, Clear, then the closing one.
    MarkListWindow(QWidget* parent, const QString& name, const QString& title, const QList<ButtonText>& buttons,
                   const QStringList& orderCaptions);

    int ChosenOrder() const;
    // The row's key column (the address or the PLU number) and what the
    // buttons write for it; on: marked. SetAllMarks shows the marks too.
    virtual int KeyColumn() const = 0;
    virtual void SetMark(const QString& key, bool on) = 0;
    virtual void SetAllMarks(bool on) = 0;
    virtual void ToggleMark(const QString& key) = 0;
    // Adds a button to the command bar after the mark buttons.
    void AddCommandButton(QPushButton* button);
    void SetRowCount(int rows) { rowCount_ = rows; }
    void ClampCurrentRow();

    SpreadGrid* itemGrid;
    std::vector<QRadioButton*> orderButtons;

private:
    void MarkCurrentRow(bool on);
    QString KeyOfRow(int row) const;

    int rowCount_ = 0;
    int currentRow_ = 1;
};
