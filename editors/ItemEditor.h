#pragma once
// The PLU item editor: every item of ItemMaster in a grid of 20 columns,
// the item of the current row in the entry boxes beneath. Typing a PLU
// number and leaving its box loads that item, or empties the boxes for a
// new one (unless "Copy" is ticked, which keeps what is shown as the new
// item's values). Every save marks the item for sending ("O"). The print
// leaves out the columns the print column setting (ItemPrnSet) leaves out.
#include "editors/ListEditor.h"

#include <array>
#include <optional>

class DigitBox;
class EntryBox;
class QCheckBox;

class ItemEditor : public ListEditor {
    Q_OBJECT
public:
    explicit ItemEditor(Session& session, QWidget* parent = nullptr);

    void ShowPrintSetting(); // the "Setting" button

protected:
    QString ListStatement(int order) const override;
    QStringList OrderColumns(int order) const override;
    std::vector<GridColumnSource> ListColumns() const override;
    LateColumns ListLateColumns() const override;
    void DesignGrid(SpreadGrid& grid) override;
    int KeyColumn() const override;
    int RowOfEnteredKey() const override;
    void ShowEmptyEntry() override;
    void ShowStoredEntry(const QString& keyCell) override;
    QWidget* FirstBox() const override;
    bool SaveRecord() override;
    bool EntryToDelete() override;
    bool DeleteStoredEntry() override;
    DeleteTexts DeleteMessages() const override;
    void OnGridDoubleClick(int col, int row) override;
    void PrintGridNow() override;

private:
    bool EntryIsStored();
    void buildBoxes();
    void pluLeft(bool changed);
    // Fills every box but the PLU number from the query's first row.
    void showItem(const Recordset& rs);
    void showNewItem();
    // The stored form of a price or tare box; nothing after a refusal
    // (message shown).
    struct AmountRule {
        int decimals;
        int width;
        QString notANumber; // the message for a text that is no decimal number
        QString outOfRange; // ... for one that does not fit the column
    };
    static std::optional<QString> storedAmount(const QString& typed, const AmountRule& rule);

    DigitBox* plu_ = nullptr;
    QCheckBox* copy_ = nullptr;
    EntryBox* name1_ = nullptr;
    EntryBox* name2_ = nullptr;
    DigitBox* itemCode_ = nullptr;
    DigitBox* group_ = nullptr;
    EntryBox* price_ = nullptr;
    DigitBox* shelfDays_ = nullptr;
    EntryBox* tare_ = nullptr;
    DigitBox* depart_ = nullptr;
    std::array<EntryBox*, 10> texts_{};
};
