// Writes the key sheets' background picture "Sheet2.bmp": a plain keyboard
// grid drawn from the sheets' own key geometry. The build runs it so the
// picture lies beside the program.
#include "keysheet/KeySheetPainter.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sheet2 <file.bmp>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // One pixel per 15 twips: the sheet's size on a 96 dpi screen.
    const QImage picture = PlainSheetPicture(QSize(kSheetWidthTwips / 15, kSheetHeightTwips / 15));
    if (!picture.save(QString::fromLocal8Bit(argv[1]), "BMP")) {
        std::fprintf(stderr, "make_sheet2: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
