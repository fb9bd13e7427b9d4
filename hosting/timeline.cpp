#include "hosting/timeline.h"

#include <cstdio>
#include <cstring>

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
std::string CompactHex(const monitor::Bytes& bytes) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const std::uint8_t b : bytes) {
        text += Digits[b >> 4];
        text += Digits[b & 15];
    }
    return text;
}

std::string Index(std::size_t i) {
    return i == None ? "null" : std::to_string(i);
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
    : script_(std::move(script)), origin_(std::move(origin)) {
    for (const StateVariable& v : AllStateVariables) {
        if (!v.listed) continue;
        variables_.push_back(&v);
        values_.emplace_back(ElementSize(v) * v.count);
    }
}

std::size_t TimelineRecorder::Shown() const {
    return pictures_.empty() ? None : pictures_.size() - 1;
}

void TimelineRecorder::Presented(monitor::Micros time, const u8* picture) {
    ++presented_;
    if (pictures_.empty() || std::memcmp(last_, picture, FrameBufferSize) != 0) {
        // The first picture against one of nothing but clear pixels (bytes
        // 0), each later one against the one before.
        std::string changes = "[";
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
            if (changes.size() > 1) changes += ',';
            changes += "[" + std::to_string(at) + ",\"" +
                       Base64(std::string_view(reinterpret_cast<const char*>(picture + at), end - at)) +
                       "\"]";
            at = end;
        }
        changes += ']';
        std::memcpy(last_, picture, FrameBufferSize);
        pictures_.push_back(Picture{time, std::move(changes)});
    }
    for (const std::size_t a : awaitingPicture_)
        actions_[a].after = Shown();
    awaitingPicture_.clear();
    const StateVariable* page = FindStateVariable("CurrentPage");
    const std::string name = JsonString(PageRoutineName(*static_cast<const PageRoutine*>(page->address)));
    if (pages_.empty() || pages_.back().value != name) pages_.push_back(Mark{time, name});
    SampleState(time);
}

void TimelineRecorder::LampSet(monitor::Micros time, Lamp colour) {
    const std::string name = colour == Lamp::Red ? "\"red\"" : "\"maroon\"";
    if (lamp_.empty() || lamp_.back().value != name) lamp_.push_back(Mark{time, name});
}

void TimelineRecorder::SampleState(monitor::Micros time) {
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        const StateVariable& v = *variables_[i];
        std::vector<u8>& value = values_[i];
        if (sampled_ && std::memcmp(value.data(), v.address, value.size()) == 0) continue;
        std::memcpy(value.data(), v.address, value.size());
        changes_.push_back(StateChange{time, i, ValueText(v)});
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
    EndLastAction();
    SampleState(time);
    actions_.push_back(Action{time, line, std::string(text), lane, Shown(), None, presented_});
}

void TimelineRecorder::Failed(monitor::Micros time, int line, std::string_view message,
                              std::string_view detail, bool error) {
    std::size_t action = None;
    for (std::size_t i = actions_.size(); i-- > 0;)
        if (actions_[i].line == line) {
            action = i;
            break;
        }
    failures_.push_back(Failure{time, line, std::string(message), std::string(detail), error, action});
}

void TimelineRecorder::Take(const monitor::Record& r) {
    std::string frame = "[" + std::to_string(r.time) + ",\"" +
                        std::string(monitor::DirectionName(r.direction)) + "\"," +
                        JsonString(monitor::VerdictName(r.verdict)) + ",\"" + CompactHex(r.bytes) + "\",";
    AppendJsonString(frame, monitor::KindName(r));
    frame += ',';
    AppendJsonString(frame, monitor::Meaning(r));
    frame += ',';
    AppendJsonString(frame, monitor::Route(r));
    frame += ']';
    frames_.push_back(std::move(frame));
}

void TimelineRecorder::Ended(monitor::Micros time, std::string_view result) {
    EndLastAction();
    for (const std::size_t a : awaitingPicture_)
        actions_[a].after = Shown();
    awaitingPicture_.clear();
    SampleState(time);
    end_ = time;
    result_ = result;
}

std::string TimelineRecorder::DataText() const {
    std::string out = "{\"format\":\"zeph-timeline\",\"version\":" + std::to_string(TimelineVersion) +
                      ",\n\"script\":" + JsonString(script_) + ",\"origin\":" + JsonString(origin_) +
                      ",\"result\":" + JsonString(result_) + ",\"end\":" + std::to_string(end_) +
                      ",\n\"lcd\":{\"width\":" + std::to_string(LcdWidth) +
                      ",\"height\":" + std::to_string(LcdHeight) + ",\"dark\":\"" + Colour(LcdDarkRgb) +
                      "\",\"clear\":\"" + Colour(LcdClearRgb) + "\"},\n\"plots\":[";
    for (std::size_t i = 0; i < std::size(Plotted); ++i)
        out += (i > 0 ? ",\"" : "\"") + std::string(Plotted[i]) + "\"";
    out += "],\n\"pictures\":[";
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        out +=
            (i > 0 ? ",\n[" : "\n[") + std::to_string(pictures_[i].time) + "," + pictures_[i].changes + "]";
    out += "],\n\"actions\":[";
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
    for (std::size_t i = 0; i < frames_.size(); ++i)
        out += (i > 0 ? ",\n" : "\n") + frames_[i];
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
    for (std::size_t i = 0; i < changes_.size(); ++i) {
        const StateChange& c = changes_[i];
        out += (i > 0 ? ",[" : "[") + std::to_string(c.time) + "," + std::to_string(c.variable) + "," +
               JsonString(c.value) + "]";
        if (i % 8 == 7) out += '\n';
    }
    return out + "]}}\n";
}

std::string TimelineDataPath(const std::string& pagePath) {
    constexpr std::string_view Html = ".html";
    if (pagePath.size() > Html.size() &&
        pagePath.compare(pagePath.size() - Html.size(), Html.size(), Html) == 0)
        return pagePath.substr(0, pagePath.size() - Html.size()) + ".json";
    return pagePath + ".json";
}

bool WriteTimeline(const TimelineRecorder& recorder, const std::string& pagePath, std::string& reason) {
    const std::string data = recorder.DataText();
    const std::string page = TimelinePage(data);
    const std::string dataPath = TimelineDataPath(pagePath);
    if (!WriteFile(dataPath, std::vector<u8>(data.begin(), data.end()), reason)) {
        reason = dataPath + ": " + reason;
        return false;
    }
    if (!WriteFile(pagePath, std::vector<u8>(page.begin(), page.end()), reason)) {
        reason = pagePath + ": " + reason;
        return false;
    }
    return true;
}

} // namespace zeph::hosting
