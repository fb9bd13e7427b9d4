#include "hosting/timeline.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/whole_file.h"
#include "hosting/base64.h"
#include "hosting/png_writer.h"
#include "hosting/state_text.h"
#include "monitor/meaning.h"

namespace zeph::hosting {
namespace {

constexpr std::size_t None = static_cast<std::size_t>(-1);

// Changed bytes closer than this to the run before join it: a run's offset
// and quotes cost about as much.
constexpr std::size_t JoinGap = 6;

// The variables the page plots, as the unit holds them.
constexpr const char* Plotted[] = {"Pitch", "Bank", "Slip", "TurnRate", "Heading"};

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
    for (const std::uint8_t b : bytes) {
        out += Digits[b >> 4];
        out += Digits[b & 15];
    }
}

std::string Index(std::size_t i) {
    return i == None ? "null" : std::to_string(i);
}

// Whether a value is as it was kept: most are one byte or four, compared in place.
bool Same(const u8* kept, const void* now, std::size_t size) {
    if (size == 1) return *kept == *static_cast<const u8*>(now);
    if (size == 4) {
        u32 a;
        u32 b;
        std::memcpy(&a, kept, 4);
        std::memcpy(&b, now, 4);
        return a == b;
    }
    return std::memcmp(kept, now, size) == 0;
}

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

std::string Colour(u32 rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

} // namespace

TimelineRecorder::TimelineRecorder(std::string script, std::string origin)
    : script_(std::move(script)), origin_(std::move(origin)), currentPage_(FindStateVariable("CurrentPage")) {
    for (const StateVariable& v : AllStateVariables) {
        if (!v.listed) continue;
        variables_.push_back(&v);
        const auto size = static_cast<u32>(ElementSize(v) * v.count);
        watched_.push_back(Watched{v.address, size, static_cast<u32>(kept_.size())});
        kept_.resize(kept_.size() + size);
    }
}

std::size_t TimelineRecorder::Shown() const {
    return pictures_ == 0 ? None : pictures_ - 1;
}

void TimelineRecorder::Presented(monitor::Micros time, const u8* picture) {
    time += shift_;
    ++presented_;
    if (pictures_ == 0 || std::memcmp(last_, picture, FrameBufferSize) != 0) {
        // The first picture against one of nothing but clear pixels (bytes
        // 0), each later one against the one before.
        std::string& out = picturesText_.Next();
        out += pictures_ > 0 ? ",\n[" : "\n[";
        out += std::to_string(time);
        out += ",[";
        bool first = true;
        for (std::size_t at = 0; at < FrameBufferSize;) {
            if (last_[at] == picture[at]) {
                ++at;
                continue;
            }
            std::size_t end = at + 1;
            for (std::size_t quiet = 0; end < FrameBufferSize && quiet < JoinGap; ++end)
                quiet = last_[end] == picture[end] ? quiet + 1 : 0;
            while (end > at + 1 && last_[end - 1] == picture[end - 1])
                --end;
            out += first ? "[" : ",[";
            first = false;
            out += std::to_string(at);
            out += ",\"";
            AppendBase64(out, std::string_view(reinterpret_cast<const char*>(picture + at), end - at));
            out += "\"]";
            at = end;
        }
        out += "]]";
        std::memcpy(last_, picture, FrameBufferSize);
        ++pictures_;
    }
    for (const std::size_t a : awaitingPicture_)
        actions_[a].after = Shown();
    awaitingPicture_.clear();
    const PageRoutine page = *static_cast<const PageRoutine*>(currentPage_->address);
    if (pages_.empty() || page != lastPage_) {
        lastPage_ = page;
        pages_.push_back(Mark{time, JsonString(PageRoutineName(page))});
    }
    SampleState(time);
}

void TimelineRecorder::ClockMoved(monitor::Micros from, monitor::Micros to) {
    shift_ += from - to;
}

void TimelineRecorder::LampSet(monitor::Micros time, Lamp colour) {
    time += shift_;
    const std::string name = colour == Lamp::Red ? "\"red\"" : "\"maroon\"";
    if (lamp_.empty() || lamp_.back().value != name) lamp_.push_back(Mark{time, name});
}

void TimelineRecorder::SampleState(monitor::Micros time) {
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        const Watched& w = watched_[i];
        u8* kept = kept_.data() + w.at;
        if (sampled_ && Same(kept, w.address, w.size)) continue;
        std::memcpy(kept, w.address, w.size);
        std::string& out = changesText_.Next();
        out += changes_ == 0 ? "[" : changes_ % 8 == 0 ? ",\n[" : ",[";
        out += std::to_string(time);
        out += ',';
        out += std::to_string(i);
        out += ',';
        AppendJsonString(out, ValueText(*variables_[i]));
        out += ']';
        ++changes_;
    }
    sampled_ = true;
}

void TimelineRecorder::EndLastAction() {
    if (actions_.empty()) return;
    Action& last = actions_.back();
    if (last.presented < presented_)
        last.after = Shown();
    else
        awaitingPicture_.push_back(actions_.size() - 1);
}

