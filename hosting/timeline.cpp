/*
 * Keeps what happens in a run as raw bytes and small index structs, and makes JSON of them only
 * when the text is asked for. Each event's time has shift_ added, and the state is sampled on
 * presented pictures, on new actions and at the end. Pictures and state values are stored as
 * differences from the last copy seen, so last_ and kept_ may change only together with the lists.
 * TextParts cuts the JSON into pieces that make sense only joined in order, and WriteTimeline
 * sends the same pieces to the data file and the page. Call Ended first, since it settles the last
 * action's picture, the result and the end time.
 */
#include "hosting/timeline.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>
#include <unistd.h>

#include "cli/whole_file.h"
#include "hosting/base64.h"
#include "hosting/png_writer.h"
#include "hosting/state_text.h"
#include "monitor/meaning.h"

namespace zeph::hosting {
namespace {

// Stands for no picture or no action in an index field; Index writes it as null.
constexpr std::size_t None = static_cast<std::size_t>(-1);

// Changed bytes closer than this to the run before join it: a run's offset
// and quotes cost about as much.
constexpr std::size_t JoinGap = 6;

// The variables the page plots, as the unit holds them.
constexpr const char* Plotted[] = {"Pitch", "Bank", "Slip", "TurnRate", "Heading"};

// Appends text quoted and escaped. Text with nothing to escape is copied in one go; otherwise it
// goes character by character. Bytes from 0x80 up pass through as they are, so UTF-8 text stays
// UTF-8.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    const auto plain = [](char c) { return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20; };
    if (std::all_of(text.begin(), text.end(), plain)) {
        out += text;
        out += '"';
        return;
    }
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

std::string JsonString(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

// "82E5..": two upper-case hex digits a byte, nothing between them.
void AppendHex(std::string& out, const monitor::Bytes& bytes) {
    static const char Digits[] = "0123456789ABCDEF";
    const std::size_t at = out.size();
    // The room is made once and then filled in place through a pointer; 0xE5 becomes E then 5.
    out.resize(at + 2 * bytes.size());
    char* to = out.data() + at;
    for (const std::uint8_t b : bytes) {
        *to++ = Digits[b >> 4];
        *to++ = Digits[b & 15];
    }
}

std::string Index(std::size_t i) {
    return i == None ? "null" : std::to_string(i);
}

// Whether a value is as it was kept: most are one byte or four, compared in place.
bool Same(const u8* kept, const void* now, std::size_t size) {
    if (size == 1) return *kept == *static_cast<const u8*>(now);
    if (size == 4) {
        // Copied out rather than read through a u32 pointer, because the kept values lie end to
        // end and one may start at any offset.
        u32 a;
        u32 b;
        std::memcpy(&a, kept, 4);
        std::memcpy(&b, now, 4);
        return a == b;
    }
    return std::memcmp(kept, now, size) == 0;
}

// The bytes of one element; times the variable's count this is how much is watched and kept.
std::size_t ElementSize(const StateVariable& v) {
    switch (v.kind) {
    case StateKind::U8: return 1;
    case StateKind::I32: return sizeof(i32);
    case StateKind::Page: return sizeof(PageRoutine);
    }
    return 0;
}

const char* LaneName(InputLane lane) {
    switch (lane) {
    case InputLane::None: return "";
    case InputLane::Power: return "power";
    case InputLane::Key: return "key";
    case InputLane::Knob: return "knob";
    case InputLane::Slider: return "slider";
    }
    return "";
}

// The mask leaves 24 bits, so there are always six digits: # and six digits and the terminator
// fill the 8 bytes exactly.
std::string Colour(u32 rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// The longest 64-bit number takes 20 characters with its sign. to_chars writes no terminator, so
// the text ends at the pointer it returns.
void AppendNumber(std::string& out, std::int64_t n) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, n).ptr);
}

// Where picture and last first differ at or after at; size when nowhere.
// Eight bytes are compared at a time, most of a screen being as it was.
std::size_t NextDifference(const u8* last, const u8* picture, std::size_t at, std::size_t size) {
    for (; at + 8 <= size; at += 8) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, last + at, 8);
        std::memcpy(&b, picture + at, 8);
        if (a != b) break;
    }
    // What is left is either a block known to hold a difference or a tail shorter than 8 bytes;
    // going byte by byte finds the exact place.
    while (at < size && last[at] == picture[at])
        ++at;
    return at;
}

} // namespace

