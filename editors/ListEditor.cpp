/*
 * Base for the list editors: from a Design it builds a command bar, an optional grid of stored
 * rows with order options, and a panel of entry boxes, while subclasses supply the SQL, the
 * columns, the boxes, saving and deleting through virtual overrides. Load builds the tab chain
 * from the boxes and buttons present at that moment, so a subclass adds its boxes and browse
 * buttons before calling it. Clicking or keying in the grid shows that row's stored entry; Input
 * enables the boxes and holds editLock_, and Save, Cancel and Delete return to browsing, release
 * the lock and read the list again. Most handlers run their body inside Guarded, which hands it to
 * Reported.
 */
#include "editors/ListEditor.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/MainWindowPort.h"
#include "db/DataAccess.h"
#include "db/DbSchema.h"
#include "db/NumberIndex.h"
#include "db/Recordset.h"
#include "db/Session.h"
#include "desktop/Desktop.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"
#include "editors/EditorValues.h"
#include "grid/PrintGrid.h"
#include "widgets/WindowParts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The gap between panels and their edges: half a character.
int PanelMargin(const QWidget* w)
{
    // With an average character width of 7 pixels this gives 3; it never goes below 2.
    return std::max(2, w->fontMetrics().averageCharWidth() / 2);
}

QFrame* makePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

} // namespace

ListEditor::ListEditor(const Design& design, Session& session, QWidget* parent)
    : QWidget(parent), design_(design), session_(session)
{
    setObjectName(design.name);
    setWindowTitle(design.caption);
    buildWindow(design);
}

ListEditor::~ListEditor() = default;

QToolButton* ListEditor::makeButton(const QString& name, const QString& caption, const QString& toolTip)
{
    QToolButton* button = MakeBarButton(commandBar_, name, caption, toolTip, QIcon());
    button->setFocusPolicy(Qt::StrongFocus);
    // Buttons stand left to right in front of the stretch that ends the bar.
    auto* bar = static_cast<QHBoxLayout*>(commandBar_->layout());
    // When the bar already ends with a spacer, the stretch buildWindow adds last, the button goes
    // just before it; before the stretch exists it is appended. Either way every button stays left
    // of the stretch.
    const int stretch = bar->count() > 0 && bar->itemAt(bar->count() - 1)->spacerItem() ? bar->count() - 1 : bar->count();
    bar->insertWidget(stretch, button);
    return button;
}

QToolButton* ListEditor::AddBrowseButton(const QString& name, const QString& caption, const QString& toolTip)
{
    auto* bar = static_cast<QHBoxLayout*>(commandBar_->layout());
    // The gap goes just in front of the bar's last item, the stretch, so it lands between the
    // earlier buttons and this one.
    bar->insertSpacing(bar->count() - 1, fontMetrics().averageCharWidth() * 5); // half a button
    QToolButton* button = makeButton(name, caption, toolTip);
    // As a browse-only button it is enabled while browsing, disabled during an edit, and joins the
    // tab chain after Save.
    browseOnly_ << button;
    return button;
}

