/*
 * Paints the face with one QPainter, starting from the bezel, with later shapes covering earlier
 * ones. The coordinates repeat the geometry of the panel's widgets, so a control moved there has
 * to be moved here too. The target is a QImage because the work may run off the GUI thread, where
 * a QPixmap is not generally usable.
 */
#include "host/face_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace zeph::host {
namespace {

const QColor KeyFace(0x5A, 0x5A, 0x5E);
const QColor KeyEdge(0x9A, 0x9A, 0xA0);
const QColor Lettering(Qt::white);

void DrawArrow(QPainter& p, QPointF tip, bool up) {
    // y grows downward, so +7 puts the base below the tip and the arrow points up.
    const qreal dy = up ? 7 : -7;
    const QPointF points[3] = {tip, tip + QPointF(-6, dy), tip + QPointF(6, dy)};
    p.setPen(Qt::NoPen);
    p.setBrush(Lettering);
    p.drawPolygon(points, 3);
}

// A square key with its label and an arrow under it.
void DrawSquareKey(QPainter& p, const QRectF& box, const QString& label, bool arrowUp) {
    p.setPen(QPen(KeyEdge, 2));
    p.setBrush(KeyFace);
    // Two pixels in, so that the edge, drawn half outside its line, stays within the box.
    p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 5, 5);
    // Starts from the painter's current font, so letter spacing set by the caller carries over to
    // the label.
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Lettering);
    const QRectF upper(box.left(), box.top() + 4, box.width(), box.height() / 2);
    p.drawText(upper, Qt::AlignHCenter | Qt::AlignVCenter, label);
    const QPointF centre(box.center().x(), box.top() + box.height() * 0.68);
    // The tip is shifted so that the 7-pixel arrow straddles centre: either way it runs from 3
    // above to 4 below.
    DrawArrow(p, arrowUp ? centre + QPointF(0, -3) : centre + QPointF(0, 4), arrowUp);
}

} // namespace

QImage DrawFacePicture() {
    QImage image(FaceSize, FaceSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Bezel: a black disc with a slightly lighter rim.
    const QPointF centre(FaceSize / 2.0, FaceSize / 2.0);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 4));
    p.setBrush(Qt::black);
    // Radius 152 plus half the 4-pixel pen is 154, just inside the half size of 155.
    p.drawEllipse(centre, FaceSize / 2.0 - 3, FaceSize / 2.0 - 3);

    // Status lamp under Shape1 (143, 17; 24 x 24).
    p.setPen(QPen(QColor(0x60, 0, 0), 2));
    p.setBrush(QColor(0xD0, 0, 0));
    p.drawEllipse(QPointF(155, 29), 13, 13);

    // Lettering between the lamp and the LCD window.
    QFont maker = p.font();
    maker.setPixelSize(13);
    maker.setBold(true);
    maker.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(maker);
    p.setPen(Lettering);
    p.drawText(QRectF(0, 46, FaceSize, 18), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("VELTHARIONIX"));
    QFont family = maker;
    family.setPixelSize(11);
    family.setBold(false);
    family.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(family);
    p.drawText(QRectF(0, 66, FaceSize, 16), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("ZEPH"));

    // LCD window under Panel1 (41, 94; 231 x 133), with a little margin.
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 2));
    p.setBrush(QColor(0xC8, 0xC8, 0xC8));
    p.drawRoundedRect(QRectF(36, 89, 241, 143), 4, 4);

    // Keys under Image3, Image5 and Image6.
    DrawSquareKey(p, QRectF(66, 236, 47, 47), QStringLiteral("F1"), true);
    p.setPen(QPen(KeyEdge, 2));
    // The gradient's centre lies up and left of the key's, which puts the highlight there.
    QRadialGradient shine(QPointF(150, 265), 26);
    shine.setColorAt(0, QColor(0xB8, 0xB8, 0xBC));
    shine.setColorAt(1, QColor(0x78, 0x78, 0x7C));
    p.setBrush(shine);
    p.drawEllipse(QPointF(155, 271.5), 20, 20);
    DrawSquareKey(p, QRectF(199, 237, 42, 42), QStringLiteral("F2"), false);
    return image;
}

} // namespace zeph::host
