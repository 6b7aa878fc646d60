#pragma once
// The skeleton every speed key editor shares: the key cells on their tabs,
// the item list with its three orders, the pick fields with their PLU and
// item-code look-ups, the action modes Insert, Clear and Confirm, the
// changed flag with its save question, and the load and save of one layout
// table (key number, PLU number and caption only; the look columns belong
// to the key sheets).
//
// What differs between the editors is where the layout lives (a table of the
// main database or the table of a scale's key database), which items the
// list offers, their texts and their tool bar. A derived window says so
// through the few virtual functions below and adds its own commands.
//
// Nothing here waits: the start step runs from a one-shot timer once the
// window has been shown, every other step runs from a click or a focus
// change.
#include "db/SqlWrite.h"
#include "keysheet/SheetSelection.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class Recordset;
class SpreadGrid;

// One key cell: the caption of a key, wrapped over several lines, not
// editable; a click on it is the key-cell action.
class KeyCell : public QLabel {
    Q_OBJECT
public:
    KeyCell(int index, QWidget* parent);
    int Index() const { return index_; }
    QSize sizeHint() const override;

signals:
    void clicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int index_;
};

// The texts in which the editors differ.
struct SpeedKeyEditorTexts {
    // First and second line of the save question, by occasion.
    QStringList askAtFormatChange;
    QStringList askAtPrint;
    QStringList askAtClose;
    // The look-up failures: the text before and after the number, and the
    // second line.
    QStringList pluMissing;
    QStringList itemCodeMissing;
    QString tabGuard;
    QString firstOrderCaption;
    QString printToolTip;
};

class SpeedKeyEditor : public QWidget {
    Q_OBJECT
public:
    // The number of keys a layout table holds at most.
    static constexpr int kLayoutKeys = 120;

    ~SpeedKeyEditor() override;

    int CellCount() const { return int(keyCells.size()); }
    // 60 or 120: the count option (an editor of 60 cells has no options).
    int KeyCount() const;
    bool KeysChanged() const { return keysChanged_; }
    bool Started() const { return started_; }

    // Reads the layout table into the key cells and hidden PLU fields.
    // False after a failure (already reported); the cells then keep their
    // texts.
    bool LoadSpeedKeys();
    // Stores every key of the cells in the layout table they were loaded
    // from: the row of a key is updated when it exists and inserted
    // otherwise. Keys beyond the cells (61 to 120 under 60 cells) only get
    // an empty row when they have none. All keys or none: "The data has
    // been saved." when every key was stored; false after a failure
    // (already reported), the table as it was before.
    bool SaveSpeedKeys();
    // Fills the item list in the chosen order.
    void LoadItemList();

protected:
    SpeedKeyEditor(QWidget* parent, const QString& name, int cellCount, SpeedKeyEditorTexts texts);

    // ---- what a derived editor says about itself ----

    // The layout table the cells were loaded from.
    virtual QString LayoutTable() const = 0;
    // Its rows with the columns cPreKeyN, cPrePluN, cPreItmN in ascending
    // cPreKeyN order; nullptr after a failure (already reported).
    virtual std::shared_ptr<Recordset> ReadLayoutRows() = 0;
    // The statements on the layout's database in one transaction; false
    // after a failure (already reported), with nothing of them stored.
    virtual bool ExecuteLayoutWrites(const SqlWrites& writes) = 0;
    // The item list's query (without its ORDER BY) and its parameters.
    virtual QString ItemListQuery(QVariantList& params) const;
    // False: the item list is emptied and nothing is read.
    virtual bool ItemListAvailable() const { return true; }
    // The caption of a key as the save stores it.
    virtual QString StoredCaption(const QString& cellText) const { return cellText; }
    // The one-shot start step, after the window has been shown.
    virtual void StartStep();

    // ---- for the derived editors ----

    // Asks the save question of the occasion when keys were changed; OK
    // saves. The flag is cleared whatever the answer.
    void AskToSave(const QStringList& lines);
    const SpeedKeyEditorTexts& Texts() const { return texts_; }
    // Enables Save and Print and chooses the order by PLU number, which
    // loads the item list.
    void ChooseFirstOrder();
    // The command bar along the top: the derived editor adds its controls.
    QHBoxLayout* ToolBar() const { return toolBar_; }
    QWidget* ToolBarWidget() const { return commandBar_; }
    void ClearKeysChanged() { keysChanged_ = false; }
    // The pick fields of no item: "    0", "     0" and no name.
    void ResetPickFields();
    // Opens a key sheet by name modally; nothing when none is registered.
    static void ShowKeySheet(const QString& name, const SheetSource& source);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTimer* startTimer;

private:
    void BuildItemList(QWidget* parent);
    QFrame* BuildOrderBar(QWidget* parent, bool withCount);
    QWidget* BuildItemPanel(QWidget* parent);
    QWidget* BuildKeyPage(QWidget* parent, int firstKey);

    void KeyCellClicked(int index);
    void ItemListClicked(int col, int row);
    void ModeChanged();
    void TabChanged(int index);
    void PluLookup();
    void ItemCodeLookup();
    void LookUp(QLineEdit* box, int length, const QString& column, const QStringList& missingTexts);
    void PickItemOfRow(int row);
    QString GetItemName(const QString& plu);
    QString GetItemCode(const QString& plu);
    void FindItemRow(const QString& plu);
    void ReportMissing(const QStringList& texts, QLineEdit* box);

protected:
    QLabel* choiceCaption = nullptr;
    QWidget* commandBar_ = nullptr;
    QHBoxLayout* toolBar_ = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* printButton = nullptr;
    SpreadGrid* itemGrid = nullptr;
    std::array<QRadioButton*, 3> orderButtons{};
    std::array<QRadioButton*, 2> keyCountOptions{};
    QLineEdit* pluNumberBox = nullptr;
    QLineEdit* itemCodeBox = nullptr;
    QLabel* itemNameLabel = nullptr;
    QRadioButton* moveOption = nullptr;   // Confirm
    QRadioButton* copyOption = nullptr;   // Insert
    QRadioButton* deleteOption = nullptr; // Clear
    QTabWidget* keyPages = nullptr;
    std::vector<KeyCell*> keyCells;
    std::vector<QLineEdit*> pluEdits;

    int currentItemRow = 1;
    int itemRowCount = 0;

private:
    SpeedKeyEditorTexts texts_;
    bool keysChanged_ = false;
    bool started_ = false;
    int shownTab_ = 0;
    bool guardingTab_ = false;
};
