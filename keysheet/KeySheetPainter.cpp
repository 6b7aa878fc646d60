/*
 * Lays out key cells in twips and paints either a whole sheet or one key label at a given
 * pixels-per-twip scale. KeyRectTwips derives each key's rectangle from the grid constants, and
 * the PLU label rectangles and the plain picture's frames are built from it. PaintKeySheet draws
 * the background, then each key through PaintKeyLabel, then on the 60-key sheet each PLU label,
 * then the scale text. Font sizes pass through the same scale, so the screen, an image and a
 * printer get the same proportions.
 */
#include "keysheet/KeySheetPainter.h"

#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <array>

namespace {

constexpr int kColumns = 12;
constexpr int kCellLeft = 485;
constexpr int kCellStep = 1030;
constexpr std::array<int, 5> kCellTops{380, 1335, 2290, 3245, 4195};
constexpr int kCellWidth = 1050;
constexpr int kCellHeight = 955;
constexpr int kUpperHalf = 477;
constexpr int kLowerHalf = 478;
constexpr int kInset = 5;
constexpr int kPluLabelHeight = 250;
constexpr int kScaleLabelWidth = 3735;
constexpr int kScaleLabelHeight = 375;
constexpr double kScaleLabelPoints = 14.25;
constexpr double kPluLabelPoints = 10;

QFont SheetFont(const QString& family, double points, bool bold, bool italic, const QPainter& painter,
                double pixelsPerTwip)
{
    QFont font(family);
    // A point is 20 twips whatever the device: sizes follow the sheet's scale.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    // For example, a 10-point font at 1/15 pixel per twip on a 96 dpi device gives
    // 10·20·(1/15)·72/96 = 10 points. The 0.5 floor keeps a tiny scale from giving a zero or
    // negative size.
    font.setPointSizeF(std::max(0.5, points * 20.0 * pixelsPerTwip * 72.0 / deviceDpi));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QRectF Scaled(const QRectF& twips, double pixelsPerTwip)
{
    return QRectF(twips.x() * pixelsPerTwip, twips.y() * pixelsPerTwip, twips.width() * pixelsPerTwip,
                  twips.height() * pixelsPerTwip);
}

void PaintFramedBox(QPainter& painter, const QRectF& rect, const KeyLook& look, double pixelsPerTwip)
{
    // The pen is 15 twips wide but never under one device pixel. Insetting by half the pen keeps
    // the stroke inside rect; a 3-pixel pen is inset 1.5 on each side.
    const double pen = std::max(1.0, 15.0 * pixelsPerTwip);
    painter.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(FromWindowsColor(look.backColor));
    const double half = pen / 2.0;
    painter.drawRect(rect.adjusted(half, half, -half, -half));
}

} // namespace

QRectF KeyRectTwips(int index, int keyCount)
{
    // For example, index 13 on the 60-key sheet is column 1, row 1: left 485+1030+5 = 1520, top
    // 1335+5 = 1340, width 1045, height 715. Index 73 on the 120-key sheet uses the same cell but
    // starts 477 lower, at 1817, with a height of 478.
    const bool lower = keyCount == 120 && index >= 60;
    const int cell = lower ? index - 60 : index;
    const double left = kCellLeft + kCellStep * (cell % kColumns) + kInset;
    // The row is clamped to 0..4, so an index past the grid lands on the bottom row instead of
    // reading outside kCellTops.
    double top = kCellTops[std::size_t(std::clamp(cell / kColumns, 0, 4))] + kInset;
    double height = kCellHeight - 240;
    if (keyCount == 120) {
        height = lower ? kLowerHalf : kUpperHalf;
        if (lower)
            top += kUpperHalf;
    }
    return QRectF(left, top, kCellWidth - kInset, height);
}

QRectF PluLabelRectTwips(int index)
{
    const QRectF key = KeyRectTwips(index, 60);
    // The label starts 10 twips above the key's bottom so the two frames touch. For index 0 the
    // key ends at 1100, and the label runs from 1090 to 1340, where the next row's key begins.
    return QRectF(key.left(), key.bottom() - 10, key.width(), kPluLabelHeight);
}

QRectF ScaleLabelRectTwips()
{
    // The rectangle is measured from the window's outer size: left 13460−3735 = 9725 and top
    // 6530−375−700 = 5455.
    return QRectF(kSheetOuterWidthTwips - kScaleLabelWidth,
                  kSheetOuterHeightTwips - kScaleLabelHeight - 700, kScaleLabelWidth, kScaleLabelHeight);
}

QImage PlainSheetPicture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF4, 0xF0));
    QPainter painter(&image);
    // Separate x and y scales stretch the twip layout to whatever size is asked for, even if the
    // aspect ratio differs.
    const double sx = size.width() / double(kSheetWidthTwips);
    const double sy = size.height() / double(kSheetHeightTwips);
    // The keyboard's outline and one frame per cell, so a sheet without keys
    // still shows where the keys lie.
    const QRectF board(kCellLeft - 60, kCellTops[0] - 60, kCellStep * (kColumns - 1) + kCellWidth + 120,
                       kCellTops[4] - kCellTops[0] + kCellHeight + 5 + 120);
    painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 2));
    painter.setBrush(QColor(0xE2, 0xE4, 0xE8));
    painter.drawRoundedRect(QRectF(board.x() * sx, board.y() * sy, board.width() * sx, board.height() * sy), 6, 6);
    painter.setPen(QPen(QColor(0xB8, 0xB8, 0xBC), 1));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 60; ++i) {
        // Each frame is stretched 245 twips downward so that it spans both the key and the space
        // of its PLU label.
        const QRectF cell = KeyRectTwips(i, 60).adjusted(0, 0, 0, 245);
        painter.drawRect(QRectF(cell.x() * sx, cell.y() * sy, cell.width() * sx, cell.height() * sy));
    }
    return image;
}

