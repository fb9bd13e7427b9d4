#include "monitor/trace.h"

#include <cerrno>
#include <cstring>

#include "cli/message_text.h"
#include "monitor/hex_text.h"
#include "monitor/meaning.h"
#include "monitor/wire_marks.h"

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

// Reads milliseconds with up to three decimals from p on, into
// microseconds: the end of them, or nullptr when none start there. The
// caller sees what follows.
const char* ReadTime(const char* p, const char* end, Micros& time) {
    const auto digit = [end](const char* at) { return at != end && *at >= '0' && *at <= '9'; };
    const char* const start = p;
    Micros whole = 0;
    for (; digit(p) && p - start <= 15; ++p)
        whole = whole * 10 + (*p - '0');
    if (p == start || p - start > 15) return nullptr;
    Micros fraction = 0;
    int decimals = 0;
    if (p != end && *p == '.') {
        for (++p; digit(p) && decimals < 3; ++p, ++decimals)
            fraction = fraction * 10 + (*p - '0');
        if (decimals == 0) return nullptr;
    }
    for (; decimals < 3; ++decimals)
        fraction *= 10;
    time = whole * 1000 + fraction;
    return p;
}

bool ParseTime(std::string_view word, Micros& time) {
    return ReadTime(word.data(), word.data() + word.size(), time) == word.data() + word.size();
}

// A word of the trace in a message, escaped as every word from outside is.
std::string Quoted(std::string_view word) {
    return "'" + zeph::cli::Shown(word) + "'";
}

// Any line: everything from '#' on is for people, and what is before it
// must be blank or TIME DIR BYTES.
TraceLineType ParseAnyLine(std::string_view line, Micros& time, Direction& direction, Bytes& bytes,
                           ByteMarks* marks, std::string& error) {
    std::string_view rest = line.substr(0, line.find('#'));
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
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
    const std::size_t before = bytes.size();
    const std::size_t marksBefore = marks != nullptr ? marks->size() : 0;
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
        std::uint8_t b = 0;
        WireMark mark = WireMark::None;
        if (!ParseMarkedByte(word, b, mark)) {
            bytes.resize(before);
            if (marks != nullptr) marks->resize(marksBefore);
            error = "bad hex byte " + Quoted(word);
            return TraceLineType::Bad;
        }
        if (mark != WireMark::None && marks != nullptr)
            marks->push_back(ByteMark{static_cast<std::uint32_t>(bytes.size() - before), mark});
        bytes.push_back(b);
    }
    if (bytes.size() == before) {
        error = "no bytes";
        return TraceLineType::Bad;
    }
    return TraceLineType::Record;
}

// A record line as traces are written, read in one pass with no search for
// the '#' first: TIME DIR BYTES with blanks between, then the end or '#'.
// Whatever else a line holds (a comment, a line end, a bad word) is left to
// ParseAnyLine, which reads it or says what is wrong; a line this takes it
// would read the same.
bool ParseUsualLine(std::string_view line, Micros& time, Direction& direction, Bytes& bytes) {
    const char* p = line.data();
    const char* const end = p + line.size();
    p = ReadTime(p, end, time);
    if (p == nullptr || p == end || !IsSpace(*p)) return false;
    while (p != end && IsSpace(*p))
        ++p;
    if (end - p < 3 || p[1] != 'x' || !IsSpace(p[2])) return false;
    if (p[0] == 'r')
        direction = Direction::Rx;
    else if (p[0] == 't')
        direction = Direction::Tx;
    else
        return false;
    p += 2;
    // The bytes go first to a buffer of the line's own, as many as the rest
    // of it could hold (a blank and two digits each, its meaning counted),
    // and are then added to bytes: room made in bytes would be filled with
    // zeros first, and with the meaning counted that is three times the
    // bytes a line holds. A line that could hold more has its room in bytes.
    constexpr std::size_t Local = 128;
    std::uint8_t local[Local];
    const std::size_t most = static_cast<std::size_t>(end - p) / 3;
    const bool inPlace = most > Local;
    const std::size_t before = bytes.size();
    if (inPlace) bytes.resize(before + most);
    std::uint8_t* const first = inPlace ? bytes.data() + before : local;
    std::uint8_t* out = first;
    // A byte's value from its two digits at q, or below 0 when they are not.
    const auto pair = [](const char* q) {
        return HexDigitValues[static_cast<unsigned char>(q[0])] * 16 |
               HexDigitValues[static_cast<unsigned char>(q[1])];
    };
    for (;;) {
        // The usual case: two digits between spaces, four bytes a step and
        // then one.
        while (end - p >= 13 && p[0] == ' ' && p[3] == ' ' && p[6] == ' ' && p[9] == ' ' && p[12] == ' ') {
            const int four[4] = {pair(p + 1), pair(p + 4), pair(p + 7), pair(p + 10)};
            if ((four[0] | four[1] | four[2] | four[3]) < 0) break;
            for (int value : four)
                *out++ = static_cast<std::uint8_t>(value);
            p += 12;
        }
        while (end - p >= 4 && p[0] == ' ' && p[3] == ' ') {
            const int value = pair(p + 1);
            if (value < 0) break;
            *out++ = static_cast<std::uint8_t>(value);
            p += 3;
        }
        while (p != end && IsSpace(*p))
            ++p;
        if (p == end || *p == '#') break;
        const int value = end - p >= 2 ? pair(p) : -1;
        if (value < 0 || (end - p > 2 && !IsSpace(p[2]))) {
            if (inPlace) bytes.resize(before);
            return false;
        }
        *out++ = static_cast<std::uint8_t>(value);
        p += 2;
    }
    if (inPlace) {
        bytes.resize(before + static_cast<std::size_t>(out - first));
    } else {
        bytes.insert(bytes.end(), first, out);
    }
    return out != first;
}

} // namespace