// Lays the listed variables end to end in kept_: sizes 1, 4 and 8 would lie at 0, 1 and 5.
// variables_ and watched_ are filled in step, so one index, the one a Change stores, serves both.
TimelineRecorder::TimelineRecorder(std::string script, std::string origin)
    : script_(std::move(script)), origin_(std::move(origin)), currentPage_(FindStateVariable("CurrentPage")) {
    for (const StateVariable& v : AllStateVariables) {
        if (!v.listed) continue;
        variables_.push_back(&v);
        const auto size = static_cast<u32>(ElementSize(v) * v.count);
        const Watched w{v.address, size, static_cast<u32>(kept_.size())};
        watched_.push_back(w);
        (size == 1 ? ones_ : size == 4 ? fours_ : size == 8 ? eights_ : longer_).push_back(w);
        kept_.resize(kept_.size() + size);
    }
}

// Means something only once a first sample has filled kept_. The small sizes are gathered into one
// test, and the longer variables are compared only when that test finds nothing.
bool TimelineRecorder::AnyChanged() const {
    // Every difference ORed together, without a branch a variable.
    const u8* kept = kept_.data();
    u32 small = 0;
    for (const Watched& w : ones_)
        small |= static_cast<u32>(kept[w.at] ^ *static_cast<const u8*>(w.address));
    for (const Watched& w : fours_) {
        u32 a;
        u32 b;
        std::memcpy(&a, kept + w.at, 4);
        std::memcpy(&b, w.address, 4);
        small |= a ^ b;
    }
    // Widening keeps any bit already set, so the one test below covers all three lists.
    std::uint64_t wide = small;
    for (const Watched& w : eights_) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, kept + w.at, 8);
        std::memcpy(&b, w.address, 8);
        wide |= a ^ b;
    }
    if (wide != 0) return true;
    for (const Watched& w : longer_)
        if (std::memcmp(kept + w.at, w.address, w.size) != 0) return true;
    return false;
}

// Only pictures that differ from the one before are kept, so the newest kept is what the screen
// shows, however many equal frames came after it.
std::size_t TimelineRecorder::Shown() const {
    return pictures_.empty() ? None : pictures_.size() - 1;
}

// The order matters: the picture is kept first, so that Shown already names it when the waiting
// actions take it; the page and the state are then read under the same time. presented_ counts
// unchanged frames too, which lets an action know that a frame came even if the screen stayed the
// same.
void TimelineRecorder::Presented(monitor::Micros time, const u8* picture) {
    time += shift_;
    ++presented_;
    // The first picture is kept even when it is all zeros and gives no runs, so that from then on
    // there is an index to point at.
    if (pictures_.empty() || std::memcmp(last_, picture, FrameBufferSize) != 0) {
        // The first picture against one of nothing but clear pixels (bytes
        // 0), each later one against the one before: its runs of changed
        // bytes, a run taking in the unchanged bytes up to JoinGap after it.
        pictures_.push_back(Picture{time, static_cast<u32>(runs_.size())});
        // With bytes 10, 14 and 30 changed, the scan starts at 10, passes three quiet bytes,
        // restarts its count at 14 and stops after six more with end at 21. Trimming brings end
        // back to 15, giving a run at 10 of size 5; the next run starts at 30. Five quiet bytes
        // between changes are thus joined, six split the run.
        for (std::size_t at = NextDifference(last_, picture, 0, FrameBufferSize); at < FrameBufferSize;) {
            std::size_t end = at + 1;
            for (std::size_t quiet = 0; end < FrameBufferSize && quiet < JoinGap; ++end)
                quiet = last_[end] == picture[end] ? quiet + 1 : 0;
            // Drops the unchanged bytes the scan took in at the end. The byte at the start is
            // known to differ, so a run never shrinks below one byte.
            while (end > at + 1 && last_[end - 1] == picture[end - 1])
                --end;
            // Offset and size are held in 16 bits, so the frame buffer must not be longer than
            // 65,535 bytes.
            runs_.push_back(Run{static_cast<u16>(at), static_cast<u16>(end - at),
                                pictureBytes_.Put(picture + at, end - at)});
            at = NextDifference(last_, picture, end, FrameBufferSize);
        }
        // Only after every run is cut, as the runs are found by comparing with the old picture.
        std::memcpy(last_, picture, FrameBufferSize);
    }
    // Actions that ended before any frame came take this one, whether or not it changed the
    // screen.
    for (const std::size_t a : awaitingPicture_)
        actions_[a].after = Shown();
    awaitingPicture_.clear();
    const PageRoutine page = *static_cast<const PageRoutine*>(currentPage_->address);
    if (pages_.empty() || page != pages_.back().page) pages_.push_back(PageMark{time, page});
    SampleState(time);
}

