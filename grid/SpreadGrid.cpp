/*
 * A QTableView over a GridModel with 1-based rows and columns and sheet-style column widths,
 * counted in the widget font's average character width (unitPx_). A column's pixel width is the
 * largest of its stored width, its title and its held text width (heldPx_). heldPx_ is measured
 * once per column and grown afterwards by dataChanged, and the last column can stretch to the
 * viewport. Cell texts are measured as the view's style sizes them and cached in cellPixels_.
 * Printing runs through PrintSheet, which chooses a printer or PDF file and sets margins, and
 * renderPages, which scales the sheet to the page, splits columns into bands and rows into pages,
 * and draws each page behind a cancellable progress box.
 */
#include "grid/SpreadGrid.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "db/Recordset.h"
#include "desktop/Seam.h"
#include "grid/GridExport.h"
#include "grid/PrintHeader.h"

#include <QBrush>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kCellPaddingPx = 6.0;
constexpr int kRowPaddingPx = 4; // above and below a row's text together
// Measured cell texts kept at most: a few thousand progress texts of a
// send, not every text a long run ever showed.
constexpr qsizetype kMeasuredTextsKept = 4096;

// A name safe as one file name component.
QString SafeFileName(const QString& name)
{
    // Path separators, control characters and the other characters reserved in file names become
    // '_', and leading dots go: " a/b:c " becomes "a_b_c". An empty result becomes "Print".
    QString safe = name.trimmed();
    for (QChar& c : safe) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c == u':' || c == u'*' || c == u'?' || c == u'"'
            || c == u'<' || c == u'>' || c == u'|')
            c = u'_';
    }
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    return safe.isEmpty() ? QStringLiteral("Print") : safe;
}

} // namespace

// ---------------------------------------------------------------- SpreadGrid

SpreadGrid::SpreadGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this))
{
    setModel(model_);
    // The width unit is at least 1 px, so the divisions by unitPx_ in onSectionResized and
    // MaxTextColWidth never divide by zero.
    unitPx_ = std::max(1.0, QFontMetricsF(font()).averageCharWidth());
    // Fixed rows take the height fitRowsToFont gives.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowsToFont();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    print_.abortMessage = kGridPrintAbortMsg;

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &SpreadGrid::onSectionResized);
    // Resizes the per-column vectors to MaxCols, giving new columns defaultColWidth_. It then
    // resets every held width to unmeasured and reapplies each column.
    auto syncWidths = [this] {
        const int cols = model_->MaxCols();
        colWidths_.resize(std::size_t(cols), defaultColWidth_);
        roomTexts_.resize(std::size_t(cols));
        measureHeldTexts();
    };
    connect(model_, &QAbstractItemModel::columnsInserted, this, syncWidths);
    connect(model_, &QAbstractItemModel::columnsRemoved, this, syncWidths);
    connect(model_, &QAbstractItemModel::modelReset, this, syncWidths);
    // Written cells can only widen their columns; see growToTexts.
    connect(model_, &QAbstractItemModel::dataChanged, this, &SpreadGrid::growToTexts);
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { fitLastCol(); });
    // Rows that go leave their columns as wide as they were; the next
    // measure of a column is of the rows that stay.
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { std::fill(heldPx_.begin(), heldPx_.end(), -1); });
    // A new title may need a wider column.
    connect(model_, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation, int first, int last) {
        if (orientation != Qt::Horizontal)
            return;
        // Header sections are 0-based and grid columns 1-based; columns beyond colWidths_ are not
        // yet known and are skipped.
        for (int c = first + 1; c <= std::min(last + 1, int(colWidths_.size())); ++c)
            applyColumnWidth(c);
    });

    // Signals give (column, row) 1-based; header clicks use 0 for the title row or the row-title
    // column.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { emit Click(i.column() + 1, i.row() + 1); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit DblClick(i.column() + 1, i.row() + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { emit Click(s + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { emit Click(0, s + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int s) { emit DblClick(s + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int s) { emit DblClick(0, s + 1); });
}

