#include "import/TextLayoutDialog.h"

#include "core/ByteText.h"
#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "core/Seam.h"
#include "grid/CellFormat.h"
#include "grid/ColumnTitles.h"
#include "grid/SpreadGrid.h"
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
constexpr int kRows = 19;

QString RightAligned4(const QString& text) { return (QStringLiteral("    ") + text).right(4); }

// A cell or box as stored: the decimal text of its numeric value.
QString Plain(const QString& text) { return QString::number(LeadingNumber(text), 'g', 15); }

QString Key(const QString& name, int row) { return name + QStringLiteral("%1").arg(row - 1, 2, 10, QChar('0')); }

QLineEdit* MakePositionBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(4);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,4}")), box));
    return box;
}
} // namespace

frmSetText::frmSetText(QWidget* parent)
    : ImportLayoutEditor(parent, QStringLiteral("frmSetText"), QStringLiteral("Text Format Setting"),
                         QStringLiteral("Save the Text Format Setting"), QStringLiteral("Cancel"),
                         {QStringLiteral("Item"), QStringLiteral("Start"), QStringLiteral("End"),
                          QStringLiteral("Length")},
                         kRows)
{
    auto* edit = new QFrame(Panel());
    edit->setFrameShape(QFrame::Box);
    Label4_ = new QLabel(edit);
    Label4_->setObjectName(QStringLiteral("Label4"));
    auto* label1 = new QLabel(QStringLiteral("Start"), edit);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("End"), edit);
    label2->setObjectName(QStringLiteral("Label2"));
    auto* label3 = new QLabel(QStringLiteral("Length"), edit);
    label3->setObjectName(QStringLiteral("Label3"));
    mskStart_ = MakePositionBox(edit, QStringLiteral("mskStart"));
    mskEnd_ = MakePositionBox(edit, QStringLiteral("mskEnd"));
    lblLength_ = new QLabel(edit);
    lblLength_->setObjectName(QStringLiteral("lblLength"));
    const EditButtons buttons = MakeEditButtons(edit);
    auto* form = new QGridLayout(edit);
    form->addWidget(Label4_, 0, 0, 1, 2);
    form->addWidget(label1, 1, 0);
    form->addWidget(mskStart_, 1, 1);
    form->addWidget(label2, 2, 0);
    form->addWidget(mskEnd_, 2, 1);
    form->addWidget(label3, 3, 0);
    form->addWidget(lblLength_, 3, 1);
    form->addWidget(buttons.cmdSelect, 4, 0, 1, 2);
    form->addWidget(buttons.cmdUnSelect, 5, 0, 1, 2);
    form->addWidget(buttons.cmdClear, 6, 0, 1, 2);
    form->setRowStretch(7, 1);
    auto* body = new QHBoxLayout(Panel());
    body->addWidget(vaItemList_, 1);
    body->addWidget(edit);

    for (QLineEdit* box : {mskStart_, mskEnd_}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, &frmSetText::recomputeLength);
    }
    connect(vaItemList_, &SpreadGrid::Click, this, [this](int, int row) {
        if (row >= 1)
            LoadSelectedRow();
    });

    LoadTextFormat();
    FillTextLayoutGrid();
    LoadSelectedRow();
}

void frmSetText::FillTextLayoutGrid()
{
    vaItemList_->SetMaxRows(kRows);
    for (int r = 1; r <= kRows; ++r) {
        const std::size_t k = std::size_t(r - 1);
        SetGridCell(*vaItemList_, ImportColTitles[k + 1], QString(), r, 1);
        SetGridCell(*vaItemList_, TextStart[k], QString(), r, 2);
        SetGridCell(*vaItemList_, TextEnd[k], QString(), r, 3);
        SetGridCell(*vaItemList_, TextLength[k], QString(), r, 4);
    }
}

void frmSetText::LoadSelectedRow()
{
    const int row = vaItemList_->ActiveRow();
    const GridModel& cells = *vaItemList_->Model();
    Label4_->setText(cells.CellValue(row, 1));
    mskStart_->setText(RightAligned4(cells.CellValue(row, 2)));
    mskEnd_->setText(RightAligned4(cells.CellValue(row, 3)));
    lblLength_->setText(cells.CellValue(row, 4));
}

bool frmSetText::eventFilter(QObject* watched, QEvent* event)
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
        if (box == mskStart_)
            onStartLeft();
        else
            onEndLeft();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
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

void frmSetText::onStartLeft()
{
    if (LeadingNumber(mskStart_->text()) > 0)
        mskStart_->setText(RightAligned4(RemoveSpaces(mskStart_->text())));
}

void frmSetText::onEndLeft()
{
    if (LeadingNumber(mskEnd_->text()) > 0)
        mskEnd_->setText(RightAligned4(RemoveSpaces(mskEnd_->text())));
    if (LeadingNumber(mskEnd_->text()) < LeadingNumber(mskStart_->text())) {
        MsgBox(QStringLiteral(" Can not save it, the starting point is larger than the ending point."),
               MsgButtons::OkOnly, MsgIcon::Critical);
        mskEnd_->setText(QStringLiteral("   0"));
        QTimer::singleShot(0, mskEnd_, [box = mskEnd_] { box->setFocus(); });
        return;
    }
    recomputeLength();
}

// The length follows either box as soon as it changes, so a start changed
// after the end box was left never leaves a stale length behind.
void frmSetText::recomputeLength()
{
    const double start = LeadingNumber(mskStart_->text());
    const double end = LeadingNumber(mskEnd_->text());
    if (end >= start)
        lblLength_->setText(NumberText(end - start + 1));
}

void frmSetText::onInsert()
{
    const int row = vaItemList_->ActiveRow();
    SetGridCell(*vaItemList_, Plain(mskStart_->text()), QString(), row, 2);
    SetGridCell(*vaItemList_, Plain(mskEnd_->text()), QString(), row, 3);
    SetGridCell(*vaItemList_, Plain(lblLength_->text()), QString(), row, 4);
    moveToNextRow();
    LoadSelectedRow();
}

void frmSetText::onClear()
{
    const int row = vaItemList_->ActiveRow();
    for (int col = 2; col <= 4; ++col)
        SetGridCell(*vaItemList_, QStringLiteral("0"), QString(), row, col);
    moveToNextRow();
}

void frmSetText::onClearAll()
{
    for (int r = 1; r <= kRows; ++r)
        for (int col = 2; col <= 4; ++col)
            SetGridCell(*vaItemList_, QString(), QString(), r, col);
}

void frmSetText::onSave()
{
    const GridModel& cells = *vaItemList_->Model();
    if (LeadingNumber(cells.CellValue(2, 4)) <= 0) {
        MsgBox(QStringLiteral("Can not save it. PLU is empty."), MsgButtons::OkOnly, MsgIcon::Critical);
        return;
    }
    for (int r = 1; r <= kRows; ++r) {
        WriteIni(kSection, Key(QStringLiteral("Start"), r), Plain(cells.CellValue(r, 2)), IniPath);
        WriteIni(kSection, Key(QStringLiteral("End"), r), Plain(cells.CellValue(r, 3)), IniPath);
        WriteIni(kSection, Key(QStringLiteral("Length"), r), Plain(cells.CellValue(r, 4)), IniPath);
    }
    LoadTextFormat();
    MsgBox(QStringLiteral("The data has been saved."));
    accept();
}
