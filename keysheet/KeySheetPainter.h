#pragma once
// Geometry and drawing of a key sheet. All measures are twips (1/1440
// inch) of the sheet's client area; painting takes the number of device
// pixels per twip, so the screen, an image and a printed page share one
// drawing: background picture, then every key as a framed, filled label
// with its caption wrapped inside and clipped at its edge, and on the
// 60-key sheet the PLU number label under each key.
#include "keysheet/KeyLook.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

// The picture area of a sheet, and the window's outer size around it.
constexpr int kSheetWidthTwips = 13360;
constexpr int kSheetHeightTwips = 6150;
constexpr int kSheetOuterWidthTwips = kSheetWidthTwips + 100;
constexpr int kSheetOuterHeightTwips = kSheetHeightTwips + 380;

// The key label of key index (0 based) on a sheet of keyCount keys (60 or
// 120): 12 columns by 5 rows; on the 120-key sheet keys 61 to 120 fill the
// lower halves of the cells.
QRectF KeyRectTwips(int index, int keyCount);
// The PLU number label under a key of the 60-key sheet.
QRectF PluLabelRectTwips(int index);
// The label of the scale's address at the bottom right.
QRectF ScaleLabelRectTwips();

// The plain keyboard-grid picture shown when "Sheet2.bmp" is missing or
// unreadable, and written as that file by the build.
QImage PlainSheetPicture(const QSize& size);
// "Sheet2.bmp" from the program folder, else beside the executable; a null
// image when neither can be read.
QImage LoadSheetPicture();

struct SheetDrawing {
    const QImage* background = nullptr; // null or empty: the plain picture
    int keyCount = 60;
    const std::vector<SheetKey>* keys = nullptr;
    QString scaleText;       // drawn only when drawScaleLabel
    bool scaleBold = false;
    bool drawScaleLabel = false;
};

// Paints the sheet with its top left corner at the painter's origin.
void PaintKeySheet(QPainter& painter, const SheetDrawing& sheet, double pixelsPerTwip);
// One key label (caption in the key's look) into rect (device pixels); the
// style dialogs' previews use it too.
void PaintKeyLabel(QPainter& painter, const QRectF& rect, const QString& caption, const KeyLook& look,
                   double pixelsPerTwip);
