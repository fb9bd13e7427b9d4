// A font's characters' advances, learnt as they are first met. The width of
// a line of text from them costs a lookup a character, where laying the line
// out (as measuring or drawing it whole does) costs a shaping pass, which in
// a table repainted a few times a second is most of its cost.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>
#include <array>

namespace zeph::host {

class CharAdvances {
  public:
    explicit CharAdvances(const QFont& font);

    const QFont& Font() const { return font_; }
    qreal Ascent() const { return metrics_.ascent(); }
    // Starts afresh for another font (and says so).
    bool Follow(const QFont& font);
    // The sum of the text's advances, which is its width laid out but for
    // kerning; none (infinity) if a character needs another font than this
    // one, whose metrics would change the line.
    qreal Sum(QStringView text);
    // How much wider than Sum the text laid out may be.
    qreal Slack() const { return slack_; }
    // Where a line's baseline stands for its text to be centred in a box of
    // the given height, as the painter centres a line of this font.
    qreal BaselineIn(int height) const;

  private:
    qreal Advance(char16_t c);
    qreal Learn(QChar c) const;

    QFont font_;
    QFontMetricsF metrics_;
    qreal slack_;
    std::array<qreal, 256> latin_; // below zero: not learnt yet
    QHash<char16_t, qreal> others_;
};

} // namespace zeph::host