// If the clock goes from 5000 to 2000, shift_ grows by 3000 and an event at 2100 is kept as 5100.
// Later moves add up, because from and to are both in the host's own time.
void TimelineRecorder::ClockMoved(monitor::Micros from, monitor::Micros to) {
    shift_ += from - to;
}

// Setting the colour the lamp already has adds no mark.
void TimelineRecorder::LampSet(monitor::Micros time, Lamp colour) {
    time += shift_;
    if (lamp_.empty() || lamp_.back().colour != colour) lamp_.push_back(LampMark{time, colour});
}

// Takes a time that is already shifted; the callers add shift_ themselves. The first sample
// records every listed variable, giving a reader the starting values, and later ones only those
// that differ.
void TimelineRecorder::SampleState(monitor::Micros time) {
    if (sampled_ && !AnyChanged()) return;
    for (std::size_t i = 0; i < watched_.size(); ++i) {
        const Watched& w = watched_[i];
        u8* kept = kept_.data() + w.at;
        // Before the first sample kept_ holds zeros nobody has read, so comparing with it would
        // leave out every variable that starts at zero.
        if (sampled_ && Same(kept, w.address, w.size)) continue;
        std::memcpy(kept, w.address, w.size);
        changes_.push_back(Change{time, static_cast<u32>(i), changeBytes_.Put(kept, w.size)});
    }
    sampled_ = true;
}

// Looks at the newest action, so it must run before the next is added. An action begun at a count
// of 12 waits for a picture while the count is still 12, and takes the shown one once it is 13 or
// more.
void TimelineRecorder::EndLastAction() {
    if (actions_.empty()) return;
    Action& last = actions_.back();
    if (last.presented < presented_)
        last.after = Shown();
    else
        awaitingPicture_.push_back(actions_.size() - 1);
}

// The action before is ended and the state sampled before this one is added, so changes made since
// the last sample are recorded ahead of it. Its after picture stays None until it ends.
void TimelineRecorder::ActionBegan(monitor::Micros time, int line, std::string_view text, InputLane lane) {
    time += shift_;
    EndLastAction();
    SampleState(time);
    actions_.push_back(Action{time, line, actionText_.Put(text.data(), text.size()),
                              static_cast<u32>(text.size()), lane, Shown(), None, presented_});
}

void TimelineRecorder::Failed(monitor::Micros time, int line, std::string_view message,
                              std::string_view detail, bool error) {
    time += shift_;
    std::size_t action = None;
    // Searched from the newest back, so a line that ran several times is tied to its latest run.
    // Without a match the failure keeps None.
    for (std::size_t i = actions_.size(); i-- > 0;)
        if (actions_[i].line == line) {
            action = i;
            break;
        }
    failures_.push_back(Failure{time, line, std::string(message), std::string(detail), error, action});
}

// The record's bytes and marks are copied, so nothing here refers to it after the call.
void TimelineRecorder::Take(const monitor::Record& r) {
    frames_.push_back(Frame{r.time + shift_, frameBytes_.Put(r.bytes.data(), r.bytes.size()),
                            static_cast<u32>(r.bytes.size()), static_cast<u32>(frameMarks_.size()),
                            static_cast<u32>(r.marks.size()), r.direction, r.verdict, r.kind, r.from, r.to,
                            r.command});
    // Added after the frame, which took the list's size before this as the place where its own
    // marks start.
    frameMarks_.insert(frameMarks_.end(), r.marks.begin(), r.marks.end());
}