namespace {

bool IsGridKey(const QKeyEvent* key)
{
    return key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll);
}

} // namespace

void SpreadGrid::fitRowsToFont()
{
    // Rows are at least one text line high, with 4 px of padding by default.
    verticalHeader()->setMinimumSectionSize(fontMetrics().height());
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kRowPaddingPx);
}

void SpreadGrid::SetLastColFills(bool fills)
{
    lastColFills_ = fills;
    fitLastCol();
}

void SpreadGrid::SetColTextRoom(int col, const QString& widest)
{
    // Out-of-range columns are ignored. The widest text given reserves room before any cell holds
    // it, and the column never goes narrower than that text.
    if (col < 1 || col > MaxCols())
        return;
    roomTexts_[std::size_t(col - 1)] = widest;
    applyColumnWidth(col);
}

int SpreadGrid::CellTextPixels(const QString& text) const
{
    // Empty text measures 0 and is neither measured nor cached.
    if (text.isEmpty())
        return 0;
    const auto known = cellPixels_.constFind(text);
    if (known != cellPixels_.cend())
        return known.value();
    // The cache is emptied whole at 4096 entries, which bounds its size; later measures refill it.
    if (cellPixels_.size() >= kMeasuredTextsKept)
        cellPixels_.clear();
    // The view's own measure of a cell, as its delegate sizes and paints
    // one: the style's text margins on both sides, and the grid line that
    // the cell gives up on its right.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.features &= ~QStyleOptionViewItem::WrapText; // a cell shows its text on one line
    option.text = text;
    const int cell = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
    // One pixel more for the grid line the cell gives up on its right.
    return cellPixels_[text] = cell + (showGrid() ? 1 : 0);
}

QString SpreadGrid::widestText(int col, int from, int to) const
{
    // A long list is not shaped text by text: each text is first sized by
    // the advances of its characters, and only the widest few are measured
    // exactly. Kerning moves a width by far less than the few keep apart.
    constexpr std::size_t kMeasured = 32;
    const QFontMetricsF metrics(font());
    QHash<QChar, double> advance;
    auto roughWidth = [&](const QString& text) {
        double width = 0;
        for (QChar c : text) {
            auto at = advance.constFind(c);
            if (at == advance.constEnd())
                at = advance.insert(c, metrics.horizontalAdvance(c));
            width += at.value();
        }
        return width;
    };
    // The widest texts so far, narrowest first (a min-heap).
    std::vector<std::pair<double, int>> widest;
    // Reversed comparison keeps the narrowest kept text at the heap front. With 32 kept and the
    // front at 80 px, a text of 95 px replaces it and one of 70 px is dropped.
    auto narrower = [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first > b.first; };
    // Rows are clamped to 1..MaxRows; an empty range gives an empty string.
    for (int row = std::max(1, from); row <= std::min(to, MaxRows()); ++row) {
        const double width = roughWidth(model_->CellText(row, col));
        if (widest.size() < kMeasured) {
            widest.emplace_back(width, row);
            std::push_heap(widest.begin(), widest.end(), narrower);
        } else if (width > widest.front().first) {
            std::pop_heap(widest.begin(), widest.end(), narrower);
            widest.back() = {width, row};
            std::push_heap(widest.begin(), widest.end(), narrower);
        }
    }
    QString result;
    double resultWidth = -1;
    // Only the kept candidates are shaped exactly; on a tie, the first one found stays.
    for (const auto& [rough, row] : widest) {
        const QString text = model_->CellText(row, col);
        const double width = metrics.horizontalAdvance(text);
        if (width > resultWidth) {
            result = text;
            resultWidth = width;
        }
    }
    return result;
}

int SpreadGrid::measureHeld(int col) const
{
    // Above kFitRows rows nothing is searched: the column starts at 0 and grows only as cells are
    // written.
    return MaxRows() <= kFitRows ? CellTextPixels(widestText(col, 1, MaxRows())) : 0;
}

