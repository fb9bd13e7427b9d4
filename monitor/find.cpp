/*
 * Matches a typed text against records and looks up records by time. FindQuery prepares the text
 * once, in lower case and as bytes where it reads as hex, and FindNext then asks Matches about one
 * record after another. For a jump, ParseMilliseconds turns the text into microseconds and
 * FirstAtOrAfter bisects for them.
 */
#include "monitor/find.h"

#include <algorithm>
#include <cctype>

#include "monitor/meaning.h"
#include "monitor/send_text.h"

namespace monitor {
namespace {

std::string Lower(std::string_view text) {
    std::string s(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Holds(std::string_view words, const std::string& lowerText) {
    return Lower(words).find(lowerText) != std::string::npos;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

FindQuery::FindQuery(std::string_view text) : text_(Lower(Trimmed(text))) {
    std::string error;
    if (!ParseHexText(text_, bytes_, error)) bytes_.clear();
}

bool FindQuery::Matches(const Record& r) const {
    // An empty text is found in any string, so without this every record would match.
    if (text_.empty()) return false;
    if (!bytes_.empty() &&
        std::search(r.bytes.begin(), r.bytes.end(), bytes_.begin(), bytes_.end()) != r.bytes.end())
        return true;
    return Holds(KindName(r), text_) || Holds(VerdictName(r.verdict), text_) || Holds(Route(r), text_) ||
           Holds(Meaning(r), text_);
}

std::size_t FindNext(const FindQuery& query, std::size_t count, const RecordAt& at, std::size_t from,
                     bool forward) {
    if (count == 0) return count;
    // Puts the first step on the right end: forward from count - 1 goes to 0, and backward from 0
    // with 5 records goes to (0 + 5 - 1) % 5 = 4.
    if (from >= count) from = forward ? count - 1 : 0;
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t i = forward ? (from + step) % count : (from + count - step) % count;
        if (query.Matches(at(i))) return i;
    }
    return count;
}

std::size_t FirstAtOrAfter(Micros time, std::size_t count, const RecordAt& at) {
    std::size_t low = 0;
    std::size_t high = count;
    // Records before low are earlier than time, those from high on are not; the two meet at the
    // answer.
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (at(mid).time < time) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

bool ParseMilliseconds(std::string_view text, Micros& time, std::string& error) {
    const std::string_view t = Trimmed(text);
    Micros whole = 0;
    Micros fraction = 0;
    int decimals = -1; // -1: no point yet
    bool digits = false;
    for (char c : t) {
        if (c == '.' && decimals < 0) {
            // The bound on whole stops it below 10^13, so the later multiplication by 1000 stays
            // within 64 bits.
            decimals = 0;
        } else if (c >= '0' && c <= '9' && decimals < 3 && whole < 1'000'000'000'000) {
            digits = true;
            if (decimals < 0) {
                whole = whole * 10 + (c - '0');
            } else {
                fraction = fraction * 10 + (c - '0');
                ++decimals;
            }
        } else {
            error = "'" + std::string(t) + "' is not a time in milliseconds (1234.5, at most three decimals)";
            return false;
        }
    }
    if (!digits) {
        error = "'" + std::string(t) + "' is not a time in milliseconds (1234.5, at most three decimals)";
        return false;
    }
    // Scales the fraction to microseconds: "1234.5" has fraction 5 with one decimal, becomes 500
    // and gives 1234500.
    for (int d = std::max(decimals, 0); d < 3; ++d)
        fraction *= 10;
    time = whole * 1000 + fraction;
    return true;
}

} // namespace monitor
