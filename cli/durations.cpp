#include "cli/durations.h"

namespace zeph::cli {
namespace {

// The longest time read: a thousand years, far beyond any wait, and far
// below where microseconds would overflow.
constexpr std::int64_t MostMicros = std::int64_t{1000} * 36525 * 24 * 3600 * 1'000'000 / 100;

struct Unit {
    const char* symbol;
    std::int64_t micros;
};

// Longest symbol first, so that "ms" is not read as "m" and a stray "s".
constexpr Unit Units[] = {{"ms", 1000}, {"s", 1'000'000}, {"m", 60'000'000}};

std::int64_t MicrosOf(TimeUnit unit) {
    return unit == TimeUnit::Seconds ? 1'000'000 : 1000;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the number at the start of text: digits with at most one
// point and at least one digit; 0 when there is none.
std::size_t NumberLength(std::string_view text) {
    std::size_t i = 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return digits > 0 ? i : 0;
}

// The unit that ends text after its number, or nullptr.
const Unit* UnitAfter(std::string_view text, std::size_t number) {
    const std::string_view rest = text.substr(number);
    for (const Unit& u : Units)
        if (rest == u.symbol) return &u;
    return nullptr;
}

} // namespace

const char* TimeUnitSymbol(TimeUnit unit) {
    return unit == TimeUnit::Seconds ? "s" : "ms";
}

const char* TimeUnitName(TimeUnit unit) {
    return unit == TimeUnit::Seconds ? "seconds" : "milliseconds";
}

bool HasTimeUnit(std::string_view text) {
    const std::size_t number = NumberLength(text);
    return number > 0 && UnitAfter(text, number) != nullptr;
}

bool ReadMicros(std::string_view text, TimeUnit plain, std::int64_t& micros) {
    const std::size_t number = NumberLength(text);
    if (number == 0) return false;
    std::int64_t unit = MicrosOf(plain);
    if (number < text.size()) {
        const Unit* u = UnitAfter(text, number);
        if (u == nullptr) return false;
        unit = u->micros;
    }
    const std::string_view digits = text.substr(0, number);
    const std::size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : digits.substr(point + 1);
    if (fraction.size() > 9) return false;
    std::int64_t w = 0;
    for (char c : whole) {
        w = w * 10 + (c - '0');
        if (w > MostMicros / unit) return false;
    }
    std::int64_t f = 0;
    std::int64_t scale = 1;
    for (char c : fraction) {
        f = f * 10 + (c - '0');
        scale *= 10;
    }
    // What the fraction is worth must come out in whole microseconds.
    if (f * unit % scale != 0) return false;
    const std::int64_t total = w * unit + f * unit / scale;
    if (total > MostMicros) return false;
    micros = total;
    return true;
}

std::string TimeForms(TimeUnit plain) {
    return std::string("a time: ") + TimeUnitName(plain) + ", or a number with its unit (" +
           (plain == TimeUnit::Seconds ? "90s, 5m, 200ms" : "200ms, 1.5s, 5m") + ")";
}

bool ReadTime(std::string_view text, TimeUnit plain, std::int64_t lo, std::int64_t hi, std::int64_t& out,
              std::string& must) {
    std::int64_t micros = 0;
    if (!ReadMicros(text, plain, micros)) {
        must = "must be " + TimeForms(plain);
        return false;
    }
    const std::int64_t unit = MicrosOf(plain);
    if (micros % unit != 0) {
        must = std::string("must be whole ") + TimeUnitName(plain);
        return false;
    }
    const std::int64_t v = micros / unit;
    if (v < lo || v > hi) {
        must = "must be " + std::to_string(lo) + ".." + std::to_string(hi) + " " + TimeUnitSymbol(plain);
        return false;
    }
    out = v;
    return true;
}

} // namespace zeph::cli
