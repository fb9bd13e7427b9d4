/*
 * Draws the face's lamp and LCD picture, turns mouse presses over the keys into clicks and fills
 * the serial port list. SetBrushColor stores a value and asks for a repaint, and the drawing
 * itself happens in the paint events. The port list is read in RefreshPorts, reached through a
 * call queued by the first paint, through EnsureListed or each time the popup opens.
 */
#include "host/widgets.h"

#include <QMouseEvent>
#include <QPainter>

#include "host/lcd_image.h"

namespace zeph::host {

LampShape::LampShape(QWidget* parent) : QWidget(parent), brush_(Qt::red) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LampShape::SetBrushColor(const QColor& colour) {
    // Set every frame: repaint only when it changes.
    if (colour == brush_) return;
    brush_ = colour;
    update();
}

void LampShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(brush_);
    // The one-pixel pen straddles the outline, so half a pixel of inset keeps the whole stroke
    // inside the widget.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

LcdView::LcdView(QWidget* parent) : QWidget(parent), picture_(NewLcdImage()) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void LcdView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

ClickArea::ClickArea(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ClickArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    // The face keys give the keyboard back to the window (from the port field).
    window()->setFocus(Qt::MouseFocusReason);
}

void ClickArea::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = pressed_;
    // Cleared on any release, so a press that ends outside the area leaves nothing armed for the
    // next one.
    pressed_ = false;
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

} // namespace zeph::host

#include <QSerialPortInfo>
#include <QTimer>

namespace zeph::host {

PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void PortComboBox::EnsureListed() {
    if (!listed_) RefreshPorts();
}

void PortComboBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    if (listed_ || listingQueued_) return;
    // More paint events can come before the timer fires; this keeps it to one queued call.
    listingQueued_ = true;
    // Queued: the rest of the window's first paint goes first.
    QTimer::singleShot(0, this, &PortComboBox::EnsureListed);
}

void PortComboBox::RefreshPorts() {
    listed_ = true;
    // clear() empties the edit field too, so its text is kept here and put back after the list is
    // filled.
    const QString typed = currentText();
    clear();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        addItem(info.portName());
    if (!typed.isEmpty()) setEditText(typed);
}

void PortComboBox::showPopup() {
    RefreshPorts();
    QComboBox::showPopup();
}

} // namespace zeph::host
