#include "host/form1_parts.h"

#include <QPushButton>
#include <QRegion>

#include "unit/run_loop.h"

namespace zeph::host {

void PlaceInRoom(QWidget* panel, const QRegion& room) {
    const QRect bounds = room.boundingRect();
    panel->setGeometry(0, 0, bounds.right() + 1, bounds.bottom() + 1);
    // A mask only where the room is not the panel's whole rectangle: every
    // repaint beneath a mask is clipped to it.
    if (room != QRegion(panel->rect())) panel->setMask(room);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Keys belong to the instrument: a focused button would take Space.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QString SliderLine(int index, int value) {
    return QStringLiteral("slider %1 %2").arg(QLatin1String(SliderRanges[index].name)).arg(value);
}

} // namespace zeph::host
