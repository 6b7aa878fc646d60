#pragma once
// The pattern every master data editor follows: a button bar (Input,
// Delete, Cancel, Save, Excel, Print), a grid of the whole table, order
// options, a panel of entry boxes for one entry, and two states:
//   browse: grid and order options usable, boxes locked, Input/Delete/
//           Excel/Print usable, the main window's commands available;
//   edit:   boxes usable, grid and order options locked, only Save and
//           Cancel usable, the main window's commands locked.
// An editor supplies only what is its own: the list statement and grid
// columns, the entry boxes, how a key is looked up, its save checks and
// statements. The shop name editor has no grid: it shows its one entry.
//
// A refused or failed save keeps the edit state with what was typed;
// closing the window while editing ends the edit as Cancel does.
#include "core/MainWindowPort.h"
#include "db/DataAccess.h"
#include "db/Recordset.h"
#include "db/Session.h"
#include "grid/SpreadGrid.h"

#include <QGridLayout>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QFrame;

class QLabel;
class QToolButton;
class QRadioButton;

class ListEditor : public QWidget {
    Q_OBJECT
public:
    ~ListEditor() override;

    bool Editing() const { return editLock_.Held(); }
    int RowCount() const { return rowCount_; }
    int CurrentRow() const { return currentRow_; }
    SpreadGrid* Grid() const { return grid_; }

    // The flows of the buttons (also for tests and the menu-less callers).
    void InputFlow();
    void SaveFlow();
    void CancelFlow();
    void DeleteFlow();
    void ExportToExcel();
    void PrintList();

protected:
    struct Design {
        QString name;             // the window's objectName
        QString caption;
        bool withGrid = true;     // false: boxes and the four entry buttons only
        QStringList orderOptions; // captions of orderButtons(0), orderButtons(1), ...
        QString printTitle;
    };
    struct DeleteTexts {
        QString question;
        QString cancelled;
        QString deleted = QStringLiteral("The data has been deleted.");
    };

    // The editor works on session, the main window's, for as long as it lives.
    ListEditor(const Design& design, Session& session, QWidget* parent);

    // The open database the editor works on (its file, its lists).
    Session& DbSession() const { return session_; }

    // Building: the panel of the entry boxes and its grid; a box of the
    // edit set with its caption ("Label2_n") on its left at (row, column),
    // in tab order, the box over boxColumns grid columns; a further button of the browse set after a gap (the
    // item editor's).
    QWidget* EntryPanel() const { return entryPanel_; }
    QGridLayout& EntryGrid() const { return *entryGrid_; }
    void AddEntryBox(const QString& caption, QWidget* box, int row, int column = 0, int boxColumns = 1);
    QToolButton* AddBrowseButton(const QString& name, const QString& caption, const QString& toolTip);
    // The window's Load: the browse state, option 0, the list. The editor's
    // constructor calls it once its boxes are built.
    void Load();

    int ChosenOrder() const;
    void SetCurrentRow(int row) { currentRow_ = row; }
    // The last grid row whose cell in col satisfies pred; 0 when none.
    template <class Pred>
    int LastRowWhere(int col, Pred pred) const
    {
        int found = 0;
        const GridModel& model = *grid_->Model();
        for (int r = 1; r <= rowCount_; ++r)
            if (pred(model.CellValue(r, col)))
                found = r;
        return found;
    }

    // Throws AppError when the query fails: the flow's guard reports it.
    static std::unique_ptr<Recordset> Query(const QString& sql, const QVariantList& params = {});
    // The rows of select (which ends in a blank) whose numeric key column
    // holds number: looked up by its stored text first, which the table's
    // key index finds at once, and by value only when that finds nothing.
    static std::unique_ptr<Recordset> QueryKey(const QString& select, const QString& column, long long number,
                                               int width);
    // The rows of a grid cell's key: the cell holds the key as stored, which
    // the key index finds at once whatever its padding ("00000" is not
    // "    0"); by its number as QueryKey does only when that finds nothing.
    static std::unique_ptr<Recordset> QueryCellKey(const QString& select, const QString& column,
                                                   const QString& keyCell, int width);
    // Runs a flow's body; run-time errors end it with the error box.
    // False when it did not run to its end.
    static bool Guarded(const std::function<void()>& body);
    // A refusal of a check: the message, OK only.
    static void Refuse(const QString& message);

    // ---- What each editor supplies ----
    virtual QString ListStatement(int order) const { Q_UNUSED(order); return {}; }
    // The columns the list statement of an order option sorts by, its key
    // last so that rows of equal names keep one order: a change of order
    // sorts the rows already shown by them instead of reading them again.
    virtual QStringList OrderColumns(int order) const { Q_UNUSED(order); return {}; }
    static QString OrderBy(const QStringList& columns);
    virtual std::vector<GridColumnSource> ListColumns() const { return {}; }
    // Columns of the list read only for the rows shown, printed or
    // exported (none: the statement reads every column).
    virtual LateColumns ListLateColumns() const { return {}; }
    // Sets up the grid's columns (titles, widths, formats) once.
    virtual void DesignGrid(SpreadGrid& grid) { Q_UNUSED(grid); }
    // The grid column whose cell selects the entry of a row.
    virtual int KeyColumn() const { return 1; }
    // The row whose entry the boxes name now (0: none).
    virtual int RowOfEnteredKey() const { return 0; }
    virtual void ShowEmptyEntry() = 0;
    // Shows the stored entry whose key stands in a grid cell.
    virtual void ShowStoredEntry(const QString& keyCell) { Q_UNUSED(keyCell); }
    virtual QWidget* FirstBox() const = 0;
    // Checks and writes the entry; false when refused (message shown) or
    // when the statement failed (reported).
    virtual bool SaveRecord() = 0;
    // Whether the entry named in the boxes is one Delete removes, and its
    // removal.
    virtual bool EntryToDelete() = 0;
    virtual bool DeleteStoredEntry() = 0;
    virtual DeleteTexts DeleteMessages() const = 0;
    // Fills the boxes (the grid editors: the list; the shop name: its row).
    virtual void LoadList();
    virtual void OnGridDoubleClick(int col, int row) { RowDisplay(col, row); }
    virtual void PrintGridNow();
    // When the window closes (after an edit has been ended).
    virtual void OnUnload() {}

    void RowDisplay(int col, int row);
    void SetEditMode(bool edit);
    void SetBrowseButtons();
    void SetEditButtons();

    void closeEvent(QCloseEvent* event) override;

private:
    QToolButton* makeButton(const QString& name, const QString& caption, const QString& toolTip);
    void buildWindow(const Design& design);
    void listIntoGrid(Recordset& rs);
    void orderChosen();
    void showCurrentRow();
    void makeRoomForFieldWidths();

    Design design_;
    Session& session_;
    QWidget* commandBar_ = nullptr;
    QFrame* body_ = nullptr; // the grid, the order options and the entry boxes
    SpreadGrid* grid_ = nullptr;
    QFrame* orderPanel_ = nullptr;
    QFrame* entryPanel_ = nullptr;
    QGridLayout* entryGrid_ = nullptr;
    QList<QRadioButton*> orderButtons_;
    QList<QWidget*> boxes_;
    QToolButton* insertButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
    QToolButton* cancelButton_ = nullptr;
    QToolButton* saveButton_ = nullptr;
    QList<QToolButton*> browseOnly_; // Excel, Print and added buttons
    DbChangeStamp listRead_; // when the rows in the grid were read
    int rowCount_ = 0;
    int currentRow_ = 1;
    MainMenuLock editLock_; // held from Insert to Save or Cancel
    bool unloaded_ = false;
};
