/*
 * Edits the text import layout in a 19-row grid of field name, start, end and length, beside an
 * edit area with two position boxes and a length label. The constructor fills the grid from the
 * stored layout and shows its active row. Clicking a row loads it into the edit area, and the
 * insert, clear and clear-all buttons write to the grid. The length follows the boxes as they are
 * typed in, and leaving the end box refuses an end before the start. Saving writes every row to
 * the settings file and closes the dialog as accepted.
 */
#include "import/TextLayoutDialog.h"

#include "core/ByteText.h"
#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "desktop/Seam.h"
#include "grid/CellFormat.h"
#include "grid/SpreadGrid.h"
#include "import/ImportLayouts.h"
#include "import/ItemImport.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kSection = QStringLiteral("Text Format");
// One grid row per layout field; this count bounds every loop over the rows and the keys that
// onSave writes.
constexpr int kRows = 19;

// Pads on the left to four characters and keeps the last four: "7" becomes "   7", "12345" becomes
// "2345".
QString RightAligned4(const QString& text) { return (QStringLiteral("    ") + text).right(4); }

// A cell or box as stored: the decimal text of its numeric value.
QString Plain(const QString& text) { return QString::number(LeadingNumber(text), 'g', 15); }

// The settings key of a grid row is the row less one as two zero-padded digits: row 1 gives
// "Start00", row 19 "Start18".
QString Key(const QString& name, int row) { return name + QStringLiteral("%1").arg(row - 1, 2, 10, QChar('0')); }

// A position box takes at most four digits or spaces, so a value from RightAligned4 fits and a
// typed position never passes 9999.
QLineEdit* MakePositionBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(4);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,4}")), box));
    return box;
}
} // namespace

TextLayoutDialog::TextLayoutDialog(QWidget* parent)
    : ImportLayoutEditor(parent, QStringLiteral("frmSetText"), QStringLiteral("Text Format Setting"),
                         QStringLiteral("Save the Text Format Setting"), QStringLiteral("Cancel"),
                         {QStringLiteral("Item"), QStringLiteral("Start"), QStringLiteral("End"),
                          QStringLiteral("Length")},
                         kRows)
{
    auto* edit = new QFrame(Panel());
    edit->setFrameShape(QFrame::Box);
    fieldName_ = new QLabel(edit);
    fieldName_->setObjectName(QStringLiteral("Label4"));
    auto* startCaption = new QLabel(QStringLiteral("Start"), edit);
    startCaption->setObjectName(QStringLiteral("Label1"));
    auto* endCaption = new QLabel(QStringLiteral("End"), edit);
    endCaption->setObjectName(QStringLiteral("Label2"));
    auto* lengthCaption = new QLabel(QStringLiteral("Length"), edit);
    lengthCaption->setObjectName(QStringLiteral("Label3"));
    startEdit_ = MakePositionBox(edit, QStringLiteral("mskStart"));
    endEdit_ = MakePositionBox(edit, QStringLiteral("mskEnd"));
    lengthLabel_ = new QLabel(edit);
    lengthLabel_->setObjectName(QStringLiteral("lblLength"));
    const EditButtons buttons = MakeEditButtons(edit);
    auto* form = new QGridLayout(edit);
    form->addWidget(fieldName_, 0, 0, 1, 2);
    form->addWidget(startCaption, 1, 0);
    form->addWidget(startEdit_, 1, 1);
    form->addWidget(endCaption, 2, 0);
    form->addWidget(endEdit_, 2, 1);
    form->addWidget(lengthCaption, 3, 0);
    form->addWidget(lengthLabel_, 3, 1);
    form->addWidget(buttons.selectButton, 4, 0, 1, 2);
    form->addWidget(buttons.unSelectButton, 5, 0, 1, 2);
    form->addWidget(buttons.clearButton, 6, 0, 1, 2);
    form->setRowStretch(7, 1);
    auto* body = new QHBoxLayout(Panel());
    body->addWidget(itemGrid_, 1);
    body->addWidget(edit);

    // textEdited fires only on typing, not on the setText calls of LoadSelectedRow or onEndLeft,
    // so those replace text without a recompute.
    for (QLineEdit* box : {startEdit_, endEdit_}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, &TextLayoutDialog::recomputeLength);
    }
    // Row 0 is the caption row, so a click there leaves the edit area as it is.
    connect(itemGrid_, &SpreadGrid::Click, this, [this](int, int row) {
        if (row >= 1)
            LoadSelectedRow();
    });

    // The grid must be filled before LoadSelectedRow reads its active row.
    FillTextLayoutGrid();
    LoadSelectedRow();
}

void TextLayoutDialog::FillTextLayoutGrid()
{
    itemGrid_->SetMaxRows(kRows);
    // Every opening starts from the file: unsaved changes die with the window.
    const TextFormat stored = LoadTextFormat();
    // Grid row r holds layout field r - 1, named by import field name r, so entry 0 of
    // ImportFieldNames gets no row.
    for (int r = 1; r <= kRows; ++r) {
        const std::size_t k = std::size_t(r - 1);
        SetGridCell(*itemGrid_, ImportFieldNames()[k + 1], QString(), r, 1);
        SetGridCell(*itemGrid_, stored.start[k], QString(), r, 2);
        SetGridCell(*itemGrid_, stored.end[k], QString(), r, 3);
        SetGridCell(*itemGrid_, stored.length[k], QString(), r, 4);
    }
}

