// Writes the application icon that the window sets on itself to a PNG file, so that the desktop
// entry shows the same picture: writeIcon FILE.

#include "ui/ButtonGlyph.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: writeIcon FILE.png\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QIcon icon = ButtonGlyph::applicationIcon();
    if (!icon.pixmap(QSize(32, 32)).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "writeIcon: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
