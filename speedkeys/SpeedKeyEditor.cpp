/*
 * Builds the shared speed key editor window and runs its edits, with the layout table and the item
 * query supplied by a derived editor. The constructor builds the command bar, item list, order
 * bar, pick panel and one or two pages of 60 key cells. It then arms a one-shot timer whose
 * StartStep loads the item list and the layout once construction is over. Key cells and their
 * hidden PLU line edits are two parallel vectors in key order, so element k-1 belongs to key k.
 * Clicks, the Return key and focus changes drive every later step. Saving gathers one update or
 * insert per key and hands them all to ExecuteLayoutWrites together.
 */
#include "speedkeys/SpeedKeyEditor.h"

#include "core/AppError.h"
#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/ItemColumns.h"
#include "db/NumberIndex.h"
#include "db/Recordset.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "grid/ItemListColumns.h"
#include "grid/SpreadGrid.h"
#include "keysheet/KeySheetForms.h"
#include "widgets/WindowParts.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Zero right-aligned in the 5-wide PLU box; its value 0 is what the checks ValOf(...) <= 0 treat
// as no item.
const QString kEmptyPlu = QStringLiteral("    0");       // the PLU box of no item
// Zero right-aligned in the 6-wide item-code box, matching kItemCodeBoxLength.
const QString kEmptyItemCode = QStringLiteral("     0");  // the item-code box of no item
constexpr int kPluBoxLength = 5;
constexpr int kItemCodeBoxLength = 6;
// Each page holds 60 cells in rows of 12, so five rows; cell i of a page sits at row i / 12 and
// column i % 12, e.g. i = 25 at row 2, column 1.
constexpr int kKeysPerPage = 60;
constexpr int kKeysPerRow = 12;
// A key cell's size where there is room; on a small screen the cells
// shrink down to the least size at which a short caption still reads.
constexpr int kCellPixels = 64;
constexpr int kLeastCellPixels = 40;

// Built once at static initialisation; ItemListQuery returns it without parameters and
// LoadItemList appends the ORDER BY.
const QString kItemListQuery = ItemRecordSelect();

// The rightmost n characters of n blanks followed by the text.
QString RightAligned(const QString& text, int n)
{
    // Pads on the left, then keeps the last n characters: "7" with n = 3 gives "  7"; a text
    // longer than n loses its leftmost characters, e.g. "1234" gives "234".
    return (QString(n, QLatin1Char(' ')) + text).right(n);
}

std::vector<GridColumnSource> ItemListColumns()
{
    // The order must match the grid's five titles; FindItemRow, PickItemOfRow and ModeChanged read
    // column 1 as the PLU number, so cPluNumb has to stay first.
    return {{QStringLiteral("cPluNumb"), QString(), {}},
            {QStringLiteral("cItmNam1"), QStringLiteral(" "), {}},
            {QStringLiteral("cItmNam2"), QStringLiteral(" "), {}},
            {QStringLiteral("cGroupCo"), QString(), {}},
            {QStringLiteral("cItmCode"), QString(), {}}};
}

QRadioButton* MakeOption(QWidget* parent, const QString& name, const QString& caption)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    return option;
}

QGroupBox* MakeFrame(QWidget* parent, const QString& name, const QString& caption)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    return frame;
}

} // namespace

// index is zero-based (key number minus one) and is the position of this cell in keyCells and
// pluEdits.
KeyCell::KeyCell(int index, QWidget* parent) : QLabel(parent), index_(index)
{
    setObjectName(QStringLiteral("txtSheet_%1").arg(index));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    // A cell may shrink to 40 pixels on a small screen but never grows past 64.
    setMinimumSize(kLeastCellPixels, kLeastCellPixels);
    setMaximumSize(kCellPixels, kCellPixels);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    QFont cellFont(QStringLiteral("Arial"));
    cellFont.setPointSizeF(8.25);
    setFont(cellFont);
}

QSize KeyCell::sizeHint() const
{
    return {kCellPixels, kCellPixels};
}

void KeyCell::mousePressEvent(QMouseEvent* event)
{
    // Only the left button counts as a key-cell action; every press still reaches QLabel.
    if (event->button() == Qt::LeftButton)
        emit clicked(index_);
    QLabel::mousePressEvent(event);
}

