/*
 * Cuts a script line into words and turns those words into numbers, bytes, times, comparisons and
 * file names. Split runs first, and the other readers take its tokens or a single word from them.
 * A bad word leaves as a thrown LineError, except in ParseDecimal, which returns false so that its
 * callers can word their own message. Nothing is kept between calls.
 */
#include "bench/script_words.h"

#include "cli/durations.h"
#include "cli/message_text.h"
#include "monitor/hex_text.h"

namespace zeph::bench::script_words {

namespace {

// Compares with fixed characters, so the locale has no say and a negative char, as in UTF-8 text,
// does no harm.
bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The size test keeps a lone quote from serving as both the opening and the closing one.
bool InQuotes(const std::string& word) {
    return word.size() >= 2 && word.front() == '"' && word.back() == '"';
}

} // namespace

Tokens Split(const std::string& line) {
    Tokens tokens;
    for (std::size_t at = 0;;) {
        while (at < line.size() && Blank(line[at]))
            ++at;
        if (at == line.size()) return tokens;
        std::size_t end = at;
        // A word in double quotes runs to the quote that ends a word, blanks
        // and all; a quote that none ends starts a word like any character.
        if (line[at] == '"') {
            // A quote inside the word is passed over unless a blank or the line's end follows:
            // "a"b c" is one word, because the second quote is followed by b.
            for (std::size_t q = line.find('"', at + 1); q != std::string::npos; q = line.find('"', q + 1)) {
                if (q + 1 == line.size() || Blank(line[q + 1])) {
                    end = q + 1;
                    break;
                }
            }
        }
        // Still equal when no closing quote was found, so the word ends at the next blank: "a b
        // without a second quote gives "a and b.
        if (end == at) {
            while (end < line.size() && !Blank(line[end]))
                ++end;
        }
        tokens.push_back(line.substr(at, end - at));
        at = end;
    }
}

std::string Quoted(const std::string& s) {
    return "'" + cli::Shown(s) + "'";
}

bool ParseDecimal(const std::string& s, std::int64_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // A sign alone leaves no digits and fails. Eighteen digits stay below 10^18, which fits in 64
    // bits, so the loop needs no overflow test; leading zeros count towards the limit.
    if (i == s.size() || s.size() - i > 18) return false;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

std::int64_t Number(const std::string& s, std::int64_t min, std::int64_t max, const char* what) {
    std::int64_t v = 0;
    if (!ParseDecimal(s, v)) throw LineError{"bad number " + Quoted(s)};
    if (v < min || v > max) {
        throw LineError{std::string(what) + " " + cli::Shown(s) + " is outside " + std::to_string(min) +
                        ".." + std::to_string(max)};
    }
    return v;
}

u8 Byte(const std::string& s) {
    u8 b = 0;
    if (!monitor::ParseHexByte(s, b)) throw LineError{Quoted(s) + " is not a byte (two hexadecimal digits)"};
    return b;
}

std::vector<u8> Bytes(const Tokens& t, std::size_t from) {
    std::vector<u8> bytes;
    for (std::size_t i = from; i < t.size(); ++i)
        bytes.push_back(Byte(t[i]));
    return bytes;
}

std::string Join(const Tokens& t, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < t.size(); ++i) {
        if (i > from) text += ' ';
        text += t[i];
    }
    return text;
}

std::string PathWords(const Tokens& t, std::size_t from, std::size_t end) {
    // Split has already dropped the blanks between words, so a name with two blanks in a row
    // survives only in quotes.
    if (end == from + 1 && InQuotes(t[from])) return t[from].substr(1, t[from].size() - 2);
    return Join(Tokens(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(end)), 0);
}

void Arguments(const Tokens& t, std::size_t min, std::size_t max) {
    // t must hold at least the command word, or the subtraction wraps around. As t[0] is the
    // command, t[max + 1] is the first argument too many.
    const std::size_t n = t.size() - 1;
    if (n < min) throw LineError{Quoted(t[0]) + " needs more arguments"};
    if (n > max) {
        throw LineError{max == 0 ? Quoted(t[0]) + " takes no arguments"
                                 : "unexpected argument " + Quoted(t[max + 1])};
    }
}

std::int64_t Milliseconds(const std::string& s, std::int64_t least) {
    std::int64_t us = 0;
    if (!cli::ReadMicros(s, cli::TimeUnit::Milliseconds, us))
        throw LineError{"bad time " + Quoted(s) + " (" + cli::TimeForms(cli::TimeUnit::Milliseconds) + ")"};
    // 1.5s is 1500000 microseconds and gives 1500, while 1.5ms is 1500 microseconds and is refused
    // instead of rounded.
    if (us % 1000 != 0) throw LineError{"time " + Quoted(s) + " is not whole milliseconds"};
    const std::int64_t ms = us / 1000;
    if (ms < least || ms > MaxCount)
        throw LineError{"time " + std::to_string(ms) + " is outside " + std::to_string(least) + ".." +
                        std::to_string(MaxCount) + " ms"};
    return ms;
}

std::int64_t Passes(const std::string& s, const char* what) {
    std::int64_t v = 0;
    // This first parse only picks the message for a word that is no number; Number parses it again
    // and checks the range, so 0 is reported as outside 1..MaxCount.
    if (!ParseDecimal(s, v))
        throw LineError{"bad " + std::string(what) + " " + Quoted(s) +
                        " (a number of passes, or a time with its unit: 200ms, 1.5s, 5m)"};
    return Number(s, 1, MaxCount, what);
}

Compare Comparison(const std::string& word) {
    static const struct {
        const char* word;
        Compare compare;
    } compares[] = {{"=", Compare::Equal},          {"==", Compare::Equal},  {"!=", Compare::NotEqual},
                    {"<", Compare::Less},           {">", Compare::Greater}, {"<=", Compare::LessOrEqual},
                    {">=", Compare::GreaterOrEqual}};
    for (const auto& k : compares)
        if (word == k.word) return k.compare;
    throw LineError{"unknown comparison " + Quoted(word) + " (=, !=, <, >, <= or >=)"};
}

std::int64_t TraceTimeUs(const std::string& s) {
    std::int64_t micros = 0;
    if (cli::HasTimeUnit(s)) {
        if (!cli::ReadMicros(s, cli::TimeUnit::Milliseconds, micros))
            throw LineError{"bad time " + Quoted(s) + " (" + cli::TimeForms(cli::TimeUnit::Milliseconds) +
                            ")"};
        return micros;
    }
    const std::size_t dot = s.find('.');
    const std::size_t decimals = dot == std::string::npos ? 0 : s.size() - dot - 1;
    const std::size_t whole = dot == std::string::npos ? s.size() : dot;
    // Refuses "5." and ".5". At most 12 digits before the point and 3 after keep the result below
    // 10^15, well within 64 bits.
    bool ok = whole > 0 && whole <= 12 && decimals <= 3 && (dot == std::string::npos || decimals > 0);
    std::int64_t us = 0;
    for (std::size_t i = 0; ok && i < s.size(); ++i) {
        // Without a point dot is npos, which i never reaches. A second point fails the digit test
        // below, as a sign does.
        if (i == dot) continue;
        ok = s[i] >= '0' && s[i] <= '9';
        us = us * 10 + (s[i] - '0');
    }
    if (!ok) throw LineError{"bad time " + Quoted(s) + " (milliseconds, up to three decimals)"};
    // Scales the digits read to microseconds: "12.5" gave 125 with one decimal, so two rounds make
    // it 12500.
    for (std::size_t i = decimals; i < 3; ++i)
        us *= 10;
    return us;
}

} // namespace zeph::bench::script_words
