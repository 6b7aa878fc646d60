#pragma once
// The program's painted picture (main window background, About box): a
// white picture with a rounded band shaded from dark to light blue across
// its width, white titles written on the band.
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <initializer_list>

struct BandTitle {
    QRectF rect; // where the title is centred
    QFont font;
    QString text;
};

QPixmap BandPicture(int width, int height, const QRectF& band, qreal radius, std::initializer_list<BandTitle> titles);