SpeedKeyEditor::SpeedKeyEditor(QWidget* parent, const QString& name, int cellCount, SpeedKeyEditorTexts texts)
    : QWidget(parent), texts_(std::move(texts))
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Speed Key"));

    commandBar_ = new QWidget(this);
    commandBar_->setObjectName(QStringLiteral("picCmdBotton"));
    toolBar_ = new QHBoxLayout(commandBar_);
    saveButton = MakeButton(commandBar_, QStringLiteral("cmdSave"), QStringLiteral("Save"), QStringLiteral("Save"));
    printButton = MakeButton(commandBar_, QStringLiteral("cmdPrint"), QStringLiteral("Print"), texts_.printToolTip);
    SaveOnCtrlS(this, saveButton);

    QFrame* body = MakePanel(this, QStringLiteral("SSPanel1"));
    BuildItemList(body);
    // The key-count options exist only when there are two pages; otherwise keyCountOptions stay
    // null, which is how KeyCount tells the cases apart.
    QFrame* orderPanel = BuildOrderBar(body, cellCount > kKeysPerPage);
    QWidget* itemPanel = BuildItemPanel(body);
    keyPages = new QTabWidget(itemPanel);
    keyPages->setObjectName(QStringLiteral("SSTab1"));
    // cellCount only chooses between one page and two; each page builds 60 cells, so CellCount()
    // ends at 60 or 120 whatever number is passed.
    if (cellCount > kKeysPerPage) {
        keyPages->addTab(BuildKeyPage(keyPages, 1), QStringLiteral("1~60"));
        keyPages->addTab(BuildKeyPage(keyPages, kKeysPerPage + 1), QStringLiteral("61~120"));
    } else {
        keyPages->addTab(BuildKeyPage(keyPages, 1), QStringLiteral("Speed Key"));
    }
    itemPanel->layout()->addWidget(keyPages);

    auto* panels = new QVBoxLayout(body);
    panels->addWidget(itemGrid, 1);
    panels->addWidget(orderPanel);
    panels->addWidget(itemPanel);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(commandBar_);
    window->addWidget(body, 1);

    // Connected after the pages are added, so the change to page 0 caused by the first addTab
    // never reaches TabChanged.
    connect(keyPages, &QTabWidget::currentChanged, this, &SpeedKeyEditor::TabChanged);
    // The three mode buttons exist only after BuildItemPanel has run, so these connections must
    // follow it.
    for (QRadioButton* mode : {copyOption, deleteOption, moveOption})
        connect(mode, &QRadioButton::clicked, this, &SpeedKeyEditor::ModeChanged);

    // A one-shot 1 ms timer lets StartStep run after the constructor returns, when the derived
    // editor's overrides of ReadLayoutRows, ItemListQuery and the others are in place; called
    // here, they would resolve to this class.
    startTimer = new QTimer(this);
    startTimer->setObjectName(QStringLiteral("Timer1"));
    startTimer->setSingleShot(true);
    startTimer->setInterval(1);
    connect(startTimer, &QTimer::timeout, this, [this] {
        StartStep();
        // Set only after StartStep returns, so Started() is false while the start step runs.
        started_ = true;
    });
    startTimer->start();
}

SpeedKeyEditor::~SpeedKeyEditor() = default;

void SpeedKeyEditor::BuildItemList(QWidget* parent)
{
    itemGrid = new SpreadGrid(parent);
    itemGrid->setObjectName(QStringLiteral("vaItemList"));
    itemGrid->SetMaxCols(5);
    // The list stays empty until LoadItemList fills it.
    itemGrid->SetMaxRows(0);
    itemGrid->Model()->SetColumnTitles({QStringLiteral("PLU No."), QStringLiteral("Commodity-1"),
                                          QStringLiteral("Commodity-2"), QStringLiteral("Group Code"),
                                          QStringLiteral("Item Code")});
    // Widths of grid columns 1 to 5; the grid counts columns from 1, hence widths[col - 1].
    const double widths[] = {8, 28.5, 28.5, 10.5, 9};
    for (int col = 1; col <= 5; ++col)
        itemGrid->SetColWidth(col, widths[col - 1]);
    connect(itemGrid, &SpreadGrid::Click, this, &SpeedKeyEditor::ItemListClicked);
    // On key release the active row becomes current and is handled like a click, so moving through
    // the list by keyboard fills the pick fields in Insert mode.
    connect(itemGrid, &SpreadGrid::KeyUp, this, [this] {
        currentItemRow = itemGrid->ActiveRow();
        ItemListClicked(1, currentItemRow);
    });
}

