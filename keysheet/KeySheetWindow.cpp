#include "keysheet/KeySheetWindow.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/MainWindowPort.h"
#include "db/DataAccess.h"
#include "db/KeyDatabase.h"
#include "db/NumberIndex.h"
#include "db/Recordset.h"
#include "desktop/Desktop.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "grid/PrintGrid.h"
#include "keysheet/KeySheetPainter.h"
#include "keysheet/SheetSelection.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

const QString kSheetColumns = QStringLiteral(
    "cPreKeyN, cPrePluN, cPreItmN, cPreback, cPrefont, cPrebold, cPreitalic, "
    "cPresize, cPrestrike, cPrecolor, cPreline");

// The layout table of the main database that the editor chose; empty for an
// index outside the ten layouts.
QString LayoutTable(int formatIndex)
{
    if (formatIndex < 0 || formatIndex > 9)
        return QString();
    return QStringLiteral("SpeedKey%1").arg(formatIndex + 1, 2, 10, QLatin1Char('0'));
}

QRect ToPixels(const QRectF& twips, double pixelsPerTwip)
{
    return QRectF(twips.x() * pixelsPerTwip, twips.y() * pixelsPerTwip, twips.width() * pixelsPerTwip,
                  twips.height() * pixelsPerTwip)
        .toRect();
}

} // namespace

// The picture area: paints the whole sheet; the keys' mouse areas lie on it.
class KeySheetCanvas : public QWidget {
public:
    KeySheetCanvas(QWidget* parent, std::function<SheetDrawing()> drawing)
        : QWidget(parent), drawing_(std::move(drawing))
    {
        setObjectName(QStringLiteral("Image1"));
        setFixedSize(TwipsToPixels(kSheetWidthTwips, this), TwipsToPixels(kSheetHeightTwips, this));
    }
    double pixelsPerTwip() const { return width() / double(kSheetWidthTwips); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintKeySheet(painter, drawing_(), pixelsPerTwip());
    }

private:
    std::function<SheetDrawing()> drawing_;
};

namespace {

// The mouse area and tool tip of one key; the canvas draws the key itself.
class KeyArea : public QWidget {
public:
    KeyArea(QWidget* parent, std::function<void(Qt::MouseButton, const QPoint&)> pressed)
        : QWidget(parent), pressed_(std::move(pressed))
    {
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        pressed_(event->button(), event->globalPosition().toPoint());
    }

private:
    std::function<void(Qt::MouseButton, const QPoint&)> pressed_;
};

} // namespace

KeySheetWindow::KeySheetWindow(const KeySheetKind& kind, const SheetSource& source, QWidget* owner)
    : QDialog(owner), kind_(kind), source_(source), keys_(std::size_t(kind.keyCount))
{
    table_ = kind_.network ? QStringLiteral("SpeedKey") : LayoutTable(source_.layout);
    buildWindow();
    load();
}

KeySheetWindow::~KeySheetWindow()
{
}

