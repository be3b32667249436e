#pragma once

#include <QIcon>
#include <QImage>

class QPainter;

// The pictures of the speed buttons, drawn here: 32 x 16 bitmaps in 16 colours holding the normal
// picture on the left and a grey, embossed one for the disabled state on the right, with olive as
// the colour drawn transparent. The application icon is the chart picture at twice the size.
class ButtonGlyph {
public:
    enum class Subject { BlankSheet, TextSheet, Chart, SaveToDisk, OpenDoor };

    static QImage bitmap(Subject subject);
    // The two states of a bitmap; the colour of its bottom-left pixel is drawn transparent.
    static QIcon icon(const QImage& bitmap);
    static QIcon applicationIcon();

private:
    static QImage picture(Subject subject, int scale);
    static void paint(QPainter& p, Subject subject);
    static QImage disabledVersion(const QImage& normal);
    static QImage sixteenColours(const QImage& image);
    static QPixmap withTransparency(const QImage& image, QRgb transparent);
};