QFrame* SpeedKeyEditor::BuildOrderBar(QWidget* parent, bool withCount)
{
    QFrame* orderPanel = MakePanel(parent, QStringLiteral("panOrder"));
    auto* bar = new QHBoxLayout(orderPanel);
    bar->addWidget(MakeLabel(orderPanel, QStringLiteral("Label1"), QStringLiteral("Order :")));
    const QStringList captions{texts_.firstOrderCaption, QStringLiteral("Commodity-1"), QStringLiteral("Item Code")};
    // Button 0 is the first order, whose caption comes from the texts, 1 is Commodity-1 and 2 is
    // Item Code; LoadItemList maps the checked one to ItemListOrderBy 0, 1 or 2.
    for (int i = 0; i < 3; ++i) {
        orderButtons[i] = MakeOption(orderPanel, QStringLiteral("optOrder_%1").arg(i), captions[i]);
        bar->addWidget(orderButtons[i]);
        connect(orderButtons[i], &QRadioButton::clicked, this, &SpeedKeyEditor::LoadItemList);
    }
    bar->addStretch();
    if (withCount) {
        QGroupBox* Frame1 = MakeFrame(orderPanel, QStringLiteral("Frame1"), QString());
        auto* count = new QHBoxLayout(Frame1);
        count->addWidget(MakeLabel(Frame1, QStringLiteral("Label6"), QStringLiteral("Speed Key Count")));
        keyCountOptions[0] = MakeOption(Frame1, QStringLiteral("optCnt_0"), QStringLiteral("60"));
        keyCountOptions[1] = MakeOption(Frame1, QStringLiteral("optCnt_1"), QStringLiteral("120"));
        // 60 is the starting count, so KeyCount starts at 60 and TabChanged keeps the second page
        // locked until 120 is chosen.
        keyCountOptions[0]->setChecked(true);
        for (QRadioButton* option : keyCountOptions) {
            count->addWidget(option);
            // Changing the count returns to the first page, whichever count was chosen.
            connect(option, &QRadioButton::clicked, this, [this] { keyPages->setCurrentIndex(0); });
        }
        bar->addWidget(Frame1);
    }
    return orderPanel;
}

QWidget* SpeedKeyEditor::BuildItemPanel(QWidget* parent)
{
    QFrame* itemPanel = MakePanel(parent, QStringLiteral("panItem"));
    auto* row = new QHBoxLayout(itemPanel);

    auto* left = new QVBoxLayout;
    QGroupBox* SSFrame2 = MakeFrame(itemPanel, QStringLiteral("SSFrame2"), QStringLiteral("Select Data"));
    auto* pick = new QGridLayout(SSFrame2);
    pluNumberBox = new QLineEdit(SSFrame2);
    pluNumberBox->setObjectName(QStringLiteral("mskcPluNumb"));
    pluNumberBox->setMaxLength(kPluBoxLength);
    itemCodeBox = new QLineEdit(SSFrame2);
    itemCodeBox->setObjectName(QStringLiteral("mskcItmCode"));
    itemCodeBox->setMaxLength(kItemCodeBoxLength);
    // Digits only; the blanks of a right-aligned number stay allowed.
    const QRegularExpression digits(QStringLiteral("[ 0-9]*"));
    for (QLineEdit* box : {pluNumberBox, itemCodeBox}) {
        box->setValidator(new QRegularExpressionValidator(digits, box));
        // Routes Return, focus-in and focus-out of both boxes through eventFilter, which runs the
        // look-ups.
        box->installEventFilter(this);
    }
    itemNameLabel = MakeLabel(SSFrame2, QStringLiteral("lblcItmNam1"), QString());
    itemNameLabel->setFrameShape(QFrame::StyledPanel);
    pick->addWidget(MakeLabel(SSFrame2, QStringLiteral("lblPluNumb"), QStringLiteral("PLU No.")), 0, 0);
    pick->addWidget(pluNumberBox, 0, 1);
    pick->addWidget(MakeLabel(SSFrame2, QStringLiteral("lblItmCode"), QStringLiteral("Item Code")), 1, 0);
    pick->addWidget(itemCodeBox, 1, 1);
    pick->addWidget(MakeLabel(SSFrame2, QStringLiteral("lblItmNam1"), QStringLiteral("Commodity-1")), 2, 0);
    pick->addWidget(itemNameLabel, 2, 1);
    left->addWidget(SSFrame2);

    QGroupBox* SSFrame1 = MakeFrame(itemPanel, QStringLiteral("SSFrame1"), QStringLiteral("Action"));
    auto* modes = new QHBoxLayout(SSFrame1);
    moveOption = MakeOption(SSFrame1, QStringLiteral("optMove"), QStringLiteral("Confirm"));
    copyOption = MakeOption(SSFrame1, QStringLiteral("optCopy"), QStringLiteral("Insert"));
    deleteOption = MakeOption(SSFrame1, QStringLiteral("optDelete"), QStringLiteral("Clear"));
    modes->addWidget(moveOption);
    modes->addWidget(copyOption);
    modes->addWidget(deleteOption);
    // Confirm is the starting mode, in which a cell click only shows the key and changes nothing.
    moveOption->setChecked(true);
    left->addWidget(SSFrame1);
    left->addStretch();
    row->addLayout(left);
    return itemPanel;
}

