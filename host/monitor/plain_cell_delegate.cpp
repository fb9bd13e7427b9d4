/*
 * Paints a cell in layers: background, pen, then text by one of three routes. Text too wide for
 * the cell goes through Qt's clipping draw, a repeating column's text comes from a cache of
 * layouts, and the rest is drawn straight from its baseline. The cache and the measured advances
 * must belong to the same font.
 */
#include "host/monitor/plain_cell_delegate.h"

#include <QPainter>

namespace zeph::host {

PlainCellDelegate::PlainCellDelegate(QList<int> repeatingColumns, QObject* parent)
    : QStyledItemDelegate(parent), repeating_(std::move(repeatingColumns)), advances_(QFont()) {}

// The reference points into the hash, so use it before the next call, which may insert or clear.
// At 512 texts the whole cache is dropped, not just the oldest entry.
const QStaticText& PlainCellDelegate::LaidOut(const QString& text) const {
    const auto known = laidOut_.constFind(text);
    if (known != laidOut_.cend()) return *known;
    if (laidOut_.size() >= MostTextsKept) laidOut_.clear();
    QStaticText laidOut(text);
    // Without this, Qt would guess the format and could read a text with tags as rich text.
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), advances_.Font());
    return *laidOut_.insert(text, laidOut);
}

void PlainCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QVariant background = index.data(Qt::BackgroundRole);
    if (selected) {
        painter->fillRect(option.rect, option.palette.highlight());
    } else if (background.canConvert<QBrush>()) {
        painter->fillRect(option.rect, background.value<QBrush>());
    }
    const QVariant foreground = index.data(Qt::ForegroundRole);
    painter->setPen(selected                          ? option.palette.highlightedText().color()
                    : foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color()
                                                      : option.palette.text().color());
    const QString text = index.data(Qt::DisplayRole).toString();
    // A cell 100 pixels wide leaves 94 for text.
    const QRect room = option.rect.adjusted(3, 0, -3, 0);
    // Comes before measuring and LaidOut, since both depend on the font.
    if (advances_.Follow(painter->font())) laidOut_.clear();
    // A text that fits needs no clipping, and so no layout to learn whether
    // it does: it is drawn from its baseline.
    if (advances_.Sum(text) + advances_.Slack() > room.width()) {
        painter->drawText(room, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        return;
    }
    const qreal baseline = room.top() + advances_.BaselineIn(room.height());
    if (repeating_.contains(index.column())) {
        // Static text is placed by its top left corner, not its baseline, hence the ascent taken
        // off.
        painter->drawStaticText(QPointF(room.left(), baseline - advances_.Ascent()), LaidOut(text));
        return;
    }
    painter->drawText(QPointF(room.left(), baseline), text);
}

} // namespace zeph::host