void ListEditor::buildWindow(const Design& design)
{
    commandBar_ = new QWidget(this);
    commandBar_->setObjectName(QStringLiteral("picCmdBotton"));
    auto* bar = new QHBoxLayout(commandBar_);
    bar->setContentsMargins(PanelMargin(this), 2, 0, 2);
    bar->setSpacing(0);

    QStyle* st = style();
    insertButton_ = makeButton(QStringLiteral("cmdInsert"), QStringLiteral("Input"), QStringLiteral("Input"));
    insertButton_->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    deleteButton_ = makeButton(QStringLiteral("cmdDelete"), QStringLiteral("Delete"), QStringLiteral("Delete"));
    deleteButton_->setIcon(st->standardIcon(QStyle::SP_TrashIcon));
    cancelButton_ = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    cancelButton_->setIcon(st->standardIcon(QStyle::SP_DialogCancelButton));
    saveButton_ = makeButton(QStringLiteral("cmdSave"), QStringLiteral("Save"), QStringLiteral("Save"));
    saveButton_->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    connect(insertButton_, &QToolButton::clicked, this, &ListEditor::InputFlow);
    connect(deleteButton_, &QToolButton::clicked, this, &ListEditor::DeleteFlow);
    connect(cancelButton_, &QToolButton::clicked, this, &ListEditor::CancelFlow);
    connect(saveButton_, &QToolButton::clicked, this, &ListEditor::SaveFlow);
    SaveOnCtrlS(this, saveButton_);
    CancelOnEscape(this, cancelButton_);
    if (design.withGrid) {
        QToolButton* excel = makeButton(QStringLiteral("cmdExcel"), QStringLiteral("Excel"), QStringLiteral("Export Excel"));
        excel->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
        QToolButton* print = makeButton(QStringLiteral("cmdPrint"), QStringLiteral("Print"), QStringLiteral("Print the list"));
        print->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
        connect(excel, &QToolButton::clicked, this, &ListEditor::ExportToExcel);
        connect(print, &QToolButton::clicked, this, &ListEditor::PrintList);
        // Excel and Print act on the list, so they are switched off with the other browse-only
        // buttons while editing.
        browseOnly_ << excel << print;
    }
    // The stretch stays last: makeButton and AddBrowseButton insert in front of it.
    bar->addStretch();

    body_ = makePanel(this, QStringLiteral("SSPanel1"));
    auto* body = new QVBoxLayout(body_);
    const int margin = PanelMargin(this);
    body->setContentsMargins(margin, margin, margin, margin);
    body->setSpacing(0);
    if (design.withGrid) {
        grid_ = new SpreadGrid(body_);
        grid_->setObjectName(QStringLiteral("vaItemList"));
        grid_->SetLastColFills(true);
        grid_->viewport()->setCursor(Qt::ArrowCursor);
        body->addWidget(grid_, 1);
        // Each grid handler runs inside Guarded, so an error raised while showing a row is
        // reported instead of leaving the slot.
        connect(grid_, &SpreadGrid::Click, this, [this](int col, int row) { Guarded([&] { RowDisplay(col, row); }); });
        connect(grid_, &SpreadGrid::DblClick, this,
                [this](int col, int row) { Guarded([&] { OnGridDoubleClick(col, row); }); });
        // After a key is released, the grid's active row, moved by the arrow keys for example,
        // becomes current and its entry is shown.
        connect(grid_, &SpreadGrid::KeyUp, this, [this](int, Qt::KeyboardModifiers) {
            Guarded([&] {
                currentRow_ = grid_->ActiveRow();
                RowDisplay(1, currentRow_);
            });
        });

        orderPanel_ = makePanel(body_, QStringLiteral("panOrder"));
        // The order bar and the boxes keep tight rows: every pixel they
        // leave goes to the list.
        auto* order = new QHBoxLayout(orderPanel_);
        order->setContentsMargins(margin, 2, margin, 2);
        auto* label = new QLabel(QStringLiteral("Order :"), orderPanel_);
        label->setObjectName(QStringLiteral("Label1"));
        order->addWidget(label);
        // The index of each option is the order number that ChosenOrder hands to ListStatement and
        // OrderColumns.
        for (int i = 0; i < design.orderOptions.size(); ++i) {
            auto* option = new QRadioButton(design.orderOptions.at(i), orderPanel_);
            option->setObjectName(QStringLiteral("optOrder_%1").arg(i));
            order->addWidget(option);
            orderButtons_ << option;
            connect(option, &QRadioButton::clicked, this, [this] { Guarded([&] { orderChosen(); }); });
        }
        order->addStretch();
        body->addWidget(orderPanel_);
    }
    entryPanel_ = makePanel(body_, QStringLiteral("panItem"));
    entryGrid_ = new QGridLayout(entryPanel_);
    entryGrid_->setVerticalSpacing(2);
    // With a grid the entry panel keeps its own height and the grid takes the stretch; without
    // one, the entry panel takes all the room.
    body->addWidget(entryPanel_, design.withGrid ? 0 : 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(commandBar_);
    layout->addWidget(body_, 1);
}

void ListEditor::AddEntryBox(const QString& caption, QWidget* box, int row, int column, int boxColumns)
{
    auto* label = new QLabel(caption, entryPanel_);
    // Labels are numbered by the count of boxes added before, so the first box's label is
    // Label2_0.
    label->setObjectName(QStringLiteral("Label2_%1").arg(boxes_.size()));
    entryGrid_->addWidget(label, row, column);
    entryGrid_->addWidget(box, row, column + 1, 1, boxColumns);
    // The order of boxes_ is the tab order, and SetEditMode enables or disables exactly these
    // boxes.
    boxes_ << box;
}

void ListEditor::Load()
{
    // Tab and Enter go through the boxes, then the buttons, the order
    // options and the list.
    QList<QWidget*> chain = boxes_;
    chain << insertButton_ << deleteButton_ << cancelButton_ << saveButton_;
    for (QToolButton* button : browseOnly_)
        chain << button;
    for (QRadioButton* option : orderButtons_)
        chain << option;
    if (grid_)
        chain << grid_;
    // Each widget is linked to the next one, so the chain's order is the Tab order.
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain.at(i), chain.at(i + 1));

    rowCount_ = 0;
    // Starting at row 1 shows the first row after the first read, unless RowOfEnteredKey finds
    // another.
    currentRow_ = 1;
    if (grid_) {
        DesignGrid(*grid_);
        // This runs after DesignGrid because it reads the column formats the design sets.
        makeRoomForFieldWidths();
    }
    SetBrowseButtons();
    // Checking the first option makes ChosenOrder give 0; with no options it gives 0 anyway.
    if (!orderButtons_.isEmpty())
        orderButtons_.first()->setChecked(true);
    Guarded([this] { LoadList(); });
    // The window opens browsing: boxes off, grid and order options on.
    SetEditMode(false);
}

