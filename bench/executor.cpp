#include "bench/executor.h"

#include <cstdio>
#include <cstring>

#include "bench/png_writer.h"
#include "bench/text_format.h"
#include "core/run_loop.h"
#include "core/state.h"
#include "link/framing.h"

namespace zeph::bench {
namespace {

Executor* Running = nullptr;

// A port left open for hours logs four lines a frame; keep the newest.
constexpr std::size_t MaxLogLines = 200000;
constexpr int FramePeriodMs = 40;
constexpr auto TickPeriod = std::chrono::milliseconds(100);

void (*const SliderHandlers[6])(i32) = {SetSimHeading, SetSimPitch, SetSimBank,
                                        SetSimSlip,    SetSimTurn,  SetSimGForce};

} // namespace

Executor::Executor(const Script& script, const RunOptions& options)
    : script_(script), options_(options), port_(options.portPath) {
    host_ = HostInterface{ProcessEventsThunk,  PresentFrameThunk,  SetLcdVisibleThunk, SetLampThunk,
                          KeyFastCheckedThunk, PortConnectedThunk, WriteByteThunk,     AppendLogThunk};
}

int Executor::Run() {
    Running = this;
    ResetAllState();
    InstallHost(&host_);
    nextTick_ = std::chrono::steady_clock::now() + TickPeriod;
    RunLines(false);
    InstallHost(nullptr);
    Running = nullptr;
    std::fflush(stdout);
    return status_;
}

void Executor::ProcessEventsThunk() {
    Running->ProcessEvents();
}
void Executor::PresentFrameThunk() {
    std::memcpy(Running->picture_, FrameBuffer, FrameBufferSize);
}
void Executor::SetLcdVisibleThunk(bool) {}
void Executor::SetLampThunk(Lamp colour) {
    Running->lamp_ = colour;
}
bool Executor::KeyFastCheckedThunk() {
    return Running->keyFast_;
}
bool Executor::PortConnectedThunk() {
    return Running->port_.Connected();
}
void Executor::WriteByteThunk(u8 b) {
    Running->tx_.push_back(b);
    Running->port_.Write(b);
}
void Executor::AppendLogThunk(const char* line) {
    auto& log = Running->log_;
    if (log.size() >= MaxLogLines) {
        log.erase(log.begin(), log.begin() + MaxLogLines / 2);
        Running->logDropped_ += MaxLogLines / 2;
    }
    log.emplace_back(line);
}

void Executor::ProcessEvents() {
    ServiceHost(options_.realtime ? FramePeriodMs : 0);
    if (autoTick_ > 0 && ++passesSinceTick_ >= autoTick_) {
        passesSinceTick_ = 0;
        TimerTick();
    }
    if (skipPasses_ > 0) {
        --skipPasses_;
        return;
    }
    RunLines(true);
}

void Executor::ServiceHost(int waitMs) {
    if (!options_.portPath.empty() || waitMs > 0) {
        received_.clear();
        port_.ReadArrived(received_, waitMs);
        if (!received_.empty()) ReceiveBytes(received_.data(), static_cast<u32>(received_.size()));
    }
    if (options_.realtime) {
        const auto now = std::chrono::steady_clock::now();
        while (now >= nextTick_) {
            TimerTick();
            nextTick_ += TickPeriod;
        }
    }
}

void Executor::RunLines(bool inPass) {
    while (!stopped_) {
        if (next_ >= script_.commands.size()) {
            // The end of the script closes the window.
            Stop(ExitOk);
            return;
        }
        if (!inPass) ServiceHost(0);
        const Command& c = script_.commands[next_++];
        if (c.op == Op::Wait) {
            // While the unit is off there is no pass to end.
            if (inPass && PowerOnDepth > 0) {
                skipPasses_ = c.count - 1;
                return;
            }
            continue;
        }
        Execute(c);
    }
}

void Executor::Stop(int status) {
    if (stopped_) return;
    stopped_ = true;
    status_ = status;
    RequestClose();
}

void Executor::Emit(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Someone watching a real-time run sees each print as it happens.
    if (options_.realtime) std::fflush(stdout);
}

std::string Executor::Where(const Command& c) const {
    return script_.name + ":" + std::to_string(c.line);
}

void Executor::Execute(const Command& c) {
    switch (c.op) {
    case Op::On: PowerOn(); break;
    case Op::Off: PowerOff(); break;
    case Op::Push: PressPush(); break;
    case Op::Right: TurnKnobRight(); break;
    case Op::Left: TurnKnobLeft(); break;
    case Op::F1: PressF1(); break;
    case Op::F2: PressF2(); break;
    case Op::Slider: SliderHandlers[c.slider](static_cast<i32>(c.count)); break;
    case Op::KeyFast: keyFast_ = c.count != 0; break;
    case Op::Connect: port_.Connect(); break;
    case Op::Disconnect: port_.Disconnect(); break;
    case Op::Rx:
        if (port_.Connected()) ReceiveBytes(c.bytes.data(), static_cast<u32>(c.bytes.size()));
        break;
    case Op::Tick:
        for (std::int64_t i = 0; i < c.count; ++i)
            TimerTick();
        break;
    case Op::AutoTick:
        autoTick_ = c.count;
        passesSinceTick_ = 0;
        break;
    case Op::Wait: break; // handled by RunLines
    case Op::Print: {
        std::string text = SubjectText(c);
        if (c.subject != Subject::Lcd && c.subject != Subject::State && c.subject != Subject::Log)
            text += '\n';
        Emit(text);
        break;
    }
    case Op::Expect: Expect(c); break;
    case Op::SaveLcd: SaveLcd(c); break;
    case Op::Close: Stop(ExitOk); break;
    }
}

// The text print gives. Log and tx hand out what came since they were last looked at.
std::string Executor::SubjectText(const Command& c) {
    switch (c.subject) {
    case Subject::Lcd: return LcdText(picture_);
    case Subject::State: return StateText();
    case Subject::Variable: return VariableText(*c.variable);
    case Subject::Lamp: return lamp_ == Lamp::Red ? "Lamp=red" : "Lamp=maroon";
    case Subject::Log: {
        std::string text;
        if (logDropped_ > 0) text = "(" + std::to_string(logDropped_) + " earlier lines dropped)\n";
        for (const std::string& line : log_)
            text += line + '\n';
        log_.clear();
        logDropped_ = 0;
        return text;
    }
    case Subject::Tx: {
        std::string text = HexBytes(tx_);
        tx_.clear();
        return text;
    }
    }
    return {};
}

void Executor::Expect(const Command& c) {
    if (c.subject == Subject::Lcd) {
        PixelPosition at{};
        if (!FirstDifference(c.picture.data(), picture_, at)) return;
        const auto pixel = [&](const u8* frame) {
            return ((frame[(at.y / 8) * LcdWidth + at.x] >> (at.y % 8)) & 1) ? '#' : '.';
        };
        std::fflush(stdout);
        std::fprintf(stderr,
                     "%s: expect lcd %s: first difference at row %d, column %d (line %d, character %d of the "
                     "file): expected '%c', found '%c'; the picture found:\n%s",
                     Where(c).c_str(), c.text.c_str(), at.y, at.x, at.y + 1, at.x + 1,
                     pixel(c.picture.data()), pixel(picture_), LcdText(picture_).c_str());
        Stop(ExitExpectFailed);
        return;
    }
    std::string found = SubjectText(c);
    if (c.subject == Subject::Log) {
        // Log lines compare as one line, separated by blanks.
        std::string joined;
        for (char ch : found)
            joined += ch == '\n' ? ' ' : ch;
        while (!joined.empty() && joined.back() == ' ')
            joined.pop_back();
        found = joined;
    }
    if (found == c.text) return;
    std::fflush(stdout);
    const char* name = c.subject == Subject::Log ? "log" : c.subject == Subject::Tx ? "tx" : nullptr;
    if (name != nullptr) {
        std::fprintf(stderr, "%s: expect %s: expected '%s', found '%s'\n", Where(c).c_str(), name,
                     c.text.c_str(), found.c_str());
    } else {
        std::fprintf(stderr, "%s: expected %s, found %s\n", Where(c).c_str(), c.text.c_str(), found.c_str());
    }
    Stop(ExitExpectFailed);
}

void Executor::SaveLcd(const Command& c) {
    std::string reason;
    if (WriteFile(c.text, EncodePng(LcdPictureRgb(picture_), LcdPictureWidth, LcdPictureHeight), reason))
        return;
    std::fflush(stdout);
    std::fprintf(stderr, "%s: cannot write %s: %s\n", Where(c).c_str(), c.text.c_str(), reason.c_str());
    Stop(ExitScriptError);
}

} // namespace zeph::bench