void TimelineRecorder::ActionBegan(monitor::Micros time, int line, std::string_view text, InputLane lane) {
    time += shift_;
    EndLastAction();
    SampleState(time);
    actions_.push_back(Action{time, line, std::string(text), lane, Shown(), None, presented_});
}

void TimelineRecorder::Failed(monitor::Micros time, int line, std::string_view message,
                              std::string_view detail, bool error) {
    time += shift_;
    std::size_t action = None;
    for (std::size_t i = actions_.size(); i-- > 0;)
        if (actions_[i].line == line) {
            action = i;
            break;
        }
    failures_.push_back(Failure{time, line, std::string(message), std::string(detail), error, action});
}

void TimelineRecorder::Take(const monitor::Record& r) {
    std::string& out = framesText_.Next();
    out += frames_ > 0 ? ",\n[" : "\n[";
    out += std::to_string(r.time + shift_);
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
    ++frames_;
}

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

void TimelineRecorder::DataPieces(const std::function<void(std::string_view)>& put) const {
    // The short lists are made here; the long ones are handed out as they were kept.
    std::string out = "{\"format\":\"zeph-timeline\",\"version\":" + std::to_string(TimelineVersion) +
                      ",\n\"script\":" + JsonString(script_) + ",\"origin\":" + JsonString(origin_) +
                      ",\"result\":" + JsonString(result_) + ",\"end\":" + std::to_string(end_) +
                      ",\n\"lcd\":{\"width\":" + std::to_string(LcdWidth) +
                      ",\"height\":" + std::to_string(LcdHeight) + ",\"dark\":\"" + Colour(LcdDarkRgb) +
                      "\",\"clear\":\"" + Colour(LcdClearRgb) + "\"},\n\"plots\":[";
    for (std::size_t i = 0; i < std::size(Plotted); ++i)
        out += (i > 0 ? ",\"" : "\"") + std::string(Plotted[i]) + "\"";
    out += "],\n\"pictures\":[";
    put(out);
    picturesText_.Put(put);
    out = "],\n\"actions\":[";
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const Action& a = actions_[i];
        out += (i > 0 ? ",\n{\"time\":" : "\n{\"time\":") + std::to_string(a.time) +
               ",\"line\":" + std::to_string(a.line) + ",\"text\":" + JsonString(a.text) + ",\"lane\":\"" +
               LaneName(a.lane) + "\",\"before\":" + Index(a.before) + ",\"after\":" + Index(a.after) + "}";
    }
    out += "],\n\"failures\":[";
    for (std::size_t i = 0; i < failures_.size(); ++i) {
        const Failure& f = failures_[i];
        out += (i > 0 ? ",\n{\"time\":" : "\n{\"time\":") + std::to_string(f.time) +
               ",\"line\":" + std::to_string(f.line) + ",\"message\":" + JsonString(f.message) +
               ",\"detail\":" + JsonString(f.detail) + ",\"error\":" + (f.error ? "true" : "false") +
               ",\"action\":" + Index(f.action) + "}";
    }
    out += "],\n\"frames\":[";
    put(out);
    framesText_.Put(put);
    out.clear();
    const auto marks = [&out](const char* name, const std::vector<Mark>& list) {
        out += "],\n\"" + std::string(name) + "\":[";
        for (std::size_t i = 0; i < list.size(); ++i)
            out += (i > 0 ? ",[" : "[") + std::to_string(list[i].time) + "," + list[i].value + "]";
    };
    marks("lamp", lamp_);
    marks("pages", pages_);
    out += "],\n\"state\":{\"names\":[";
    for (std::size_t i = 0; i < variables_.size(); ++i)
        out += (i > 0 ? "," : "") + JsonString(variables_[i]->name);
    out += "],\n\"changes\":[";
    put(out);
    changesText_.Put(put);
    put("]}}\n");
}

std::string TimelineRecorder::DataText() const {
    std::string text;
    text.reserve(4096 + picturesText_.Size() + framesText_.Size() + changesText_.Size());
    DataPieces([&text](std::string_view piece) { text += piece; });
    return text;
}

std::string TimelineDataPath(const std::string& pagePath) {
    constexpr std::string_view Html = ".html";
    if (pagePath.size() > Html.size() &&
        pagePath.compare(pagePath.size() - Html.size(), Html.size(), Html) == 0)
        return pagePath.substr(0, pagePath.size() - Html.size()) + ".json";
    return pagePath + ".json";
}

bool WriteTimeline(const TimelineRecorder& recorder, const std::string& pagePath, std::string& reason) {
    // Both files at once, piece by piece, without the whole text in between.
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
    const auto toPage = write(page.File());
    const auto toData = write(data.File());
    toPage(TimelinePageHead());
    recorder.DataPieces([&](std::string_view piece) {
        toData(piece);
        PutInPage(piece, toPage);
    });
    toPage(TimelinePageTail());
    if (!data.Commit(reason)) {
        reason = dataPath + ": " + reason;
        return false;
    }
    if (!page.Commit(reason)) {
        reason = pagePath + ": " + reason;
        return false;
    }
    return true;
}

} // namespace zeph::hosting