int SpreadGrid::textPixels(int col)
{
    // A negative value means the column's texts have not been measured yet.
    int& held = heldPx_[std::size_t(col - 1)];
    // A whole load of a long list is not measured (it opens at once); its
    // columns grow where cells are written. A grid not shown yet makes no
    // cell texts: it measures them when it is shown.
    if (held < 0 && isVisible())
        held = measureHeld(col);
    return std::max(held, CellTextPixels(roomTexts_[std::size_t(col - 1)]));
}

void SpreadGrid::measureHeldTexts()
{
    // All columns become unmeasured, and each is reapplied (and measured, if shown).
    heldPx_.assign(std::size_t(MaxCols()), -1);
    for (int c = 1; c <= MaxCols(); ++c)
        applyColumnWidth(c);
}

// A transfer window writes its rows many times a second: a column's widest
// text is kept and grown by the cells that change, not measured over every
// row at every write. A text that gets shorter leaves the column as wide as
// it was.
void SpreadGrid::growToTexts(const QModelIndex& from, const QModelIndex& to)
{
    if (!from.isValid() || !to.isValid())
        return;
    const int first = from.row() + 1;
    // At most kFitRows rows of one change are searched, counted from its first row.
    const int last = std::min(to.row() + 1, first + kFitRows - 1);
    for (int c = from.column() + 1; c <= std::min(to.column() + 1, int(heldPx_.size())); ++c) {
        int& held = heldPx_[std::size_t(c - 1)];
        if (held < 0) {
            held = measureHeld(c);
        } else {
            // One cell written (a transfer's progress) needs no search.
            const int px = CellTextPixels(first == last ? model_->CellText(first, c) : widestText(c, first, last));
            // A text no wider than the held width changes nothing, not even the header.
            if (px <= held)
                continue;
            held = px;
        }
        applyColumnWidth(c);
    }
}

void SpreadGrid::fitLastCol()
{
    const int last = MaxCols();
    // heldPx_ can still be shorter than MaxCols while the model's column signals are being
    // handled; textPixels indexes it.
    if (!lastColFills_ || last < 1 || isColumnHidden(last - 1) || std::size_t(last) > heldPx_.size())
        return;
    int others = 0;
    for (int c = 1; c < last; ++c)
        others += horizontalHeader()->sectionSize(c - 1);
    // The last column is at least its text and title, otherwise it fills the rest of the viewport:
    // with a viewport of 800 and others of 600, it gets 200 unless its text needs more.
    const int px = std::max({textPixels(last), titleWidth(last), viewport()->width() - others});
    if (horizontalHeader()->sectionSize(last - 1) == px)
        return;
    // The flag stops onSectionResized from storing this computed width as the user's own.
    applyingWidth_ = true;
    horizontalHeader()->resizeSection(last - 1, px);
    applyingWidth_ = false;
}

void SpreadGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // Columns left unmeasured while hidden (textPixels measures only a visible grid) are measured
    // now.
    for (int c = 1; c <= std::min(MaxCols(), int(heldPx_.size())); ++c)
        if (heldPx_[std::size_t(c - 1)] < 0)
            applyColumnWidth(c);
}

void SpreadGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitLastCol();
}

void SpreadGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // Cached measures depend on font and style, so either change drops them.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        cellPixels_.clear();
    if (event->type() == QEvent::FontChange) {
        // A new font changes the row heights and every text width.
        fitRowsToFont();
        measureHeldTexts();
    }
}