QWidget* SpeedKeyEditor::BuildKeyPage(QWidget* parent, int firstKey)
{
    auto* page = new QWidget(parent);
    // The first page gets suffix 0 and the page starting at key 61 gets suffix 1.
    page->setObjectName(QStringLiteral("SSTab1_page%1").arg(firstKey > kKeysPerPage ? 1 : 0));
    auto* grid = new QGridLayout(page);
    grid->setSpacing(2);
    for (int i = 0; i < kKeysPerPage; ++i) {
        // On the second page firstKey is 61, so i = 0 gives index 60; cells are appended in key
        // order, which makes keyCells[k - 1] key k.
        const int index = firstKey - 1 + i;
        auto* cell = new KeyCell(index, page);
        grid->addWidget(cell, i / kKeysPerRow, i % kKeysPerRow);
        connect(cell, &KeyCell::clicked, this, &SpeedKeyEditor::KeyCellClicked);
        keyCells.push_back(cell);
        // A hidden edit that holds the PLU text of the cell beside it; load, save and the cell
        // actions read and write it.
        auto* plu = new QLineEdit(page);
        plu->setObjectName(QStringLiteral("txtPluno_%1").arg(index));
        plu->setVisible(false);
        pluEdits.push_back(plu);
    }
    return page;
}

// ------------------------------------------------------------- key counts

int SpeedKeyEditor::KeyCount() const
{
    // Without count options the editor has one page, so the count is its 60 cells.
    if (!keyCountOptions[1])
        return CellCount();
    return keyCountOptions[1]->isChecked() ? kLayoutKeys : kKeysPerPage;
}

void SpeedKeyEditor::TabChanged(int index)
{
    const int previous = shownTab_;
    shownTab_ = index;
    // The move is blocked only when a 120-cell editor is set to 60 keys and leaves page 0. The
    // setCurrentIndex below re-enters this method; guardingTab_ stops a second message, and the
    // re-entry still records page 0 in shownTab_.
    if (guardingTab_ || previous != 0 || KeyCount() != kKeysPerPage || CellCount() <= kKeysPerPage)
        return;
    MsgBox(texts_.tabGuard);
    guardingTab_ = true;
    keyPages->setCurrentIndex(0);
    guardingTab_ = false;
}

// ------------------------------------------------------- start and closing

void SpeedKeyEditor::StartStep()
{
    // The item list is loaded before the layout.
    ChooseFirstOrder();
    LoadSpeedKeys();
}

void SpeedKeyEditor::ChooseFirstOrder()
{
    saveButton->setEnabled(true);
    printButton->setEnabled(true);
    // setChecked does not emit clicked, so the list is loaded by the explicit call below.
    orderButtons[0]->setChecked(true);
    LoadItemList();
}

void SpeedKeyEditor::closeEvent(QCloseEvent* event)
{
    // The close goes ahead after either answer; Cancel only skips saving.
    AskToSave(texts_.askAtClose);
    QWidget::closeEvent(event);
}

void SpeedKeyEditor::AskToSave(const QStringList& lines)
{
    if (!keysChanged_)
        return;
    if (MsgBox(TwoLines(lines.value(0), lines.value(1)), MsgButtons::OkCancel) == vbOK)
        SaveSpeedKeys();
    // Cleared after either answer and whatever SaveSpeedKeys returns.
    keysChanged_ = false;
}