// A column is as wide as the longest value its field holds, not only the
// longest stored so far: a name typed later is not cut. The last column
// takes what is left of the grid.
void ListEditor::makeRoomForFieldWidths()
{
    const std::vector<GridColumnSource> columns = ListColumns();
    // Grid column c shows ListColumns()[c-1]; at most MaxCols()-1 columns are sized here, so the
    // last grid column is never sized here and keeps filling what is left.
    const int last = std::min(int(columns.size()), grid_->MaxCols() - 1);
    for (int c = 1; c <= last; ++c) {
        const int width = MainDbColumnWidth(columns[std::size_t(c - 1)].field);
        // A field with no known width keeps the width the grid gave it.
        if (width <= 0)
            continue;
        const bool number = grid_->Model()->ColumnFormat(c).kind == GridColumnFormat::Kind::Number;
        // Room is measured on a sample text as wide as the field: '0' for number columns, 'X' for
        // the rest, so a six-wide numeric field gets room for "000000".
        grid_->SetColTextRoom(c, QString(width, QLatin1Char(number ? '0' : 'X')));
    }
}

int ListEditor::ChosenOrder() const
{
    for (int i = 0; i < orderButtons_.size(); ++i)
        if (orderButtons_.at(i)->isChecked())
            return i;
    return 0;
}

std::unique_ptr<Recordset> ListEditor::Query(const QString& sql, const QVariantList& params)
{
    return SelectRows(sql, params);
}

std::unique_ptr<Recordset> ListEditor::QueryKey(const QString& select, const QString& column, long long number,
                                                int width)
{
    // The number is first matched as the text RightAligned builds from it and the width; only when
    // no row matches is the condition from sqldb::NumberIs tried.
    std::unique_ptr<Recordset> rs =
        Query(select + QStringLiteral("WHERE ") + column + QStringLiteral(" = ?"), {RightAligned(QString::number(number), width)});
    if (rs->RecordCount() > 0)
        return rs;
    const sqldb::NumberCondition stored = sqldb::NumberIs(column, number);
    return Query(select + QStringLiteral("WHERE ") + stored.sql, stored.params);
}

