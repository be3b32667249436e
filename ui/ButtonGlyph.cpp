/*
 * Draws small pictures with QPainter on a 16 x 16 grid and turns them into bitmaps and icons. A
 * bitmap starts as one picture filled with the background colour and painted over, gets a disabled
 * twin derived from its pixels beside it, and is then reduced to the palette. Building an icon
 * reverses the layout: it cuts the two halves apart and clears the background. The steps share one
 * convention, that the bottom-left pixel still holds the background colour, so no picture may
 * paint there.
 */
#include "ui/ButtonGlyph.h"

#include <QPainter>
#include <QPolygon>

namespace {

// The sixteen colours of the classic palette; the pictures use no others.
const QList<QRgb> palette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// Each of these is also a palette entry, so the reduction to sixteen colours leaves it exact.
// Olive is the background that later becomes transparent, and a picture that drew with it would
// get holes.
const QColor black(0, 0, 0);
const QColor maroon(128, 0, 0);
const QColor olive(128, 128, 0);
const QColor navy(0, 0, 128);
const QColor silver(192, 192, 192);
const QColor grey(128, 128, 128);
const QColor red(255, 0, 0);
const QColor yellow(255, 255, 0);
const QColor blue(0, 0, 255);
const QColor white(255, 255, 255);

void rays(QPainter& p) {
    p.setPen(yellow);
    p.drawLine(1, 1, 2, 2);
    p.drawLine(14, 1, 13, 2);
    p.drawLine(0, 8, 1, 8);
    p.drawLine(14, 8, 15, 8);
    p.drawLine(1, 14, 2, 13);
    p.drawLine(8, 0, 8, 0);
}

// A sheet with its top right corner folded, from (left, top) to (right, bottom).
void sheet(QPainter& p, int left, int top, int right, int bottom) {
    p.setPen(black);
    p.setBrush(white);
    p.drawPolygon(QPolygon({QPoint(left, top), QPoint(right - 3, top), QPoint(right, top + 3),
                            QPoint(right, bottom), QPoint(left, bottom)}));
    p.drawLine(right - 3, top, right - 3, top + 3);
    p.drawLine(right - 3, top + 3, right, top + 3);
}

// Rows go down in steps of two and bottom is only a limit: 7 to 12 gives lines at 7, 9 and 11.
void textLines(QPainter& p, int left, int right, int top, int bottom) {
    p.setPen(grey);
    for (int y = top; y <= bottom; y += 2)
        p.drawLine(left, y, right, y);
}

// With a one-pixel pen, drawRect covers one pixel more than its width and height: this body spans
// x 2 to 14 and y 8 to 15, the grid's last row.
void floppy(QPainter& p) {
    p.setPen(black);
    p.setBrush(navy);
    p.drawRect(2, 8, 12, 7);
    p.setBrush(silver);
    p.drawRect(5, 8, 6, 3);
    p.setPen(white);
    p.drawLine(4, 13, 11, 13);
}

void downArrow(QPainter& p) {
    p.setPen(red);
    p.setBrush(red);
    p.drawLine(8, 2, 8, 8);
    p.drawPolygon(QPolygon({QPoint(5, 6), QPoint(11, 6), QPoint(8, 9)}));
}

void chart(QPainter& p) {
    p.setPen(black);
    p.drawLine(2, 1, 2, 14);
    p.drawLine(2, 14, 15, 14);
    p.setPen(blue);
    p.drawPolyline(QPolygon({QPoint(3, 11), QPoint(6, 5), QPoint(9, 9), QPoint(14, 2)}));
    p.setPen(red);
    p.drawPolyline(QPolygon({QPoint(3, 7), QPoint(6, 12), QPoint(10, 4), QPoint(14, 10)}));
}

void door(QPainter& p) {
    p.setPen(black);
    p.setBrush(yellow);
    p.drawRect(5, 1, 8, 14);
    p.setBrush(maroon);
    p.drawPolygon(QPolygon({QPoint(5, 1), QPoint(9, 3), QPoint(9, 15), QPoint(5, 15)}));
    p.setPen(yellow);
    p.drawPoint(8, 9);
}

} // namespace