bool SpreadGrid::event(QEvent* event)
{
    // The grid takes its own keys before a menu entry with the same
    // shortcut can (DB Compact on Ctrl+C, the About box on Ctrl+A).
    if (event->type() == QEvent::ShortcutOverride && IsGridKey(static_cast<QKeyEvent*>(event))) {
        // Accepting the override sends the key to keyPressEvent instead of triggering a menu
        // shortcut.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void SpreadGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QString SpreadGrid::SelectedText() const
{
    const QItemSelection selection = selectionModel() ? selectionModel()->selection() : QItemSelection();
    int top = 0, bottom = -1, left = 0, right = -1;
    if (selection.isEmpty()) {
        // With nothing selected, the current cell is copied; an empty grid gives empty text.
        if (MaxRows() < 1 || MaxCols() < 1)
            return QString();
        top = bottom = ActiveRow() - 1;
        left = right = ActiveCol() - 1;
    } else {
        // The bounding box of all selected ranges.
        top = left = std::numeric_limits<int>::max();
        for (const QItemSelectionRange& range : selection) {
            top = std::min(top, range.top());
            bottom = std::max(bottom, range.bottom());
            left = std::min(left, range.left());
            right = std::max(right, range.right());
        }
    }
    // One range (a block, every cell) needs no test per cell.
    const bool block = selection.size() <= 1;
    QString text;
    for (int r = top; r <= bottom; ++r) {
        if (r > top)
            text += u'\n';
        bool first = true;
        for (int c = left; c <= right; ++c) {
            // A hidden column adds neither text nor tab.
            if (isColumnHidden(c))
                continue;
            if (!first)
                text += u'\t';
            first = false;
            if (block || selection.contains(model_->index(r, c)))
                text += model_->CellText(r + 1, c + 1);
        }
    }
    return text;
}

void SpreadGrid::CopySelection() const
{
    QGuiApplication::clipboard()->setText(SelectedText());
}

void SpreadGrid::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    emit KeyUp(event->key(), event->modifiers());
}

int SpreadGrid::ActiveRow() const
{
    const QModelIndex current = currentIndex();
    // Without a current index the active row reads 1, as does ActiveCol.
    return current.isValid() ? current.row() + 1 : 1;
}

int SpreadGrid::ActiveCol() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : 1;
}

void SpreadGrid::SetActiveCell(int col, int row)
{
    // Out-of-range cells leave the current cell where it is.
    if (row < 1 || row > MaxRows() || col < 1 || col > MaxCols())
        return;
    setCurrentIndex(model_->index(row - 1, col - 1));
}

void SpreadGrid::ActivateCell()
{
    // Uses the row_ and col_ set through the grid's row and column properties.
    SetActiveCell(col_, row_);
}

QString SpreadGrid::Text() const
{
    // Row 0 addresses the column titles and column 0 the row numbers; other addresses read the
    // cell.
    if (row_ == 0 && col_ >= 1)
        return model_->ColumnTitle(col_);
    if (col_ == 0 && row_ >= 1 && row_ <= MaxRows())
        return QString::number(row_);
    return model_->CellText(row_, col_);
}

void SpreadGrid::SetText(const QString& text)
{
    // Row 0 writes a column title; other rows write a cell.
    if (row_ == 0)
        model_->SetColumnTitle(col_, text);
    else
        model_->SetCellText(row_, col_, text);
}

void SpreadGrid::SetMaxCols(int cols)
{
    model_->SetMaxCols(cols);
}

double SpreadGrid::ColWidth(int col) const
{
    // Out-of-range columns report the default width.
    if (col < 1 || std::size_t(col) > colWidths_.size())
        return defaultColWidth_;
    return colWidths_[std::size_t(col - 1)];
}

void SpreadGrid::SetColWidth(int col, double width)
{
    // Column -1 applies the width to every column.
    if (col == -1) {
        for (int c = 1; c <= MaxCols(); ++c)
            SetColWidth(c, width);
        return;
    }
    if (col < 1 || col > MaxCols())
        return;
    // Negative widths become 0, which hides the column on screen.
    colWidths_[std::size_t(col - 1)] = std::max(0.0, width);
    applyColumnWidth(col);
}

// The width the column's title needs in the title row, margins included.
int SpreadGrid::titleWidth(int col) const
{
    const QString title = model_->ColumnTitle(col);
    if (title.isEmpty())
        return 0;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    // Title text width plus the header margin on both sides plus 2 px.
    const int text = horizontalHeader()->fontMetrics().horizontalAdvance(title) + 2 * margin + 2;
    // The header's own measure also keeps room for the sort arrow that a
    // click on the title brings.
    return std::max(text, horizontalHeader()->sectionSizeHint(col - 1));
}