std::unique_ptr<Recordset> ListEditor::QueryCellKey(const QString& select, const QString& column,
                                                    const QString& keyCell, int width)
{
    // The cell text is first matched exactly as the grid shows it; when no row matches, its
    // DigitsValue goes through QueryKey's two lookups.
    std::unique_ptr<Recordset> rs = Query(select + QStringLiteral("WHERE ") + column + QStringLiteral(" = ?"), {keyCell});
    if (rs->RecordCount() > 0)
        return rs;
    return QueryKey(select, column, DigitsValue(keyCell), width);
}

bool ListEditor::Guarded(const std::function<void()>& body)
{
    return Reported(body);
}

void ListEditor::Refuse(const QString& message)
{
    MsgBox(message, MsgButtons::OkOnly, MsgIcon::None);
}

void ListEditor::SetEditMode(bool edit)
{
    // While editing, the grid and the order options are disabled, so the current row cannot change
    // under the boxes.
    for (QWidget* box : boxes_)
        box->setEnabled(edit);
    if (grid_)
        grid_->setEnabled(!edit);
    if (orderPanel_)
        orderPanel_->setEnabled(!edit);
}

void ListEditor::SetBrowseButtons()
{
    insertButton_->setEnabled(true);
    deleteButton_->setEnabled(true);
    cancelButton_->setEnabled(false);
    saveButton_->setEnabled(false);
    for (QToolButton* button : browseOnly_)
        button->setEnabled(true);
}

void ListEditor::SetEditButtons()
{
    insertButton_->setEnabled(false);
    deleteButton_->setEnabled(false);
    cancelButton_->setEnabled(true);
    saveButton_->setEnabled(true);
    for (QToolButton* button : browseOnly_)
        button->setEnabled(false);
}

// ---------------------------------------------------------------- the list

QString ListEditor::OrderBy(const QStringList& columns)
{
    return QStringLiteral("ORDER BY ") + columns.join(QStringLiteral(", "));
}

void ListEditor::LoadList()
{
    // The stamp is taken before reading: a write made after this point makes SameAs fail in
    // orderChosen and forces a new read.
    listRead_ = MainDbChangeStamp();
    std::unique_ptr<Recordset> rs = SelectRows(ListStatement(ChosenOrder()), {}, ListLateColumns());
    // With no rows both the row count and the current row are 0, and the boxes are emptied rather
    // than filled from a row.
    if (rs->RecordCount() == 0) {
        grid_->SetMaxRows(0);
        rowCount_ = 0;
        currentRow_ = 0;
        ShowEmptyEntry();
        return;
    }
    listIntoGrid(*rs);
    rs.reset(); // the grid holds the rows now
    showCurrentRow();
}

// Sorting the rows at hand is much quicker than reading and sorting the
// whole table again, and shows the same while nothing was written since
// they were read; otherwise the list is read anew.
void ListEditor::orderChosen()
{
    const QStringList columns = OrderColumns(ChosenOrder());
    // Sorting in place needs rows, order columns for this order, no write since the list was read,
    // and a model that manages to sort; if any of these fails, the list is read again.
    if (rowCount_ > 0 && !columns.isEmpty() && listRead_.SameAs(MainDbChangeStamp()) &&
        grid_->Model()->OrderRows(columns)) {
        showCurrentRow();
        return;
    }
    LoadList();
}

void ListEditor::showCurrentRow()
{
    // A row whose key matches the boxes wins over the remembered row; 0 means no such row.
    if (const int keyed = RowOfEnteredKey())
        currentRow_ = keyed;
    // After a delete shrinks the list from 10 rows to 9 with current row 10, row 9 is shown.
    if (rowCount_ < currentRow_)
        currentRow_ = rowCount_;
    grid_->SetActiveCell(1, currentRow_);
    RowDisplay(2, currentRow_);
}

void ListEditor::listIntoGrid(Recordset& rs)
{
    // Drawing is off while the rows load, so the grid is not repainted row by row.
    grid_->SetReDraw(false);
    grid_->Model()->LoadRecordset(rs, ListColumns());
    grid_->SetReDraw(true);
    rowCount_ = rs.RecordCount();
}