// The last action may join the waiting ones here, so it is ended before they are settled. No
// further frame is counted on: all of them take the picture shown now, or None if there never was
// one.
void TimelineRecorder::Ended(monitor::Micros time, std::string_view result) {
    time += shift_;
    EndLastAction();
    for (const std::size_t a : awaitingPicture_)
        actions_[a].after = Shown();
    awaitingPicture_.clear();
    SampleState(time);
    end_ = time;
    result_ = result;
}

// Each picture becomes [time,[[offset,"base64"],...]]. A reader rebuilds the screen by laying the
// runs of each picture in turn over a buffer of zeros, so no picture can be left out.
void TimelineRecorder::AppendPictures(std::string& out) const {
    out.reserve(out.size() + pictures_.size() * 16 + runs_.size() * 12 + pictureBytes_.Size() * 4 / 3);
    for (std::size_t p = 0; p < pictures_.size(); ++p) {
        out += p > 0 ? ",\n[" : "\n[";
        AppendNumber(out, pictures_[p].time);
        out += ",[";
        // A picture stores only its first run; the last picture's runs go on to the end of the
        // list.
        const std::size_t end = p + 1 < pictures_.size() ? pictures_[p + 1].firstRun : runs_.size();
        for (std::size_t i = pictures_[p].firstRun; i < end; ++i) {
            const Run& run = runs_[i];
            out += i > pictures_[p].firstRun ? ",[" : "[";
            AppendNumber(out, run.offset);
            out += ",\"";
            AppendBase64(out,
                         std::string_view(reinterpret_cast<const char*>(pictureBytes_.At(run.at)), run.size));
            out += "\"]";
        }
        out += "]]";
    }
}

// Each record becomes [time,direction,verdict,hex,kind,meaning,route]. The record is put together
// again from the flat lists because the naming functions take a whole one.
void TimelineRecorder::AppendFrames(std::string& out) const {
    out.reserve(out.size() + frames_.size() * 160 + frameBytes_.Size() * 2);
    monitor::Record r; // one record for all, its lists' room kept
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        r.time = f.time;
        r.direction = f.direction;
        r.verdict = f.verdict;
        r.kind = f.kind;
        r.from = f.from;
        r.to = f.to;
        r.command = f.command;
        r.bytes.assign(frameBytes_.At(f.at), frameBytes_.At(f.at) + f.size);
        r.marks.assign(frameMarks_.begin() + f.marksAt, frameMarks_.begin() + f.marksAt + f.marks);
        out += i > 0 ? ",\n[" : "\n[";
        AppendNumber(out, r.time);
        out += ",\"";
        out += monitor::DirectionName(r.direction);
        out += "\",";
        AppendJsonString(out, monitor::VerdictName(r.verdict));
        out += ",\"";
        AppendHex(out, r.bytes);
        out += "\",";
        AppendJsonString(out, monitor::KindName(r));
        out += ',';
        AppendJsonString(out, monitor::Meaning(r));
        out += ',';
        AppendJsonString(out, monitor::Route(r));
        out += ']';
    }
}

// Each change becomes [time,variable,value], where variable is the place in the names list written
// before it.
void TimelineRecorder::AppendChanges(std::string& out) const {
    out.reserve(out.size() + changes_.size() * 24 + changeBytes_.Size() * 3);
    // A value is read from a copy of its bytes, aligned as the variable is.
    std::vector<std::uint64_t> value;
    for (std::size_t i = 0; i < changes_.size(); ++i) {
        const Change& c = changes_[i];
        // A copy of the table's entry, so that its address can be turned to the kept bytes.
        // ValueText then gives the value as it was at that time, not as the unit holds it now.
        StateVariable v = *variables_[c.variable];
        const u32 size = watched_[c.variable].size;
        // Whole 8-byte words with room for any rest: 1 byte takes one word, 20 bytes take three. A
        // size of 8 gets a word more than it needs.
        value.resize(size / sizeof(std::uint64_t) + 1);
        std::memcpy(value.data(), changeBytes_.At(c.at), size);
        v.address = value.data();
        out += i == 0 ? "[" : i % 8 == 0 ? ",\n[" : ",[";
        AppendNumber(out, c.time);
        out += ',';
        AppendNumber(out, c.variable);
        out += ',';
        AppendJsonString(out, ValueText(v));
        out += ']';
    }
}

