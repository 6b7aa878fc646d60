/*
 * Builds the Speed Key layout editors on the shared editor. The format combo box picks which of
 * the ten layout tables the cells are read from and written to, and the save and print buttons
 * drive the base class's save, reload and key-sheet steps. The sixty-key subclass changes only its
 * texts, its cell count and the way captions are stored. loadedFormat_ is the state they share:
 * LayoutTable derives the table name from it, so it may change only after pending edits have been
 * saved.
 */
#include "speedkeys/SpeedKeyLayoutEditor.h"

#include "db/DataAccess.h"
#include "db/Recordset.h"
#include "desktop/ReportedDataAccess.h"
#include "keysheet/SheetSelection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// One format per table from SpeedKey01 to SpeedKey10, so the combo box index 0 to 9 matches
// loadedFormat_.
constexpr int kFormats = 10;

SpeedKeyEditorTexts LayoutEditorTexts()
{
    SpeedKeyEditorTexts texts;
    texts.askAtFormatChange = {QStringLiteral("You have made changes to the data. "),
                               QStringLiteral(" Do you want to save your changes? ")};
    texts.askAtPrint = {QStringLiteral("You have made changes to the data."),
                        QStringLiteral("Do you want to save your changes?")};
    texts.askAtClose = {QStringLiteral("You have made changes to the data."),
                        QStringLiteral(" Do you want to save your changes? ")};
    texts.pluMissing = {QStringLiteral("PLU number ["), QStringLiteral("]is empty."),
                        QStringLiteral("Please make sure that PLU data is registered. ")};
    texts.itemCodeMissing = {QStringLiteral("The Item code ["), QStringLiteral("] is empty."),
                             QStringLiteral("Please make sure that the Item code is registered.")};
    texts.tabGuard = QStringLiteral("The hotkey's total number is 60, so the number from 61 to 120 is not available. ");
    texts.firstOrderCaption = QStringLiteral("PLU No.");
    texts.printToolTip = QStringLiteral("Print the SpeedKey data");
    return texts;
}

// Starts from the 120-key texts, so the tab guard and the first order caption carry over
// unchanged; the close question reuses the print question.
SpeedKeyEditorTexts SixtyKeyEditorTexts()
{
    SpeedKeyEditorTexts texts = LayoutEditorTexts();
    texts.askAtFormatChange = {QStringLiteral(" You have made changes to the data. "),
                               QStringLiteral("Do you want to save your changes? ")};
    texts.askAtPrint = {QStringLiteral(" You have made changes to the data. "),
                        QStringLiteral(" Do you want to save your changes? ")};
    texts.askAtClose = texts.askAtPrint;
    texts.pluMissing = {QStringLiteral("PLU number ["), QStringLiteral("] is empty."),
                        QStringLiteral("Please make sure that PLU data is registered.")};
    texts.itemCodeMissing = {QStringLiteral("The Item code ["), QStringLiteral("] is empty. "),
                             QStringLiteral("Please make sure that the Item code is registered. ")};
    texts.printToolTip = QStringLiteral("Print the list");
    return texts;
}

} // namespace

SpeedKeyLayoutEditor::SpeedKeyLayoutEditor(QWidget* parent)
    : SpeedKeyLayoutEditor(parent, QStringLiteral("frmInSpeedKeyNew"), kLayoutKeys, LayoutEditorTexts())
{
}

SpeedKeyLayoutEditor::SpeedKeyLayoutEditor(QWidget* parent, const QString& name, int cellCount, SpeedKeyEditorTexts texts)
    : SpeedKeyEditor(parent, name, cellCount, std::move(texts))
{
    choiceCaption = new QLabel(QStringLiteral("Format No. Select"), ToolBarWidget());
    choiceCaption->setObjectName(QStringLiteral("Label3"));
    formatNumberBox = new QComboBox(ToolBarWidget());
    formatNumberBox->setObjectName(QStringLiteral("cboFormatNum"));
    for (int i = 1; i <= kFormats; ++i)
        formatNumberBox->addItem(QStringLiteral("Format %1").arg(i));
    ToolBar()->addWidget(choiceCaption);
    ToolBar()->addWidget(formatNumberBox);
    ToolBar()->addWidget(saveButton);
    ToolBar()->addWidget(printButton);
    ToolBar()->addStretch();

    // Connected only after the items exist: adding the first item to an empty combo box makes it
    // current and emits currentIndexChanged, which would otherwise run FormatChanged inside the
    // constructor.
    connect(formatNumberBox, &QComboBox::currentIndexChanged, this, &SpeedKeyLayoutEditor::FormatChanged);
    connect(saveButton, &QPushButton::clicked, this, &SpeedKeyLayoutEditor::onSaveClicked);
    connect(printButton, &QPushButton::clicked, this, &SpeedKeyLayoutEditor::onPrintClicked);
}

QString SpeedKeyLayoutEditor::LayoutTable() const
{
    // Index plus one, two digits with a leading zero: format 0 reads SpeedKey01 and format 9 reads
    // SpeedKey10.
    return QStringLiteral("SpeedKey%1").arg(loadedFormat_ + 1, 2, 10, QLatin1Char('0'));
}

std::shared_ptr<Recordset> SpeedKeyLayoutEditor::ReadLayoutRows()
{
    return OpenRecordset(QStringLiteral("SELECT cPreKeyN, cPrePluN, cPreItmN FROM %1 ORDER BY cPreKeyN")
                             .arg(LayoutTable()));
}

bool SpeedKeyLayoutEditor::ExecuteLayoutWrites(const SqlWrites& writes)
{
    return ExecuteSqlAll(writes);
}

// The edits belong to the layout they were loaded from: the question saves
// them there before the new layout is read.
void SpeedKeyLayoutEditor::FormatChanged(int index)
{
    // A combo box reports -1 when it has no current item, and then there is no layout to load.
    if (index < 0)
        return;
    AskToSave(Texts().askAtFormatChange);
    // Changed only after the question, because LayoutTable reads it and the save must still reach
    // the old table.
    loadedFormat_ = index;
    LoadSpeedKeys();
}

void SpeedKeyLayoutEditor::onSaveClicked()
{
    SaveSpeedKeys();
    // The change flag is cleared and the table is read again, so the cells show what was stored.
    ClearKeysChanged();
    LoadSpeedKeys();
}

void SpeedKeyLayoutEditor::onPrintClicked()
{
    AskToSave(Texts().askAtPrint);
    // An editor with the full key count prints on the 120-key sheet; any other count, such as the
    // sixty-key editor's 60, uses the 60-key sheet.
    ShowKeySheet(KeyCount() == kLayoutKeys ? QStringLiteral("frmKeySheet120") : QStringLiteral("frmKeySheet60"),
                 SheetSource{formatNumberBox->currentIndex(), QString()});
}

SixtyKeyLayoutEditor::SixtyKeyLayoutEditor(QWidget* parent)
    : SpeedKeyLayoutEditor(parent, QStringLiteral("frmInSpeedKey"), 60, SixtyKeyEditorTexts())
{
    ResetPickFields();
}

QString SixtyKeyLayoutEditor::StoredCaption(const QString& cellText) const
{
    return ToHalfWidth(cellText);
}

QString ToHalfWidth(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        // For example, U+FF21 (full-width A) becomes 0xFF21 - 0xFF01 + 0x21 = 0x41, a plain A; the
        // whole range maps onto 0x21 to 0x7E.
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return result;
}