QImage LoadSheetPicture()
{
    const QString name = QStringLiteral("/Sheet2.bmp");
    // An empty folder name is skipped, and a file that exists but loads as a null image falls
    // through to the next folder.
    for (const QString& folder : {ProgramFolder(), QCoreApplication::applicationDirPath()}) {
        if (folder.isEmpty() || !QFile::exists(folder + name))
            continue;
        QImage image(folder + name);
        if (!image.isNull())
            return image;
    }
    return QImage();
}

void PaintKeyLabel(QPainter& painter, const QRectF& rect, const QString& caption, const KeyLook& look,
                   double pixelsPerTwip)
{
    PaintFramedBox(painter, rect, look, pixelsPerTwip);
    painter.setFont(SheetFont(look.fontName, look.fontSize, look.bold, look.italic, painter, pixelsPerTwip));
    painter.setPen(FromWindowsColor(look.textColor));
    QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    // The clip is saved and restored so that it does not limit later keys or the PLU labels. Text
    // is padded at the top and sides but not at the bottom, where overflowing lines are cut off by
    // the clip.
    painter.save();
    painter.setClipRect(rect);
    const double pad = std::max(1.0, 30.0 * pixelsPerTwip);
    painter.drawText(rect.adjusted(pad, pad, -pad, 0), caption, option);
    painter.restore();
}

void PaintKeySheet(QPainter& painter, const SheetDrawing& sheet, double pixelsPerTwip)
{
    const QRectF area(0, 0, kSheetWidthTwips * pixelsPerTwip, kSheetHeightTwips * pixelsPerTwip);
    if (sheet.background && !sheet.background->isNull()) {
        painter.drawImage(area, *sheet.background);
    } else {
        // The plain picture is built once on first use at 891×410 and stretched to the sheet's
        // area at every paint.
        static const QImage plain = PlainSheetPicture(QSize(891, 410));
        painter.drawImage(area, plain);
    }
    if (sheet.keys) {
        // The smaller of keyCount and the vector's size bounds the loop, so a shorter vector is
        // never read past its end.
        const int count = std::min<int>(sheet.keyCount, int(sheet.keys->size()));
        for (int i = 0; i < count; ++i) {
            const SheetKey& key = (*sheet.keys)[std::size_t(i)];
            PaintKeyLabel(painter, Scaled(KeyRectTwips(i, sheet.keyCount), pixelsPerTwip), key.caption, key.look,
                          pixelsPerTwip);
            // Only the 60-key sheet has PLU labels; on the 120-key sheet the lower halves of the
            // cells take their place.
            if (sheet.keyCount != 60)
                continue;
            const QRectF plu = Scaled(PluLabelRectTwips(i), pixelsPerTwip);
            PaintFramedBox(painter, plu, key.look, pixelsPerTwip);
            painter.setFont(SheetFont(key.look.fontName, kPluLabelPoints, true, false, painter, pixelsPerTwip));
            painter.setPen(FromWindowsColor(key.look.textColor));
            // The label is drawn in the key's own colours but always bold at 10 points, and
            // PluLabelText leaves it blank for zero or for a PLU text that is not a number.
            painter.drawText(plu, Qt::AlignHCenter | Qt::AlignTop, PluLabelText(key.pluText));
        }
    }
    // The scale text is drawn here only when asked for, in Arial at 14.25 points in black.
    if (sheet.drawScaleLabel && !sheet.scaleText.isEmpty()) {
        painter.setFont(SheetFont(QStringLiteral("Arial"), kScaleLabelPoints, sheet.scaleBold, false, painter,
                                  pixelsPerTwip));
        painter.setPen(Qt::black);
        painter.drawText(Scaled(ScaleLabelRectTwips(), pixelsPerTwip), Qt::AlignLeft | Qt::AlignTop,
                         sheet.scaleText);
    }
}
