#pragma once
// The shop name editor: the two store name lines that the transfers send
// to the scales. No grid: the window shows the first row of ShopName; Save
// writes the two lines into every row (or inserts one into an empty
// table), Delete removes every row.
#include "editors/ListEditor.h"

class EntryBox;

class ShopNameEditor : public ListEditor {
    Q_OBJECT
public:
    explicit ShopNameEditor(Session& session, QWidget* parent = nullptr);

protected:
    void LoadList() override;
    void ShowEmptyEntry() override;
    QWidget* FirstBox() const override;
    bool SaveRecord() override;
    bool EntryToDelete() override;
    bool DeleteStoredEntry() override;
    DeleteTexts DeleteMessages() const override;

private:
    bool EntryIsStored();
    EntryBox* line1_ = nullptr;
    EntryBox* line2_ = nullptr;
};
