#include "monitor/trace.h"

#include <cerrno>
#include <cstring>

#include "cli/message_text.h"
#include "monitor/meaning.h"

namespace monitor {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// The next word of rest, which is left holding what follows it; empty at
// the end.
std::string_view NextWord(std::string_view& rest) {
    const char* p = rest.data();
    const char* const end = p + rest.size();
    while (p != end && IsSpace(*p))
        ++p;
    const char* const start = p;
    while (p != end && !IsSpace(*p))
        ++p;
    rest = std::string_view(p, static_cast<std::size_t>(end - p));
    return std::string_view(start, static_cast<std::size_t>(p - start));
}

// Milliseconds with up to three decimals, into microseconds.
bool ParseTime(std::string_view word, Micros& time) {
    const std::size_t dot = word.find('.');
    const std::string_view whole = word.substr(0, dot);
    const std::string_view decimals =
        dot == std::string_view::npos ? std::string_view{} : word.substr(dot + 1);
    if (whole.empty() || whole.size() > 15 || decimals.size() > 3) return false;
    if (dot != std::string_view::npos && decimals.empty()) return false;
    Micros t = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return false;
        t = t * 10 + (c - '0');
    }
    Micros fraction = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = i < decimals.size() ? decimals[i] : '0';
        if (c < '0' || c > '9') return false;
        fraction = fraction * 10 + (c - '0');
    }
    time = t * 1000 + fraction;
    return true;
}

// A word of the trace in a message, escaped as every word from outside is.
std::string Quoted(std::string_view word) {
    return "'" + zeph::cli::Shown(word) + "'";
}

} // namespace

std::string TraceTime(Micros time) {
    if (time < 0) time = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(time / 1000),
                  static_cast<long long>(time % 1000));
    return text;
}

std::string TraceHeading(std::string_view origin) {
    return "# ZEPH link trace: TIME DIR BYTES # MEANING\n# TIME: milliseconds from " + std::string(origin) +
           "; DIR: rx towards the display, tx from it\n";
}

std::string TraceLine(const Record& r) {
    std::string s = TraceTime(r.time);
    s += ' ';
    s += DirectionName(r.direction);
    s += ' ';
    s += HexBytes(r.bytes);
    s += " # ";
    s += Describe(r);
    return s;
}

TraceLineType ParseTraceLine(std::string_view line, Micros& time, Direction& direction, Bytes& bytes,
                             std::string& error) {
    // Everything from '#' on is for people.
    if (const void* hash = std::memchr(line.data(), '#', line.size()))
        line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(hash) - line.data()));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    std::string_view rest = line;
    const std::string_view timeWord = NextWord(rest);
    if (timeWord.empty()) return TraceLineType::Skip;
    if (!ParseTime(timeWord, time)) {
        error = "bad time " + Quoted(timeWord);
        return TraceLineType::Bad;
    }
    const std::string_view directionWord = NextWord(rest);
    if (directionWord == "rx") {
        direction = Direction::Rx;
    } else if (directionWord == "tx") {
        direction = Direction::Tx;
    } else {
        error = directionWord.empty() ? "no direction (rx or tx)"
                                      : "unknown direction " + Quoted(directionWord) + " (rx or tx)";
        return TraceLineType::Bad;
    }
    // Room for as many bytes as the rest can hold, two digits and a blank
    // each, given back to what was read.
    const std::size_t before = bytes.size();
    bytes.resize(before + (rest.size() + 1) / 3);
    std::uint8_t* const first = bytes.data() + before;
    std::uint8_t* out = first;
    const char* p = rest.data();
    const char* const end = p + rest.size();
    for (;;) {
        // The usual case, a blank and two digits with a blank or the end
        // after them, in one step.
        while (end - p >= 3 && IsSpace(p[0]) && (end - p == 3 || IsSpace(p[3]))) {
            const int high = HexDigitValues[static_cast<unsigned char>(p[1])];
            const int low = HexDigitValues[static_cast<unsigned char>(p[2])];
            if ((high | low) < 0) break;
            *out++ = static_cast<std::uint8_t>(high * 16 + low);
            p += 3;
        }
        std::string_view words(p, static_cast<std::size_t>(end - p));
        const std::string_view word = NextWord(words);
        if (word.empty()) break;
        std::uint8_t b = 0;
        if (!ParseHexByte(word, b)) {
            bytes.resize(before);
            error = "bad hex byte " + Quoted(word);
            return TraceLineType::Bad;
        }
        *out++ = b;
        p = words.data();
    }
    bytes.resize(before + static_cast<std::size_t>(out - first));
    if (out == first) {
        error = "no bytes";
        return TraceLineType::Bad;
    }
    return TraceLineType::Record;
}

TraceLineType ParseTraceLine(std::string_view line, TraceEntry& entry, std::string& error) {
    Micros time = 0;
    Direction direction = Direction::Rx;
    Bytes bytes;
    const TraceLineType type = ParseTraceLine(line, time, direction, bytes, error);
    if (type == TraceLineType::Record) entry = TraceEntry{time, direction, std::move(bytes)};
    return type;
}

TraceWriter::~TraceWriter() {
    std::string ignored;
    Close(ignored);
}

bool TraceWriter::Open(const std::string& path, std::string_view origin, std::string& error) {
    std::string ignored;
    Close(ignored);
    if (path == "-") {
        file_ = stdout;
        owned_ = false;
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    } else {
        file_ = std::fopen(path.c_str(), "w");
        if (file_ == nullptr) {
            error = "cannot write the trace " + path + ": " + std::strerror(errno);
            return false;
        }
        owned_ = true;
    }
    path_ = path == "-" ? "on standard output" : path;
    Start(origin);
    return true;
}

void TraceWriter::Adopt(std::FILE* file, std::string_view origin) {
    std::string ignored;
    Close(ignored);
    file_ = file;
    owned_ = true;
    path_ = "on standard output";
    Start(origin);
}

void TraceWriter::Start(std::string_view origin) {
    failed_ = false;
    if (std::fputs(TraceHeading(origin).c_str(), file_) < 0) failed_ = true;
}

void TraceWriter::Write(const Record& r) {
    if (file_ == nullptr) return;
    const std::string line = TraceLine(r);
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF)
        failed_ = true;
}

void TraceWriter::Comment(std::string_view text) {
    if (file_ == nullptr) return;
    if (std::fprintf(file_, "# %.*s\n", static_cast<int>(text.size()), text.data()) < 0) failed_ = true;
}

void TraceWriter::Flush() {
    if (file_ != nullptr && std::fflush(file_) != 0) failed_ = true;
}

bool TraceWriter::Close(std::string& error) {
    if (file_ == nullptr) return true;
    bool ok = std::fflush(file_) == 0 && !failed_;
    if (owned_ && std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (!ok) error = "the trace " + path_ + " was not written whole";
    return ok;
}

} // namespace monitor
