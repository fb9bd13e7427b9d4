#include "host/steady_scroll_bar.h"

#include <QStyleOptionSlider>

namespace zeph::host {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

SteadyScrollBar::Look SteadyScrollBar::Current() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return Look{style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
}

void SteadyScrollBar::sliderChange(SliderChange change) {
    // Under the user's hand (a dragged handle, a held page button) every
    // change shows at once, as a plain scroll bar's does.
    if (isSliderDown() || repeatAction() != SliderNoAction) {
        QScrollBar::sliderChange(change);
        return;
    }
    if (checkPending_) return;
    checkPending_ = true;
    // Posted events go before the window's low-priority repaint request, so
    // a change that does move the picture is painted with the rest.
    QMetaObject::invokeMethod(this, &SteadyScrollBar::RepaintIfChanged, Qt::QueuedConnection);
}

void SteadyScrollBar::RepaintIfChanged() {
    checkPending_ = false;
    if (!painted_ || Current() != shown_) QScrollBar::sliderChange(SliderValueChange);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
    shown_ = Current();
    painted_ = true;
    QScrollBar::paintEvent(event);
}

} // namespace zeph::host