void TextLayoutDialog::LoadSelectedRow()
{
    const int row = itemGrid_->ActiveRow();
    const GridModel& cells = *itemGrid_->Model();
    fieldName_->setText(cells.CellValue(row, 1));
    startEdit_->setText(RightAligned4(cells.CellValue(row, 2)));
    endEdit_->setText(RightAligned4(cells.CellValue(row, 3)));
    lengthLabel_->setText(cells.CellValue(row, 4));
}

bool TextLayoutDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut:
        // Only the start and end boxes are filtered, so a box that is not the start box is the end
        // box.
        if (box == startEdit_)
            onStartLeft();
        else
            onEndLeft();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key, so Enter never reaches the box or the dialog's own key
        // handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild(); // Enter moves on as Tab does
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TextLayoutDialog::onStartLeft()
{
    // A positive start is rewritten right-aligned after RemoveSpaces; zero or no number leaves the
    // text as typed.
    if (LeadingNumber(startEdit_->text()) > 0)
        startEdit_->setText(RightAligned4(RemoveSpaces(startEdit_->text())));
}

void TextLayoutDialog::onEndLeft()
{
    if (LeadingNumber(endEdit_->text()) > 0)
        endEdit_->setText(RightAligned4(RemoveSpaces(endEdit_->text())));
    // An end before the start is refused: the end goes back to zero and the focus returns to it
    // after the event loop, because the focus change that called this is still under way; the
    // length is not recomputed on this path.
    if (LeadingNumber(endEdit_->text()) < LeadingNumber(startEdit_->text())) {
        MsgBox(QStringLiteral(" Can not save it, the starting point is larger than the ending point."),
               MsgButtons::OkOnly, MsgIcon::Critical);
        endEdit_->setText(QStringLiteral("   0"));
        QTimer::singleShot(0, endEdit_, [box = endEdit_] { box->setFocus(); });
        return;
    }
    recomputeLength();
}

// The length follows either box as soon as it changes, so a start changed
// after the end box was left never leaves a stale length behind.
void TextLayoutDialog::recomputeLength()
{
    const double start = LeadingNumber(startEdit_->text());
    const double end = LeadingNumber(endEdit_->text());
    // Only an end at or past the start changes the label: positions 5 to 12 give 12 - 5 + 1 = 8
    // bytes, both ends counted.
    if (end >= start)
        lengthLabel_->setText(NumberText(end - start + 1));
}

// Stores the edit area into the active row, each value passed through Plain, then advances and
// shows the next row, so fields can be entered one after another.
void TextLayoutDialog::onInsert()
{
    const int row = itemGrid_->ActiveRow();
    SetGridCell(*itemGrid_, Plain(startEdit_->text()), QString(), row, 2);
    SetGridCell(*itemGrid_, Plain(endEdit_->text()), QString(), row, 3);
    SetGridCell(*itemGrid_, Plain(lengthLabel_->text()), QString(), row, 4);
    moveToNextRow();
    LoadSelectedRow();
}

void TextLayoutDialog::onClear()
{
    // Sets start, end and length of the active row to 0 and advances; the edit area is not
    // reloaded here.
    const int row = itemGrid_->ActiveRow();
    for (int col = 2; col <= 4; ++col)
        SetGridCell(*itemGrid_, QStringLiteral("0"), QString(), row, col);
    moveToNextRow();
}

void TextLayoutDialog::onClearAll()
{
    // Empties columns 2 to 4 of every row, where onClear writes "0"; the field names in column 1
    // stay.
    for (int r = 1; r <= kRows; ++r)
        for (int col = 2; col <= 4; ++col)
            SetGridCell(*itemGrid_, QString(), QString(), r, col);
}

void TextLayoutDialog::onSave()
{
    const GridModel& cells = *itemGrid_->Model();
    // Nothing is written while the length in grid row 2, the field the message calls PLU, is zero
    // or below.
    if (LeadingNumber(cells.CellValue(2, 4)) <= 0) {
        MsgBox(QStringLiteral("Can not save it. PLU is empty."), MsgButtons::OkOnly, MsgIcon::Critical);
        return;
    }
    // Every row is written, cleared ones included, so the section gets all 19 of each key and the
    // previous layout is replaced in full.
    for (int r = 1; r <= kRows; ++r) {
        WriteIni(kSection, Key(QStringLiteral("Start"), r), Plain(cells.CellValue(r, 2)), Settings().iniPath);
        WriteIni(kSection, Key(QStringLiteral("End"), r), Plain(cells.CellValue(r, 3)), Settings().iniPath);
        WriteIni(kSection, Key(QStringLiteral("Length"), r), Plain(cells.CellValue(r, 4)), Settings().iniPath);
    }
    MsgBox(QStringLiteral("The data has been saved."));
    accept();
}