void SpeedKeyEditor::ShowKeySheet(const QString& name, const SheetSource& source)
{
    // The unique_ptr deletes the dialog once the modal run returns; a null sheet means nothing is
    // shown.
    std::unique_ptr<QDialog> sheet(CreateKeySheet(name, source, nullptr));
    if (sheet)
        Seam().execModal(*sheet);
}

// --------------------------------------------------------- load and save

bool SpeedKeyEditor::LoadSpeedKeys()
{
    std::shared_ptr<Recordset> rows = ReadLayoutRows();
    if (!rows)
        return false;
    // Keys without a row stay empty strings, so their cells end up blank.
    std::array<QString, kLayoutKeys> plus;
    std::array<QString, kLayoutKeys> captions;
    try {
        // MoveFirst is guarded so an empty table never moves; Eof then ends the loop at once.
        if (rows->RecordCount() > 0)
            rows->MoveFirst();
        while (!rows->Eof()) {
            // Save writes a key as three right-aligned characters, e.g. " 12", which reads back as
            // 12 and lands at index 11. A key outside 1..120 or a null PLU or caption aborts the
            // whole load before any cell changes.
            const long key = ValOf(rows->Text(QStringLiteral("cPreKeyN")));
            if (key < 1 || key > kLayoutKeys)
                throw AppError(ErrNo::SubscriptOutOfRange);
            if (rows->IsNull(QStringLiteral("cPrePluN")) || rows->IsNull(QStringLiteral("cPreItmN")))
                throw AppError(ErrNo::InvalidUseOfNull);
            plus[key - 1] = rows->Text(QStringLiteral("cPrePluN"));
            captions[key - 1] = rows->Text(QStringLiteral("cPreItmN"));
            rows->MoveNext();
        }
        // Leaves the recordset positioned on its first row again.
        if (rows->RecordCount() > 0)
            rows->MoveFirst();
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
        return false;
    }
    // Only the existing cells are filled; under 60 cells, keys 61 to 120 are read and checked but
    // not shown.
    for (int i = 0; i < CellCount(); ++i) {
        keyCells[i]->setText(captions[i]);
        pluEdits[i]->setText(plus[i]);
    }
    return true;
}

bool SpeedKeyEditor::SaveSpeedKeys()
{
    const QString table = LayoutTable();
    std::shared_ptr<Recordset> rows = ReadLayoutRows();
    if (!rows)
        return false;
    QSet<long> stored;
    try {
        // Column 0 is cPreKeyN by the order ReadLayoutRows promises; the set holds the key numbers
        // that already have a row.
        for (const auto& row : rows->Rows())
            stored.insert(ValOf(row.at(0).toString()));
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
        return false;
    }

    const QString insert = QStringLiteral("INSERT INTO %1 (cPreKeyN, cPrePluN, cPreItmN) VALUES (?, ?, ?)").arg(table);
    const QString update =
        QStringLiteral("UPDATE %1 SET cPreKeyN = ?, cPrePluN = ?, cPreItmN = ? WHERE ").arg(table);
    SqlWrites writes;
    for (int key = 1; key <= kLayoutKeys; ++key) {
        const bool fromCell = key <= CellCount();
        // With 60 cells, a stored key 75 stays as it is; a missing key 75 gets an inserted row of
        // " 75", "     0" and a blank caption.
        if (!fromCell && stored.contains(key))
            continue; // a key beyond the cells keeps what it holds
        QString caption = QStringLiteral(" ");
        long plu = 0;
        if (fromCell) {
            QLineEdit* pluField = pluEdits[key - 1];
            // An empty or zero PLU field is rewritten as kEmptyPlu, so the cell shows 0 and the
            // row stores PLU 0.
            if (ValOf(pluField->text()) <= 0)
                pluField->setText(kEmptyPlu);
            plu = ValOf(pluField->text());
            caption = StoredCaption(keyCells[key - 1]->text());
        }
        // Key 7 with PLU 123 is stored as "  7", "   123" and the caption.
        const QVariantList values{RightAligned(QString::number(key), 3), RightAligned(QString::number(plu), 6),
                                  caption};
        const sqldb::NumberCondition keyRow = sqldb::NumberIs(QStringLiteral("cPreKeyN"), key);
        // Existing keys are updated, with the condition's parameters after the three values so
        // they line up with the placeholders; new keys are inserted.
        writes.push_back(stored.contains(key) ? SqlWrite{update + keyRow.sql, values + keyRow.params}
                                              : SqlWrite{insert, values});
    }
    // One transaction: a layout is stored whole or not at all, and one
    // commit instead of one a key.
    if (!ExecuteLayoutWrites(writes))
        return false; // reported; the stored layout is the one before
    MsgBox(QStringLiteral("The data has been saved."));
    return true;
}

