// Draws a table cell's text on one line, clipped to the cell, with the
// model's background and foreground. The standard delegate lays every
// cell's text out for wrapping and eliding, which costs more than the rest
// of a repaint, and the link monitor's table repaints a few times a second,
// with new rows each time.
#pragma once

#include <QHash>
#include <QList>
#include <QStaticText>
#include <QStyledItemDelegate>

#include "host/monitor/char_advances.h"

namespace zeph::host {

class PlainCellDelegate : public QStyledItemDelegate {
  public:
    // The texts of the columns that repeat (a few texts over and over) are
    // kept laid out, the others are laid out each time they are drawn.
    PlainCellDelegate(QList<int> repeatingColumns, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    const QStaticText& LaidOut(const QString& text) const;
    static constexpr qsizetype MostTextsKept = 512;

    QList<int> repeating_;
    mutable CharAdvances advances_;
    mutable QHash<QString, QStaticText> laidOut_; // of advances_'s font
};

} // namespace zeph::host
