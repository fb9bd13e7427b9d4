/*
 * Walks argv one argument at a time and turns option values into checked numbers, times or word
 * indexes. Next loads an argument and clears the name and value; Switch, Option and Operand then
 * test it, and once Option has set the name and value, the typed readers parse that value and
 * report a bad one through FailValue. Faults end in Fail, which sets failed_; from then on Next
 * returns false and the typed readers return at once. ReadReal and ReadWhole do their parsing and
 * range checks without any of that state.
 */
#include "cli/options.h"

#include "cli/durations.h"
#include "cli/message_text.h"
#include "cli/version.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zeph::cli {
namespace {

// "a, b or c"
template <typename T, typename Show> std::string Alternatives(std::initializer_list<T> items, Show show) {
    std::string text;
    std::size_t i = 0;
    for (const T& item : items) {
        // For the last item i + 1 equals the size, so 0, 4, 5 becomes "0, 4 or 5" and 16, 18
        // becomes "16 or 18".
        if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
        text += show(item);
        ++i;
    }
    return text;
}

std::string Number(double v) {
    char text[32];
    // %g drops trailing zeros, so a bound of 100 is shown as 100 and not 100.000000; it keeps six
    // significant digits.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A decimal number and nothing else: an optional sign, digits with at most
// one point, and an optional exponent. strtod alone would also take
// hexadecimal ("0x10"), "inf" and leading blanks, and stop quietly at a NUL
// inside the text.
bool IsDecimal(const std::string& text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, while "." and "-" have none
    // and fail.
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

// Whole numbers are decimal digits with an optional sign, nothing else.
bool ParseWhole(const std::string& text, long& out) {
    const std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() == sign || text.find_first_not_of("0123456789", sign) != std::string::npos) return false;
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    // Beyond the range of long, strtol returns the nearest limit and sets errno, so
    // 99999999999999999999 is refused here instead of being read as the largest long.
    if (errno != 0) return false;
    out = v;
    return true;
}

} // namespace

Arguments::Arguments(const char* program, int argc, char** argv, std::FILE* report)
    : program_(program), argc_(argc), argv_(argv), report_(report) {}

bool Arguments::Next() {
    if (failed_ || next_ >= argc_) return false;
    current_ = argv_[next_++];
    name_.clear();
    value_.clear();
    return true;
}

bool Arguments::Help() const {
    return current_ == "-h" || current_ == "--help";
}

bool Arguments::Version() const {
    return current_ == "--version";
}

void PrintVersion(const char* program) {
    std::printf("%s %s\n", program, Version);
}

bool Arguments::Switch(const char* name) {
    if (current_ == name) return true;
    const std::size_t length = std::strlen(name);
    // The '=' must follow the name directly, so "--faster" is not taken for "--fast".
    if (current_.compare(0, length, name) == 0 && current_.size() > length && current_[length] == '=') {
        Fail(std::string(name) + " takes no value");
        // True even though it is a fault: the argument has been recognised, and the caller's
        // else-if chain must not go on to Unknown.
        return true;
    }
    return false;
}

bool Arguments::Option(const char* name, const char* what) {
    const std::size_t length = std::strlen(name);
    if (current_ == name) {
        // The next word is taken whatever it starts with, so "--rate -1" gives the value "-1". At
        // the end of argv the value stays empty, as Next left it, and is reported below.
        if (next_ < argc_) value_ = argv_[next_++];
    } else if (current_.compare(0, length, name) == 0 && current_.size() > length &&
               current_[length] == '=') {
        value_ = current_.substr(length + 1);
    } else {
        return false;
    }
    name_ = name;
    // An empty value would quietly mean "none given" to most options.
    if (value_.empty()) Fail(name_ + " needs " + what);
    return true;
}

bool Arguments::Operand() const {
    // An empty argument counts as an operand, so Unknown calls it an unexpected argument and not
    // an unknown option.
    return current_ == "-" || current_.empty() || current_[0] != '-';
}

void Arguments::Unknown() {
    Fail(Operand() ? "unexpected argument '" + Shown(current_) + "'"
                   : "unknown option '" + Shown(current_) + "'");
}

bool ReadReal(const std::string& text, double lo, double hi, double& out, std::string& must) {
    const std::string range = Number(lo) + ".." + Number(hi);
    errno = 0;
    const double v = IsDecimal(text) ? std::strtod(text.c_str(), nullptr) : 0;
    // errno catches numbers of the right form that a double cannot hold, such as 1e999.
    if (!IsDecimal(text) || errno != 0) {
        must = "must be a number " + range;
        return false;
    }
    if (!(v >= lo && v <= hi)) {
        must = "must be " + range;
        return false;
    }
    out = v;
    return true;
}

bool ReadWhole(const std::string& text, long lo, long hi, long& out, std::string& must) {
    const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
    long v = 0;
    if (!ParseWhole(text, v)) {
        must = "must be a whole number " + range;
        return false;
    }
    if (v < lo || v > hi) {
        must = "must be " + range;
        return false;
    }
    out = v;
    return true;
}

bool Arguments::Real(double lo, double hi, double& out) {
    // Option returns true even when the value is missing, so the caller still gets here; leaving
    // now keeps `out` as it was.
    if (failed_) return false;
    std::string must;
    if (ReadReal(value_, lo, hi, out, must)) return true;
    FailValue(must);
    return false;
}

bool Arguments::WholeIn(long lo, long hi, long& out) {
    if (failed_) return false;
    std::string must;
    if (ReadWhole(value_, lo, hi, out, must)) return true;
    FailValue(must);
    return false;
}

bool Arguments::TimeIn(TimeUnit plain, long lo, long hi, long& out) {
    if (failed_) return false;
    std::string must;
    std::int64_t v = 0;
    if (ReadTime(value_, plain, lo, hi, v, must)) {
        out = static_cast<long>(v);
        return true;
    }
    FailValue(must);
    return false;
}

bool Arguments::WholeAmong(std::initializer_list<long> allowed, long& out) {
    if (failed_) return false;
    long v = 0;
    // Text that is no whole number matches nothing and ends in the same message as a wrong number,
    // the list of choices.
    const bool read = ParseWhole(value_, v);
    for (long a : allowed) {
        if (read && v == a) {
            out = v;
            return true;
        }
    }
    FailValue("must be " + Alternatives(allowed, [](long a) { return std::to_string(a); }));
    return false;
}

int Arguments::Word(std::initializer_list<const char*> words) {
    if (failed_) return -1;
    int index = 0;
    for (const char* word : words) {
        if (value_ == word) return index;
        ++index;
    }
    FailValue("must be " + Alternatives(words, [](const char* w) { return std::string(w); }));
    return -1;
}

void Arguments::FailValue(const std::string& must) {
    Fail(name_ + " " + Shown(value_) + ": " + must);
}

void Arguments::Fail(const std::string& message) {
    // Later faults are dropped, so the message kept is the one for the first.
    if (failed_) return;
    failed_ = true;
    message_ = std::string(program_) + ": " + message + "\nTry '" + program_ + " --help'.\n";
    if (report_ != nullptr) std::fputs(message_.c_str(), report_);
}

} // namespace zeph::cli
