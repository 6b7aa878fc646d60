/*
 * Fills the pixmap white, paints the rounded band with no outline in a gradient that spans the
 * picture's full width rather than the band's, then writes each title in white, centred in its
 * rectangle in its own font.
 */
#include "mainwindow/BandPicture.h"

#include <QLinearGradient>
#include <QPainter>

QPixmap BandPicture(int width, int height, const QRectF& band, qreal radius, std::initializer_list<BandTitle> titles)
{
    QPixmap pm(width, height);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, width, 0);
    shade.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    shade.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(band, radius, radius);
    p.setPen(Qt::white);
    for (const BandTitle& title : titles) {
        p.setFont(title.font);
        p.drawText(title.rect, Qt::AlignCenter, title.text);
    }
    return pm;
}
