#include "host/health_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace zeph::host {
namespace {

// Room the button's frame and margins take from its text.
constexpr int TextMargin = 8;

} // namespace

HealthButton::HealthButton(QWidget* parent) : QToolButton(parent) {}

QString HealthButton::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, width() - TextMargin);
}

void HealthButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = ShownText();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace zeph::host