void KeySheetWindow::buildWindow()
{
    setWindowTitle(QStringLiteral("Speed Key"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* bar = new QMenuBar(this);
    bar->setNativeMenuBar(false);
    QAction* exitAction = bar->addAction(QStringLiteral("Exit"));
    exitAction->setObjectName(QStringLiteral("mnuExit"));
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    QAction* printAction = bar->addAction(QStringLiteral("Print"));
    printAction->setObjectName(QStringLiteral("mnuPrint"));
    connect(printAction, &QAction::triggered, this, &KeySheetWindow::Print);
    layout->setMenuBar(bar);

    // On the screen the scale label is a widget of its own.
    canvas_ = new KeySheetCanvas(this, [this] { return drawing(false); });
    layout->addWidget(canvas_);
    background_ = LoadSheetPicture();

    const double scale = canvas_->pixelsPerTwip();
    for (int i = 0; i < kind_.keyCount; ++i) {
        auto* area = new KeyArea(canvas_, [this, i](Qt::MouseButton button, const QPoint& pos) {
            PressKey(i, button, pos);
        });
        area->setObjectName(QStringLiteral("lblPset_%1").arg(i));
        area->setGeometry(ToPixels(KeyRectTwips(i, kind_.keyCount), scale));
        keyAreas_.push_back(area);
    }
    scaleLabel_ = new QLabel(canvas_);
    scaleLabel_->setObjectName(QStringLiteral("lblScaleName"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(14.25);
    font.setBold(kind_.scaleLabelBold);
    scaleLabel_->setFont(font);
    // The font that stands in for Arial may be taller than the sheet's
    // box: the label grows downwards rather than cut the address.
    QRect labelRect = ToPixels(ScaleLabelRectTwips(), scale);
    labelRect.setHeight(std::max(labelRect.height(), scaleLabel_->fontMetrics().height()));
    scaleLabel_->setGeometry(labelRect);
    scaleLabel_->setText(kind_.network ? source_.scaleAddress : QString());
}

void KeySheetWindow::load()
{
    if (table_.isEmpty()) {
        ShowErrorMessage(AppError(ErrNo::SubscriptOutOfRange));
        return;
    }
    const QString sql = QStringLiteral("SELECT ") + kSheetColumns + QStringLiteral(" FROM ") + table_
                        + QStringLiteral(" ORDER BY cPreKeyN");
    std::unique_ptr<Recordset> rs = kind_.network ? OpenKeyRecordset(source_.keyDbPath, sql) : OpenRecordset(sql);
    if (!rs)
        return;
    keys_ = KeysFromRows(*rs, kind_.keyCount);
    for (int i = 0; i < kind_.keyCount; ++i)
        keyAreas_[std::size_t(i)]->setToolTip(keys_[std::size_t(i)].fromRow ? kind_.rowTip : kind_.defaultTip);
    loaded_ = true;
}

void KeySheetWindow::SetKey(int index, const SheetKey& key)
{
    keys_.at(std::size_t(index)) = key;
    canvas_->update();
}

QRect KeySheetWindow::KeyGeometry(int index) const
{
    return keyAreas_.at(std::size_t(index))->geometry();
}

void KeySheetWindow::PressKey(int index, Qt::MouseButton button, const QPoint& globalPos)
{
    selectedKey_ = index;
    if (button != Qt::RightButton)
        return;
    // The popup's dialogs act on this sheet.
    QMenu* menu = KeySheetPopupMenu(this, kind_.keyCount);
    // Not exec(): the menu's items open their dialogs from the event loop,
    // so a press never waits inside itself.
    if (menu)
        menu->popup(globalPos);
}

void KeySheetWindow::done(int result)
{
    writeBack();
    QDialog::done(result);
}

void KeySheetWindow::closeEvent(QCloseEvent* event)
{
    writeBack();
    QDialog::closeEvent(event);
    event->accept();
}

void KeySheetWindow::writeBack()
{
    if (written_ || !loaded_)
        return;
    written_ = true;
    // Read again: the key database's statements run on the connection that
    // this read makes, and the rows present decide update or insert.
    const QString select = QStringLiteral("SELECT ") + kSheetColumns + QStringLiteral(" FROM ") + table_
                           + QStringLiteral(" ORDER BY cPreKeyN");
    std::unique_ptr<Recordset> rs = kind_.network ? OpenKeyRecordset(source_.keyDbPath, select) : OpenRecordset(select);
    if (!rs)
        return;
    std::set<int> stored;
    for (; !rs->Eof(); rs->MoveNext()) // a new record set stands on its first row
        stored.insert(RowKeyNumber(*rs));
    rs.reset();

    const QString update = QStringLiteral("UPDATE ") + table_ + QStringLiteral(
        " SET cPreKeyN = ?, cPrePluN = ?, cPreItmN = ?, cPreback = ?, cPrefont = ?, cPrebold = ?, "
        "cPreitalic = ?, cPresize = ?, cPrestrike = ?, cPrecolor = ?, cPreline = ? WHERE ");
    const QString insert = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + kSheetColumns
                           + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SqlWrites writes;
    for (int i = 0; i < kind_.keyCount; ++i) {
        QVariantList values = KeyRowValues(i, keys_[std::size_t(i)]);
        const bool hasRow = stored.count(i + 1) != 0;
        if (!hasRow) {
            writes.push_back({insert, values});
            continue;
        }
        const sqldb::NumberCondition key = sqldb::NumberIs(QStringLiteral("cPreKeyN"), i + 1);
        writes.push_back({update + key.sql, values + key.params});
    }
    // The sheet in one transaction: its keys stay together, and a refusal
    // is reported once (by the data layer) instead of once a key.
    if (kind_.network)
        ExecuteKeySqlAll(source_.keyDbPath, writes);
    else
        ExecuteSqlAll(writes);
}

SheetDrawing KeySheetWindow::drawing(bool withScaleLabel) const
{
    SheetDrawing sheet;
    sheet.background = &background_;
    sheet.keyCount = kind_.keyCount;
    sheet.keys = &keys_;
    sheet.scaleText = scaleLabel_ ? scaleLabel_->text() : QString();
    sheet.scaleBold = kind_.scaleLabelBold;
    sheet.drawScaleLabel = withScaleLabel;
    return sheet;
}

QImage KeySheetWindow::RenderImage(double pixelsPerTwip) const
{
    const double scale = pixelsPerTwip > 0 ? pixelsPerTwip : canvas_->pixelsPerTwip();
    QImage image(qRound(kSheetWidthTwips * scale), qRound(kSheetHeightTwips * scale), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(scale * 1440 / 0.0254));
    image.setDotsPerMeterY(qRound(scale * 1440 / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintKeySheet(painter, drawing(true), scale);
    return image;
}

bool KeySheetWindow::PrintTo(QPrinter& printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The sheet's size on the screen is its size in inches; a page too
    // small for it (portrait, a small paper) gets it shrunk to fit.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double scale = std::min({printer.resolution() / 1440.0, page.width() / kSheetWidthTwips,
                                   page.height() / kSheetHeightTwips});
    PaintKeySheet(painter, drawing(true), scale);
    return painter.end();
}

QString KeySheetWindow::choosePrintFile() const
{
    if (!printFileName_.isEmpty())
        return printFileName_;
    const QString folder = ProgramFolder() + QStringLiteral("/Print");
    QDir().mkpath(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name = QStringLiteral("%1/SpeedKey_%2.pdf").arg(folder, stamp);
    int copy = 1;
    while (QFile::exists(name))
        name = QStringLiteral("%1/SpeedKey_%2_%3.pdf").arg(folder, stamp).arg(++copy);
    return name;
}

void KeySheetWindow::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    const bool toOwnFile = printFileName_.isEmpty() && QPrinterInfo::defaultPrinter().isNull();
    if (!printFileName_.isEmpty() || toOwnFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choosePrintFile());
    }
    printer.setDocName(QStringLiteral("Speed Key"));
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!Seam().choosePrinter(printer)) {
        MsgBox(kind_.printCancelled, MsgButtons::OkOnly, MsgIcon::None);
        return;
    }
    // Any other failure ends the command without a message.
    if (!PrintTo(printer) || printer.outputFormat() != QPrinter::PdfFormat)
        return;
    lastPrintFile_ = printer.outputFileName();
    // Without a printer the sheet became a file of our own choosing: say where.
    if (toOwnFile)
        TellWherePrintoutWent(lastPrintFile_);
}