void SpreadGrid::applyColumnWidth(int col)
{
    // A hidden column's width is still stored by SetColWidth and is applied once it is shown and
    // set again.
    if (isColumnHidden(col - 1))
        return; // the header keeps a hidden column's size for itself
    // A width of 0 hides the column as on a sheet; any other width is at
    // least what the title needs, so no title is ever cut.
    int px = int(std::lround(ColWidth(col) * unitPx_));
    // The heldPx_ bound guards textPixels while the vectors are being resized.
    if (px > 0 && std::size_t(col) <= heldPx_.size())
        px = std::max({px, titleWidth(col), textPixels(col)});
    applyingWidth_ = true;
    horizontalHeader()->resizeSection(col - 1, px);
    applyingWidth_ = false;
    // Any width change moves the room left for the last column.
    fitLastCol();
}

void SpreadGrid::onSectionResized(int section, int, int newSize)
{
    // The user dragged a column border: that becomes the column's width,
    // but never narrower than the title.
    if (applyingWidth_ || newSize == 0 || isColumnHidden(section) || std::size_t(section) >= colWidths_.size())
        return;
    // Queued so the last column refits after the header has finished this resize.
    if (lastColFills_ && section + 1 < MaxCols())
        QMetaObject::invokeMethod(this, [this] { fitLastCol(); }, Qt::QueuedConnection);
    const int title = titleWidth(section + 1);
    // The width is stored in units and is never below the title: a drag to 30 px with a 50 px
    // title at 7 px per unit stores 50 / 7, about 7.14.
    colWidths_[std::size_t(section)] = std::max(newSize, title) / unitPx_;
    // The section is widened back to the title afterwards, queued because the header is still
    // inside its resize.
    if (newSize < title)
        QMetaObject::invokeMethod(this, [this, section] { applyColumnWidth(section + 1); }, Qt::QueuedConnection);
}

double SpreadGrid::MaxTextColWidth(int col) const
{
    if (col < 1 || col > MaxCols())
        return 0.0;
    const QFontMetricsF metrics(font());
    const double result = std::max(metrics.horizontalAdvance(model_->ColumnTitle(col)),
                                   metrics.horizontalAdvance(widestText(col, 1, MaxRows())));
    // The text width plus padding, turned into width units.
    return (result + kCellPaddingPx) / unitPx_;
}

void SpreadGrid::FitColumnsToTexts()
{
    // The minimum width is the frame on both sides, the vertical scroll bar, the row titles if
    // shown, and each visible column.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (verticalHeader()->isVisible())
        width += verticalHeader()->sizeHint().width();
    for (int col = 1; col <= MaxCols(); ++col) {
        if (isColumnHidden(col - 1))
            continue;
        // The view's own measure of its cells, as it paints them.
        SetColWidth(col, std::max(columnWidth(col - 1), sizeHintForColumn(col - 1)) / unitPx_);
        width += columnWidth(col - 1);
    }
    setMinimumWidth(width);
}

double SpreadGrid::RowHeight(int row) const
{
    // -1 reads the default row height and 0 the title row's height.
    if (row == -1)
        return verticalHeader()->defaultSectionSize();
    if (row == 0)
        return horizontalHeader()->height();
    return verticalHeader()->sectionSize(row - 1);
}

void SpreadGrid::SetRowHeight(int row, double height)
{
    // Heights are rounded to whole pixels, at least 1.
    const int px = int(std::lround(std::max(1.0, height)));
    if (row == -1)
        verticalHeader()->setDefaultSectionSize(px);
    else if (row >= 1 && row <= MaxRows())
        verticalHeader()->resizeSection(row - 1, px);
}

double SpreadGrid::FontSize() const
{
    return font().pointSizeF();
}

