#pragma once
// The group editor (groups 1 to 32, names of up to 20 bytes) and the
// operator editor (operators 1 to 32, names of up to 10 bytes): one editor
// of a code and a name, told apart by their table, captions and texts.
#include "editors/ListEditor.h"

class DigitBox;
class EntryBox;

struct CodeNameTable {
    QString window, caption;
    QString table, codeColumn, nameColumn;
    QString codeBox, nameBox;
    int nameWidth = 20;
    QString codeTitle, nameTitle;
    QString printTitle;
    QString rangeMessage, zeroMessage, emptyNameMessage;
    QString deleteQuestion, deleteCancelled;
};

class CodeNameEditor : public ListEditor {
    Q_OBJECT
public:
    static constexpr int kHighestCode = 32;

protected:
    CodeNameEditor(const CodeNameTable& table, Session& session, QWidget* parent);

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

private:
    bool EntryIsStored();
    void codeLeft(bool changed);
    QString select() const;

    CodeNameTable t_;
    DigitBox* code_ = nullptr;
    EntryBox* name_ = nullptr;
};

class GroupEditor : public CodeNameEditor {
    Q_OBJECT
public:
    explicit GroupEditor(Session& session, QWidget* parent = nullptr);
};

class OperatorEditor : public CodeNameEditor {
    Q_OBJECT
public:
    explicit OperatorEditor(Session& session, QWidget* parent = nullptr);
};
