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

std::string_view NextWord(std::string_view& rest) {
    std::size_t i = 0;
    while (i < rest.size() && IsSpace(rest[i]))
        ++i;
    std::size_t j = i;
    while (j < rest.size() && !IsSpace(rest[j]))
        ++j;
    const std::string_view word = rest.substr(i, j - i);
    rest.remove_prefix(j);
    return word;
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

TraceLineType ParseTraceLine(std::string_view line, TraceEntry& entry, std::string& error) {
    // Everything from '#' on is for people.
    std::string_view rest = line.substr(0, line.find('#'));
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    const std::string_view timeWord = NextWord(rest);
    if (timeWord.empty()) return TraceLineType::Skip;
    TraceEntry e;
    if (!ParseTime(timeWord, e.time)) {
        error = "bad time " + Quoted(timeWord);
        return TraceLineType::Bad;
    }
    const std::string_view direction = NextWord(rest);
    if (direction == "rx") {
        e.direction = Direction::Rx;
    } else if (direction == "tx") {
        e.direction = Direction::Tx;
    } else {
        error = direction.empty() ? "no direction (rx or tx)"
                                  : "unknown direction " + Quoted(direction) + " (rx or tx)";
        return TraceLineType::Bad;
    }
    // The bytes of a frame fit here, so that each record's bytes are
    // allocated once, at their size, instead of grown a byte at a time.
    std::uint8_t firstBytes[64];
    std::size_t count = 0;
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
        std::uint8_t b = 0;
        if (!ParseHexByte(word, b)) {
            error = "bad hex byte " + Quoted(word);
            return TraceLineType::Bad;
        }
        if (count < sizeof firstBytes) {
            firstBytes[count] = b;
        } else {
            if (count == sizeof firstBytes) e.bytes.assign(firstBytes, firstBytes + count);
            e.bytes.push_back(b);
        }
        ++count;
    }
    if (count <= sizeof firstBytes) e.bytes.assign(firstBytes, firstBytes + count);
    if (e.bytes.empty()) {
        error = "no bytes";
        return TraceLineType::Bad;
    }
    entry = std::move(e);
    return TraceLineType::Record;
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