// -------------------------------------------------------------- item list

QString SpeedKeyEditor::ItemListQuery(QVariantList& params) const
{
    // The base editor needs no parameters; a derived editor may fill params to narrow the list.
    params.clear();
    return kItemListQuery;
}

void SpeedKeyEditor::LoadItemList()
{
    // When no list is available the grid is emptied and nothing is queried.
    if (!ItemListAvailable()) {
        itemGrid->SetMaxRows(0);
        return;
    }
    QVariantList params;
    QString sql = ItemListQuery(params);
    sql += ItemListOrderBy(orderButtons[2]->isChecked() ? 2 : orderButtons[1]->isChecked() ? 1 : 0);
    auto items = OpenRecordset(sql, params);
    if (!items)
        return;
    // An empty result empties the grid and leaves currentItemRow as it was.
    if (items->RecordCount() < 1) {
        itemGrid->SetMaxRows(0);
        return;
    }
    itemGrid->Model()->LoadRecordset(*items, ItemListColumns());
    itemRowCount = items->RecordCount();
    // Keeps the current row inside the new list, e.g. row 40 of a list now 25 rows long becomes
    // 25.
    currentItemRow = qMin(currentItemRow, itemRowCount);
    itemGrid->SetActiveCell(1, currentItemRow);
}

QString SpeedKeyEditor::GetItemName(const QString& plu)
{
    const sqldb::NumberCondition stored = sqldb::NumberIs(QStringLiteral("cPluNumb"), ValOf(plu));
    auto item = OpenRecordset(QStringLiteral("SELECT cItmNam1 FROM ItemMaster WHERE ") + stored.sql, stored.params);
    // With no such item (or no recordset) the name is empty; GetItemCode returns kEmptyItemCode in
    // the same case, so the code box shows 0.
    if (!item || item->RecordCount() < 1)
        return QString();
    item->MoveFirst();
    return item->Text(QStringLiteral("cItmNam1"));
}

QString SpeedKeyEditor::GetItemCode(const QString& plu)
{
    const sqldb::NumberCondition stored = sqldb::NumberIs(QStringLiteral("cPluNumb"), ValOf(plu));
    auto item = OpenRecordset(QStringLiteral("SELECT cItmCode FROM ItemMaster WHERE ") + stored.sql, stored.params);
    if (!item || item->RecordCount() < 1)
        return kEmptyItemCode;
    item->MoveFirst();
    return item->Text(QStringLiteral("cItmCode"));
}

void SpeedKeyEditor::FindItemRow(const QString& plu)
{
    GridModel* model = itemGrid->Model();
    // Grid rows count from 1. The PLU text must match the cell exactly, blanks included; the first
    // match wins, and with none the current row stays.
    for (int row = 1; row <= model->MaxRows(); ++row) {
        if (model->CellValue(row, 1) == plu) {
            currentItemRow = row;
            itemGrid->SetActiveCell(1, row);
            return;
        }
    }
}

// ------------------------------------------------------------ pick fields

void SpeedKeyEditor::ResetPickFields()
{
    pluNumberBox->setText(kEmptyPlu);
    itemCodeBox->setText(kEmptyItemCode);
    itemNameLabel->setText(QString());
}

void SpeedKeyEditor::PickItemOfRow(int row)
{
    // Each pick runs two ItemMaster queries, one for the code and one for the name.
    const QString plu = itemGrid->Model()->CellValue(row, 1);
    pluNumberBox->setText(plu);
    itemCodeBox->setText(GetItemCode(plu));
    itemNameLabel->setText(GetItemName(plu));
}

void SpeedKeyEditor::ItemListClicked(int /*col*/, int row)
{
    // A row of 0 or less, such as a click on the title row, is ignored.
    if (row <= 0)
        return;
    currentItemRow = row;
    // Only Insert mode carries the clicked item into the pick fields; the other modes clear them.
    if (copyOption->isChecked())
        PickItemOfRow(row);
    else
        ResetPickFields();
}

void SpeedKeyEditor::ModeChanged()
{
    // Switching into Insert picks the current row at once when it holds a PLU above 0.
    if (copyOption->isChecked() && ValOf(itemGrid->Model()->CellValue(currentItemRow, 1)) > 0)
        PickItemOfRow(currentItemRow);
    else
        ResetPickFields();
}