void SpreadGrid::SetFontSize(double size)
{
    QFont f = font();
    f.setPointSizeF(size);
    setFont(f);
}

QString SpreadGrid::FontName() const
{
    return font().family();
}

void SpreadGrid::SetFontName(const QString& name)
{
    QFont f = font();
    f.setFamily(name);
    setFont(f);
}

void SpreadGrid::SetReDraw(bool redraw)
{
    redraw_ = redraw;
    // Turning redraw back on repaints the viewport, so changes made while it was off appear.
    setUpdatesEnabled(redraw);
    if (redraw)
        viewport()->update();
}

bool SpreadGrid::ExportToExcel(const QString& fileName, const QString& sheetName, const QString& logFile,
                               const QStringList& titles) const
{
    return ExportGridToExcel(*model_, fileName, sheetName, logFile, titles);
}

// ---------------------------------------------------------------- printing

void SpreadGrid::PrintSheet()
{
    QPrinter printer(QPrinter::HighResolution);
    // Prints to a file when a name was set or when there is no default printer.
    const bool toFile = !printFileName_.isEmpty() || QPrinterInfo::defaultPrinter().isNull();
    QString file;
    if (toFile) {
        file = printFileName_;
        if (file.isEmpty()) {
            const QString folder = ProgramFolder() + QStringLiteral("/Print");
            QDir().mkpath(folder);
            // Built as <program folder>/Print/<job>_<yyyyMMdd_HHmmss>.pdf from GridNow; if that
            // file exists, _2, _3 and so on are added until the name is free.
            const QString stem = folder + QStringLiteral("/") + SafeFileName(print_.jobName) + QStringLiteral("_")
                                 + GridNow().toString(QStringLiteral("yyyyMMdd_HHmmss"));
            file = stem + QStringLiteral(".pdf");
            for (int n = 2; QFile::exists(file); ++n)
                file = stem + QStringLiteral("_%1.pdf").arg(n);
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    printer.setDocName(print_.jobName);
    printer.setPageOrientation(print_.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The margins are twips inside a quarter inch that every printer can reach.
    auto twipsToMm = [](int twips) { return 6.35 + std::max(0, twips) * 25.4 / 1440.0; };
    printer.setPageMargins(QMarginsF(twipsToMm(print_.marginLeft), twipsToMm(print_.marginTop),
                                     twipsToMm(print_.marginRight), twipsToMm(print_.marginBottom)),
                           QPageLayout::Millimeter);

    emit aboutToPrint();
    // The cancel flag, page count and file are reset before rendering, so a failed or cancelled
    // print leaves no path from the last one.
    printCancelled_ = false;
    lastPrintPages_ = 0;
    lastPrintFile_.clear();
    renderPages(printer);
    // A cancelled printout's file is deleted; only a finished file is reported through
    // lastPrintFile_.
    if (printCancelled_ && toFile)
        QFile::remove(file);
    else if (toFile)
        lastPrintFile_ = file;
}

void SpreadGrid::renderPages(QPrinter& printer)
{
    // Columns of the range that are shown; hidden columns are not printed.
    std::vector<int> cols;
    // The range col_..col2_ is clamped to the sheet's columns.
    const int first = std::max(1, col_);
    const int last = std::min(MaxCols(), col2_);
    for (int c = first; c <= last; ++c)
        if (!ColHidden(c))
            cols.push_back(c);

    QPainter painter;
    // A printer or file that cannot be opened ends the print with AppError before any page.
    if (!painter.begin(&printer))
        throw AppError(ErrNo::Printer);

    QPaintDevice* device = painter.device();
    // Lines of a fifth of a point; the page keeps room for the last one.
    const double penWidth = std::max(1.0, printer.resolution() / 360.0);
    const double pageWidth = device->width() - penWidth;
    const double pageHeight = device->height();
    const double screenDpi = std::max(1, logicalDpiY());
    const QFont gridFont = font();
    const QFontMetricsF screenMetrics(gridFont);

    // Scale: the width limit of the orientation fills the page.
    const double rowHeaderPx =
        print_.rowHeaders ? screenMetrics.horizontalAdvance(QString::number(std::max(1, MaxRows()))) + 2 * kCellPaddingPx
                          : 0.0;
    // Screen pixels to device pixels: the orientation's width limit in units times unitPx_, plus
    // the row titles, spans the page. A 9000 px page, a limit of 150, 7 px per unit and 30 px of
    // row titles give 9000 / 1080, about 8.33.
    const double scale = pageWidth / (GridWidthLimit(print_.orientation) * unitPx_ + rowHeaderPx);
    QFont cellFont = gridFont;
    // Keeps text in proportion to the scaled widths: 9 pt at 96 dpi, scale 8.33 and a 1200 dpi
    // printer gives 9 × 96 × 8.33 / 1200, about 6 pt.
    cellFont.setPointSizeF(std::max(1.0, FontSize() * screenDpi * scale / printer.resolution()));
    QFont titleFont = cellFont;
    titleFont.setBold(true);
    const QFontMetricsF cellMetrics(cellFont, device);
    const double rowHeight = cellMetrics.height() * 1.35;
    const double pad = kCellPaddingPx / 2 * scale;
    const double rowHeaderWidth = rowHeaderPx * scale;

    QFont headerBase = gridFont;
    headerBase.setPointSizeF(10);
    const std::vector<HeaderLine> header =
        print_.header.isEmpty() ? std::vector<HeaderLine>() : ParseHeader(print_.header, headerBase);
    // The header gets half a row of space below it.
    const double headerHeight = header.empty() ? 0.0 : HeaderHeight(header, device) + rowHeight / 2;
    const double titleHeight = print_.colHeaders ? rowHeight : 0.0;

    // Column bands that fit across a page, and rows that fit down a page.
    std::vector<std::vector<int>> bands;
    // used starts at the full width so the first column opens a band; each band begins after the
    // row titles. A column that would overrun by more than half a pixel opens a new band, so a
    // column wider than the page gets a band of its own.
    double used = pageWidth;
    for (int c : cols) {
        const double width = ColWidth(c) * unitPx_ * scale;
        if (bands.empty() || used + width > pageWidth + 0.5) {
            bands.emplace_back();
            used = rowHeaderWidth;
        }
        bands.back().push_back(c);
        used += width;
    }
    // With no columns, one empty band still lets the header and row titles print.
    if (bands.empty())
        bands.emplace_back();
    // At least one row per page and one row page; 95 rows at 40 per page give 3 row pages.
    const int rowsPerPage = std::max(1, int((pageHeight - headerHeight - titleHeight) / rowHeight));
    const int rowPages = std::max(1, (MaxRows() + rowsPerPage - 1) / rowsPerPage);
    // Pages go band by band: all row pages of the first band, then the next band.
    const int pages = rowPages * int(bands.size());

    QProgressDialog progress(print_.abortMessage, QStringLiteral("Cancel"), 0, pages, this);
    progress.setObjectName(QStringLiteral("PrintAbortBox"));
    progress.setWindowTitle(kAppBoxTitle);
    progress.setWindowModality(Qt::ApplicationModal);
    // The box appears only if printing takes longer than 1.5 s.
    progress.setMinimumDuration(1500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    connect(&progress, &QProgressDialog::canceled, this, &SpreadGrid::CancelPrinting);

    const QPen linePen(Qt::black, penWidth);
    const QColor shade(225, 225, 225);
    int page = 0;
    for (const auto& band : bands) {
        for (int rowPage = 0; rowPage < rowPages; ++rowPage) {
            // After a cancel, each band's inner loop ends at once, so no further page starts.
            if (printCancelled_)
                break;
            // A new page is opened before every page but the first; a refusal ends the print with
            // AppError.
            if (page > 0 && !printer.newPage())
                throw AppError(ErrNo::Printer);
            ++page;
            if (!header.empty())
                DrawHeader(painter, header, pageWidth, page);

            const int firstRow = rowPage * rowsPerPage + 1;
            const int lastRow = std::min(MaxRows(), firstRow + rowsPerPage - 1);
            double bandWidth = rowHeaderWidth;
            for (int c : band)
                bandWidth += ColWidth(c) * unitPx_ * scale;
            const double top = headerHeight;
            // The bottom of the title row plus this page's rows.
            const double bottom = top + titleHeight + std::max(0, lastRow - firstRow + 1) * rowHeight;

            painter.setPen(linePen);
            // Title row and row titles.
            if (print_.colHeaders) {
                if (print_.shadows)
                    painter.fillRect(QRectF(0, top, bandWidth, titleHeight), shade);
                painter.setFont(titleFont);
                double x = rowHeaderWidth;
                for (int c : band) {
                    const double width = ColWidth(c) * unitPx_ * scale;
                    const QRectF cell(x, top, width, titleHeight);
                    painter.save();
                    painter.setClipRect(cell);
                    // Clipped to its cell, so a long title cannot spill into its neighbours.
                    painter.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignCenter, model_->ColumnTitle(c));
                    painter.restore();
                    x += width;
                }
            }
            if (print_.rowHeaders) {
                if (print_.shadows)
                    painter.fillRect(QRectF(0, top + titleHeight, rowHeaderWidth, bottom - top - titleHeight), shade);
                painter.setFont(cellFont);
                for (int r = firstRow; r <= lastRow; ++r) {
                    const QRectF cell(0, top + titleHeight + (r - firstRow) * rowHeight, rowHeaderWidth, rowHeight);
                    painter.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignCenter, QString::number(r));
                }
            }
            // Cells.
            painter.setFont(cellFont);
            double x = rowHeaderWidth;
            for (int c : band) {
                const double width = ColWidth(c) * unitPx_ * scale;
                // The alignment of a column is read from its first row and used for all its rows.
                const Qt::Alignment align =
                    Qt::Alignment(model_->data(model_->index(0, c - 1), Qt::TextAlignmentRole).toInt());
                painter.save();
                painter.setClipRect(QRectF(x, top + titleHeight, width, bottom - top - titleHeight));
                for (int r = firstRow; r <= lastRow; ++r) {
                    const QRectF cell(x, top + titleHeight + (r - firstRow) * rowHeight, width, rowHeight);
                    if (print_.color) {
                        const QVariant back = model_->data(model_->index(r - 1, c - 1), Qt::BackgroundRole);
                        // Only backgrounds the model gives as a brush are painted.
                        if (back.canConvert<QBrush>())
                            painter.fillRect(cell, back.value<QBrush>());
                    }
                    painter.drawText(cell.adjusted(pad, 0, -pad, 0), align | Qt::AlignVCenter,
                                     model_->CellText(r, c));
                }
                painter.restore();
                x += width;
            }
            // Lines and border.
            if (print_.gridLines) {
                double lineX = rowHeaderWidth;
                if (rowHeaderWidth > 0)
                    painter.drawLine(QPointF(lineX, top), QPointF(lineX, bottom));
                for (int c : band) {
                    lineX += ColWidth(c) * unitPx_ * scale;
                    painter.drawLine(QPointF(lineX, top), QPointF(lineX, bottom));
                }
                // Horizontal lines run at the top of each cell row; the half-pixel margin keeps a
                // line off the bottom edge, which the border draws.
                for (double y = top + titleHeight; y < bottom - 0.5; y += rowHeight)
                    painter.drawLine(QPointF(0, y), QPointF(bandWidth, y));
            }
            if (print_.border)
                painter.drawRect(QRectF(penWidth / 2, top, bandWidth - penWidth / 2, bottom - top));

            emit pagePrinted(page);
            progress.setValue(page);
        }
    }
    // Counts the pages begun, including those before a cancel.
    lastPrintPages_ = page;
    if (printCancelled_)
        printer.abort();
    painter.end();
}
