// zeph-face-icon: the window's icon, the instrument's round face as the
// window draws it, clear outside the bezel, in the sizes of a desktop's
// icon theme. Run at build time:
//     zeph-face-icon DIR SIZE...   writes DIR/SIZExSIZE/apps/zeph.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>

#include "host/face_picture.h"

namespace {

QImage FaceIcon() {
    QImage icon(zeph::host::FaceSize, zeph::host::FaceSize, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, zeph::host::FaceSize, zeph::host::FaceSize));
    p.setClipPath(disc);
    p.drawImage(0, 0, zeph::host::DrawFacePicture());
    return icon;
}

} // namespace

int main(int argc, char** argv) {
    // The face's lettering needs fonts, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("Usage: zeph-face-icon DIR SIZE...\n", stderr);
        return 2;
    }
    const QImage face = FaceIcon();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "zeph-face-icon: size %s: must be 1..1024\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        const QString path = folder + QStringLiteral("/zeph.png");
        const QImage scaled = face.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(folder) || !scaled.save(path, "PNG")) {
            std::fprintf(stderr, "zeph-face-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