void SpeedKeyEditor::KeyCellClicked(int index)
{
    KeyCell* cell = keyCells[index];
    QLineEdit* plu = pluEdits[index];
    // Insert copies the pick fields into the cell, so inserting with reset fields writes a blank
    // caption and "    0". Only Insert and Clear mark the keys as changed.
    if (copyOption->isChecked()) {
        cell->setText(itemNameLabel->text());
        plu->setText(pluNumberBox->text());
        keysChanged_ = true;
    } else if (deleteOption->isChecked()) {
        cell->clear();
        plu->clear();
        keysChanged_ = true;
    } else {
        // Confirm shows the cell in the pick fields without changing the key.
        itemNameLabel->setText(cell->text());
        if (ValOf(plu->text()) <= 0) {
            pluNumberBox->setText(kEmptyPlu);
            itemCodeBox->setText(kEmptyItemCode);
        } else {
            // Pads the stored PLU to the box width, e.g. "123" becomes "  123".
            pluNumberBox->setText(RightAligned(plu->text(), kPluBoxLength));
            itemCodeBox->setText(GetItemCode(pluNumberBox->text()));
        }
    }
}

bool SpeedKeyEditor::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == pluNumberBox || box == itemCodeBox)) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Return moves focus on instead of being handled by the box; the focus-out that
                // follows runs the look-up.
                focusNextChild();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Queued so the selection is made after the box's own focus-in handling has placed the
            // cursor.
            QMetaObject::invokeMethod(box, [box] { box->setSelection(0, box->maxLength()); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving either box looks up the item by that box's number.
            if (box == pluNumberBox)
                PluLookup();
            else
                ItemCodeLookup();
        }
    }
    // Every event except Return goes on to the default handling.
    return QWidget::eventFilter(watched, event);
}

void SpeedKeyEditor::ReportMissing(const QStringList& texts, QLineEdit* box)
{
    // First line is texts[0], the number without spaces, then texts[1]; the second line is
    // texts[2]. Focus goes back to the box queued, after the current focus change has finished.
    MsgBox(TwoLines(texts.value(0) + RemoveSpaces(box->text()) + texts.value(1), texts.value(2)));
    QMetaObject::invokeMethod(box, [box] { box->setFocus(); }, Qt::QueuedConnection);
}

void SpeedKeyEditor::PluLookup()
{
    LookUp(pluNumberBox, kPluBoxLength, QStringLiteral("cPluNumb"), texts_.pluMissing);
}

void SpeedKeyEditor::ItemCodeLookup()
{
    LookUp(itemCodeBox, kItemCodeBoxLength, QStringLiteral("cItmCode"), texts_.itemCodeMissing);
}

// The box's number, right-aligned in the box, names the item by the column;
// the item found fills the other pick fields and becomes the list's current
// row (the first of several that share an item code).
void SpeedKeyEditor::LookUp(QLineEdit* box, int length, const QString& column, const QStringList& missingTexts)
{
    // An empty or zero box looks up nothing and leaves the other pick fields as they are.
    if (ValOf(box->text()) <= 0)
        return;
    // The number is rewritten right-aligned to the box width, e.g. "12" in the PLU box becomes "
    // 12".
    box->setText(RightAligned(SqueezeRightAlign(box->text()), length));
    const sqldb::NumberCondition stored = sqldb::NumberIs(column, ValOf(box->text()));
    auto item = OpenRecordset(QStringLiteral("SELECT cPluNumb, cItmNam1, cItmCode FROM ItemMaster WHERE ") + stored.sql,
                              stored.params);
    if (!item)
        return;
    // No item with that number: the message is shown and focus returns to the box.
    if (item->RecordCount() < 1) {
        ReportMissing(missingTexts, box);
        return;
    }
    item->MoveFirst();
    // Fills the box that was not typed in; the name label is filled in both cases.
    if (box == pluNumberBox)
        itemCodeBox->setText(item->Text(QStringLiteral("cItmCode")));
    else
        pluNumberBox->setText(item->Text(QStringLiteral("cPluNumb")));
    itemNameLabel->setText(item->Text(QStringLiteral("cItmNam1")));
    // The list row is found by the PLU text as ItemMaster holds it, so it is selected only when
    // the grid shows the same text.
    FindItemRow(item->Text(QStringLiteral("cPluNumb")));
}