// before and after are places in the pictures list, or null where there was no picture or the
// action has not ended.
void TimelineRecorder::AppendActions(std::string& out) const {
    out.reserve(out.size() + actions_.size() * 80 + actionText_.Size());
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const Action& a = actions_[i];
        out += i > 0 ? ",\n{\"time\":" : "\n{\"time\":";
        AppendNumber(out, a.time);
        out += ",\"line\":";
        AppendNumber(out, a.line);
        out += ",\"text\":";
        AppendJsonString(
            out, std::string_view(reinterpret_cast<const char*>(actionText_.At(a.textAt)), a.textSize));
        out += ",\"lane\":\"";
        out += LaneName(a.lane);
        out += "\",\"before\":" + Index(a.before) + ",\"after\":" + Index(a.after) + "}";
    }
}

// The parts do not stand alone: each list's opening bracket is written by the part before it and
// its closing bracket by the part after, save for the last. They read this recorder when they run,
// some on other threads, so it must outlive them and take no events until they are done.
std::vector<std::shared_future<std::string>> TimelineRecorder::TextParts() const {
    std::vector<std::shared_future<std::string>> parts;
    // A long list is made on a thread of its own, from now on, while the
    // parts before it are written; a short one when it is asked for.
    const auto part = [&parts](std::size_t elements, auto make) {
        // A deferred part runs in the thread that first asks for it, which saves starting a thread
        // for little text.
        constexpr std::size_t LongList = 2000;
        parts.push_back(
            std::async(elements >= LongList ? std::launch::async : std::launch::deferred, make).share());
    };
    // Fixed facts and the run's result, which reads "running" until Ended is called. It ends by
    // opening the pictures list.
    part(0, [this] {
        std::string out = "{\"format\":\"zeph-timeline\",\"version\":" + std::to_string(TimelineVersion) +
                          ",\n\"script\":" + JsonString(script_) + ",\"origin\":" + JsonString(origin_) +
                          ",\"result\":" + JsonString(result_) + ",\"end\":" + std::to_string(end_) +
                          ",\n\"lcd\":{\"width\":" + std::to_string(LcdWidth) +
                          ",\"height\":" + std::to_string(LcdHeight) + ",\"dark\":\"" + Colour(LcdDarkRgb) +
                          "\",\"clear\":\"" + Colour(LcdClearRgb) + "\"},\n\"plots\":[";
        for (std::size_t i = 0; i < std::size(Plotted); ++i)
            out += (i > 0 ? ",\"" : "\"") + std::string(Plotted[i]) + "\"";
        return out + "],\n\"pictures\":[";
    });
    part(pictures_.size(), [this] {
        std::string out;
        AppendPictures(out);
        return out;
    });
    part(actions_.size(), [this] {
        std::string out = "],\n\"actions\":[";
        AppendActions(out);
        return out;
    });
    part(0, [this] {
        std::string out = "],\n\"failures\":[";
        for (std::size_t i = 0; i < failures_.size(); ++i) {
            const Failure& f = failures_[i];
            out += (i > 0 ? ",\n{\"time\":" : "\n{\"time\":") + std::to_string(f.time) +
                   ",\"line\":" + std::to_string(f.line) + ",\"message\":" + JsonString(f.message) +
                   ",\"detail\":" + JsonString(f.detail) + ",\"error\":" + (f.error ? "true" : "false") +
                   ",\"action\":" + Index(f.action) + "}";
        }
        return out + "],\n\"frames\":[";
    });
    part(frames_.size(), [this] {
        std::string out;
        AppendFrames(out);
        return out;
    });
    // Closes the frames list and writes the lamp, the pages and the variables' names. The names
    // are in the order of variables_, which the indexes in the changes rely on.
    part(pages_.size(), [this] {
        std::string out = "],\n\"lamp\":[";
        for (std::size_t i = 0; i < lamp_.size(); ++i) {
            out += i > 0 ? ",[" : "[";
            AppendNumber(out, lamp_[i].time);
            // Every colour but red is written as maroon.
            out += lamp_[i].colour == Lamp::Red ? ",\"red\"]" : ",\"maroon\"]";
        }
        out += "],\n\"pages\":[";
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            out += i > 0 ? ",[" : "[";
            AppendNumber(out, pages_[i].time);
            out += ',';
            AppendJsonString(out, PageRoutineName(pages_[i].page));
            out += ']';
        }
        out += "],\n\"state\":{\"names\":[";
        for (std::size_t i = 0; i < variables_.size(); ++i)
            out += (i > 0 ? "," : "") + JsonString(variables_[i]->name);
        return out + "],\n\"changes\":[";
    });
    part(changes_.size(), [this] {
        std::string out;
        AppendChanges(out);
        // Closes the changes list, the state object and the whole document, in that order.
        return out + "]}}\n";
    });
    return parts;
}