void ListEditor::RowDisplay(int /*col*/, int row)
{
    grid_->SetRow(row);
    // The cursor always lands on the key column, whichever column was clicked.
    grid_->SetCol(KeyColumn());
    currentRow_ = row;
    // Row 0 or below moves the cursor but shows no entry.
    if (row <= 0)
        return;
    ShowStoredEntry(grid_->Model()->CellValue(row, KeyColumn()));
}

// ---------------------------------------------------------------- flows

void ListEditor::InputFlow()
{
    // The lock is held for the whole edit; Save, Cancel and closing the window each release it.
    editLock_.Hold();
    SetEditMode(true);
    SetEditButtons();
    FirstBox()->setFocus(Qt::OtherFocusReason);
}

void ListEditor::SaveFlow()
{
    bool saved = false;
    // A failed save and a save that raised an error both leave saved false, so the lock and the
    // edit mode stay.
    Guarded([&] { saved = SaveRecord(); });
    if (!saved)
        return; // still editing, with what was typed
    editLock_.Release();
    SetEditMode(false);
    SetBrowseButtons();
    // The list is read again so the saved record shows in it.
    Guarded([this] { LoadList(); });
}

void ListEditor::CancelFlow()
{
    editLock_.Release();
    SetEditMode(false);
    SetBrowseButtons();
    Guarded([this] { LoadList(); });
}

void ListEditor::DeleteFlow()
{
    Guarded([this] {
        // Deleting needs no edit mode; when EntryToDelete declines, nothing is asked or deleted.
        if (!EntryToDelete())
            return;
        const DeleteTexts texts = DeleteMessages();
        if (MsgBox(texts.question, MsgButtons::OkCancel) != vbOK) {
            MsgBox(texts.cancelled);
            return;
        }
        // The "deleted" message appears only when DeleteStoredEntry reports success.
        if (DeleteStoredEntry())
            MsgBox(texts.deleted);
    });
    // Whether or not anything was deleted, the window returns to browsing and the list is read
    // again.
    SetEditMode(false);
    SetBrowseButtons();
    Guarded([this] { LoadList(); });
}

void ListEditor::ExportToExcel()
{
    Guarded([this] {
        FileDialogRequest request;
        request.title = QStringLiteral("Microsoft Excel File Open");
        request.initialDir = ProgramFolder() + QStringLiteral("/DATA");
        request.filter = QStringLiteral("Microsoft Excel File (*.xlsx)");
        request.defaultSuffix = QStringLiteral("xlsx");
        const QString path = ChooseFileToSave(request);
        // An empty path means the file dialog was cancelled, so nothing is exported.
        if (path.isEmpty())
            return;
        QStringList titles;
        // Titles are taken for every grid column, counted from 1.
        for (int c = 1; c <= grid_->MaxCols(); ++c)
            titles << grid_->Model()->ColumnTitle(c);
        const bool written = grid_->ExportToExcel(path, QStringLiteral("Sheet1"), QString(), titles);
        MsgBox(written ? QStringLiteral("Export OK.") : QStringLiteral("Export ERROR."));
    });
}

void ListEditor::PrintList()
{
    Guarded([this] { PrintGridNow(); });
}

void ListEditor::PrintGridNow()
{
    GridPrintJob job;
    job.title = design_.printTitle;
    job.heads[2] = QStringLiteral("File Name : ") + session_.dbPath;
    PrintGrid(*this, *grid_, job);
}

// ---------------------------------------------------------------- window

void ListEditor::closeEvent(QCloseEvent* event)
{
    // unloaded_ makes the release and OnUnload run only once, even when the window gets a second
    // close event.
    if (!unloaded_) {
        unloaded_ = true;
        // Closing mid-edit ends the edit as Cancel does: nothing is written
        // and the main window's commands come back.
        editLock_.Release();
        Guarded([this] { OnUnload(); });
    }
    // The close is always accepted; an error raised in OnUnload is reported but does not keep the
    // window open.
    event->accept();
}
