#include "host/monitor/char_advances.h"

#include <limits>

namespace zeph::host {
namespace {

constexpr qreal Unknown = -1;
constexpr qreal None = std::numeric_limits<qreal>::infinity();

} // namespace

CharAdvances::CharAdvances(const QFont& font)
    : font_(font), metrics_(font),
      // Kerning moves a pair by a fraction of a character; a pixel and a
      // half character is more than a line of a table's cell gains from it.
      slack_(1 + metrics_.averageCharWidth() / 2) {
    latin_.fill(Unknown);
}

bool CharAdvances::Follow(const QFont& font) {
    if (font == font_) return false;
    *this = CharAdvances(font);
    return true;
}

// A character that another font draws, that joins its neighbours or that
// the layout treats apart has no advance of its own here.
qreal CharAdvances::Learn(QChar c) const {
    if (c.isSurrogate() || c.isMark() || c.category() == QChar::Other_Control ||
        c.category() == QChar::Other_Format || !metrics_.inFont(c))
        return None;
    return metrics_.horizontalAdvance(c);
}

qreal CharAdvances::Advance(char16_t c) {
    if (c < latin_.size()) {
        qreal& a = latin_[c];
        if (a == Unknown) a = Learn(QChar(c));
        return a;
    }
    const auto known = others_.constFind(c);
    if (known != others_.cend()) return *known;
    const qreal a = Learn(QChar(c));
    others_.insert(c, a);
    return a;
}

qreal CharAdvances::Sum(QStringView text) {
    qreal sum = 0;
    for (QChar c : text)
        sum += Advance(c.unicode());
    return sum;
}

qreal CharAdvances::BaselineIn(int height) const {
    return (height - (metrics_.ascent() + metrics_.descent())) / 2 + metrics_.ascent();
}

} // namespace zeph::host