// Hands over the pieces in order, waiting for each one that is still being made.
void TimelineRecorder::DataPieces(const std::function<void(std::string_view)>& put) const {
    for (const std::shared_future<std::string>& part : TextParts())
        put(part.get());
}

std::string TimelineRecorder::DataText() const {
    std::string text;
    DataPieces([&text](std::string_view piece) { text += piece; });
    return text;
}

// "run.timeline.html" gives "run.timeline.json" and "run" gives "run.json". The ending must match
// in case and have something before it, so ".html" alone gives ".html.json".
std::string TimelineDataPath(const std::string& pagePath) {
    constexpr std::string_view Html = ".html";
    if (pagePath.size() > Html.size() &&
        pagePath.compare(pagePath.size() - Html.size(), Html.size(), Html) == 0)
        return pagePath.substr(0, pagePath.size() - Html.size()) + ".json";
    return pagePath + ".json";
}

// Both files are opened before any text is made, so a name that cannot be opened ends the call
// with no thread started. Each reason is given its file's path in front.
bool WriteTimeline(const TimelineRecorder& recorder, const std::string& pagePath, std::string& reason) {
    // Both files at once, each on a thread of its own, part by part as the
    // parts are made.
    const std::string dataPath = TimelineDataPath(pagePath);
    cli::WholeFile data;
    cli::WholeFile page;
    if (!data.Open(dataPath, reason)) {
        reason = dataPath + ": " + reason;
        return false;
    }
    if (!page.Open(pagePath, reason)) {
        reason = pagePath + ": " + reason;
        return false;
    }
    const auto write = [](std::FILE* file) {
        return [file](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), file); };
    };
    const std::vector<std::shared_future<std::string>> parts = recorder.TextParts();
    // The data thread has a reason of its own, so that the two threads never write to one string;
    // it is read only after the join.
    std::string dataReason;
    std::thread dataWriter([&] {
        const auto toData = write(data.File());
        for (const std::shared_future<std::string>& part : parts)
            toData(part.get());
        // The path in front makes dataReason non-empty on failure even if Commit gave no words,
        // and the test after the join depends on that.
        if (!data.Commit(dataReason)) dataReason = dataPath + ": " + dataReason;
    });
    const auto toPage = write(page.File());
    toPage(TimelinePageHead());
    for (const std::shared_future<std::string>& part : parts)
        PutInPage(part.get(), toPage);
    toPage(TimelinePageTail());
    const bool pageWritten = page.Commit(reason);
    if (!pageWritten) reason = pagePath + ": " + reason;
    // The thread uses data, parts, dataPath and dataReason by reference, so it must finish before
    // the result is read and before any of them goes out of scope.
    dataWriter.join();
    // When both files fail, the data file's reason replaces the page's. A false result does not
    // mean that neither was written: the page may already be in place.
    if (!dataReason.empty()) {
        reason = dataReason;
        return false;
    }
    return pageWritten;
}

} // namespace zeph::hosting