std::string PastTheLatestTraceTime() {
    return "past the latest a trace holds (" + TraceTime(MaxTraceTime) + " ms)";
}

void AddTraceTime(std::string& s, Micros time) {
    // Written from its last digit, as a trace line's time is written for
    // every record: a formatted print costs more than the rest of the line.
    char text[24];
    char* const end = text + sizeof text;
    char* p = end;
    auto rest = static_cast<std::uint64_t>(time < 0 ? 0 : time);
    for (int i = 0; i < 3; ++i, rest /= 10)
        *--p = static_cast<char>('0' + rest % 10);
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    s.append(p, end);
}

std::string TraceTime(Micros time) {
    std::string s;
    AddTraceTime(s, time);
    return s;
}

std::string TraceHeading(std::string_view origin) {
    return "# ZEPH link trace: TIME DIR BYTES # MEANING\n# TIME: milliseconds from " + std::string(origin) +
           "; DIR: rx towards the display, tx from it\n";
}

void AddTraceLine(std::string& s, const Record& r) {
    AddTraceTime(s, r.time);
    s += ' ';
    s += DirectionName(r.direction);
    s += ' ';
    if (r.marks.empty()) {
        AddHexBytes(s, r.bytes.data(), r.bytes.size());
    } else {
        s += MarkedHex(r);
    }
    s += " # ";
    AddDescription(s, r);
}

std::string TraceLine(const Record& r) {
    std::string s;
    AddTraceLine(s, r);
    return s;
}

TraceLineType ParseTraceLine(std::string_view line, Micros& time, Direction& direction, Bytes& bytes,
                             ByteMarks* marks, std::string& error) {
    return ParseUsualLine(line, time, direction, bytes)
               ? TraceLineType::Record
               : ParseAnyLine(line, time, direction, bytes, marks, error);
}

TraceLineType ParseTraceLine(std::string_view line, Micros& time, Direction& direction, Bytes& bytes,
                             std::string& error) {
    return ParseTraceLine(line, time, direction, bytes, nullptr, error);
}

TraceLineType ParseTraceLine(std::string_view line, TraceEntry& entry, std::string& error) {
    Micros time = 0;
    Direction direction = Direction::Rx;
    Bytes bytes;
    ByteMarks marks;
    const TraceLineType type = ParseTraceLine(line, time, direction, bytes, &marks, error);
    if (type == TraceLineType::Record)
        entry = TraceEntry{time, direction, std::move(bytes), std::move(marks)};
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

void TraceWriter::Adopt(std::FILE* file, std::string_view origin, const std::string& name) {
    std::string ignored;
    Close(ignored);
    file_ = file;
    owned_ = true;
    path_ = name;
    Start(origin);
}

void TraceWriter::Start(std::string_view origin) {
    failed_ = false;
    failure_ = 0;
    if (std::fputs(TraceHeading(origin).c_str(), file_) < 0) Fail();
}

void TraceWriter::Fail() {
    if (!failed_) failure_ = errno;
    failed_ = true;
}

std::string TraceWriter::FailedText() const {
    return "the trace " + path_ + " was not written whole" +
           (failure_ != 0 ? std::string(": ") + std::strerror(failure_) : std::string());
}

void TraceWriter::Write(const Record& r) {
    if (file_ == nullptr) return;
    line_.clear();
    AddTraceLine(line_, r);
    line_ += '\n';
    if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) Fail();
}

void TraceWriter::Comment(std::string_view text) {
    if (file_ == nullptr) return;
    if (std::fprintf(file_, "# %.*s\n", static_cast<int>(text.size()), text.data()) < 0) Fail();
}

void TraceWriter::Flush() {
    if (file_ != nullptr && std::fflush(file_) != 0) Fail();
}

bool TraceWriter::Close(std::string& error) {
    if (file_ == nullptr) return true;
    if (std::fflush(file_) != 0) Fail();
    if (owned_ && std::fclose(file_) != 0) Fail();
    file_ = nullptr;
    if (failed_) error = FailedText();
    return !failed_;
}

} // namespace monitor