QImage ButtonGlyph::bitmap(Subject subject) {
    // The disabled half is computed from the picture before the palette reduction, and the two
    // draws below cover all 32 x 16 pixels, so the new image needs no fill.
    const QImage normal = picture(subject, 1);
    QImage both(32, 16, QImage::Format_RGB32);
    QPainter p(&both);
    p.drawImage(0, 0, normal);
    p.drawImage(16, 0, disabledVersion(normal));
    p.end();
    return sixteenColours(both);
}

QIcon ButtonGlyph::icon(const QImage& bitmap) {
    // Read once from the whole bitmap, since the right half's background is the same colour.
    const QRgb transparent = bitmap.pixel(0, bitmap.height() - 1);
    const int half = bitmap.width() / 2;
    QIcon icon;
    icon.addPixmap(withTransparency(bitmap.copy(0, 0, half, bitmap.height()), transparent),
                   QIcon::Normal);
    icon.addPixmap(withTransparency(bitmap.copy(half, 0, half, bitmap.height()), transparent),
                   QIcon::Disabled);
    return icon;
}

QIcon ButtonGlyph::applicationIcon() {
    const QImage image = sixteenColours(picture(Subject::Chart, 2));
    return QIcon(withTransparency(image, image.pixel(0, image.height() - 1)));
}

QImage ButtonGlyph::picture(Subject subject, int scale) {
    QImage image(16 * scale, 16 * scale, QImage::Format_RGB32);
    image.fill(olive);
    QPainter p(&image);
    // Scaling the painter redraws the shapes on a finer grid, so the drawing code keeps its
    // 16-unit coordinates at any scale.
    p.scale(scale, scale);
    paint(p, subject);
    return image;
}

void ButtonGlyph::paint(QPainter& p, Subject subject) {
    switch (subject) {
    case Subject::BlankSheet:
        rays(p);
        sheet(p, 4, 3, 11, 14);
        break;
    case Subject::TextSheet:
        rays(p);
        sheet(p, 4, 3, 11, 14);
        textLines(p, 6, 9, 7, 12);
        break;
    case Subject::Chart:
        chart(p);
        break;
    case Subject::SaveToDisk:
        // Painting order matters here: the arrow comes last because its shaft and head cross both
        // the sheet and the disk.
        sheet(p, 4, 0, 12, 7);
        textLines(p, 6, 9, 3, 5);
        floppy(p);
        downArrow(p);
        break;
    case Subject::OpenDoor:
        door(p);
        break;
    }
}

// The dark parts of the picture in grey with a white shadow one pixel below and to the right;
// the light parts vanish into the transparent colour.
QImage ButtonGlyph::disabledVersion(const QImage& normal) {
    const QRgb transparent = normal.pixel(0, normal.height() - 1);
    QImage out(normal.size(), QImage::Format_RGB32);
    out.fill(transparent);
    auto dark = [&](int x, int y) {
        const QRgb c = normal.pixel(x, y);
        // The background needs its own test: olive has a grey value of 108 and would count as
        // dark. Red (87) is dark, while yellow (215) and silver (192) are light.
        return c != transparent && qGray(c) < 160;
    };
    // The last row and column are left out because their shadow would fall outside the image.
    for (int y = 0; y + 1 < normal.height(); ++y)
        for (int x = 0; x + 1 < normal.width(); ++x)
            if (dark(x, y))
                out.setPixel(x + 1, y + 1, qRgb(255, 255, 255));
    // Grey goes on in a second pass so that it covers shadows: with (5, 5) and (6, 6) both dark,
    // the white put at (6, 6) turns grey.
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x)
            if (dark(x, y))
                out.setPixel(x, y, qRgb(128, 128, 128));
    return out;
}

QImage ButtonGlyph::sixteenColours(const QImage& image) {
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

QPixmap ButtonGlyph::withTransparency(const QImage& image, QRgb transparent) {
    // The conversion gives the image an alpha channel and lets setPixel take a colour, where an
    // indexed image would expect a palette index.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (argb.pixel(x, y) == transparent)
                argb.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(argb);
}
