// What a run exercised, watched from the bench's host: the host tells the
// recorder each call the unit makes of it (a pass, the LCD hidden and shown,
// a frame presented, the lamp) and the line's records; the recorder reads
// the unit's state at those moments and counts into a Coverage. It changes
// nothing of the unit.
//
// One frame of the run loop calls the host in this order: the LCD hidden,
// cleared and shown again, the current page, the LCD hidden, the frame
// presented, the LCD shown, then the pass. So the last "shown" before a
// presented frame is the moment just before the page ran; a pass between it
// and the frame is a command exchange's, inside the page; a frame presented
// with no "shown" before it is a splash frame.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "bench/coverage.h"
#include "core/host.h"
#include "monitor/session.h"

namespace zeph::bench {

class CoverageRecorder final : public monitor::Listener {
  public:
    explicit CoverageRecorder(Coverage& into) : into_(into) {}

    void LcdShown();
    void FramePresented(const u8* picture);
    void LampSet(Lamp colour);
    // Around the pass that the host's ProcessEvents runs.
    void BeforePass();
    void AfterPass();

    void Take(const monitor::Record& r) override;
    // Counts what is still held; before the coverage is read.
    void Flush();

  private:
    enum class Phase { Between, InPage };
    // The unit's state at the moment a page is about to run.
    struct Before {
        const char* page = nullptr;
        u8 pending = 0;
        u8 editMode = 0;
    };
    // What a frame showed, as far as it is counted.
    static constexpr u8 NoDisplay = 255; // a page other than the main display
    struct FrameSeen {
        const char* page = nullptr;
        u8 cursor = 0;
        bool editMode = false;
        u8 mainDisplay = NoDisplay;
        u8 compassStyle = 0;
        bool nested = false;
        bool operator==(const FrameSeen&) const = default;
    };
    void CountFrames();
    void SettingsFromPowerOn();
    void SettingsNow();
    void EndExchange();

    Coverage& into_;
    Phase phase_ = Phase::Between;
    bool afterFrame_ = false; // the LCD shown again after a frame: no page follows
    bool inSplash_ = false;   // the last frame was a splash frame: OFF does nothing then
    Before before_;
    // The commands sent while the page ran, and whether the page pumped
    // (then they were an exchange's).
    std::vector<u8> sentInPage_;
    bool exchangePumped_ = false;
    // The answer flags still clear at the exchange's first pump (its own is
    // among them), and whether one of them rose in its last pump: the
    // exchange ends at the pump in which its flag rises.
    u8 waitingFlags_ = 0;
    bool roseInLastPump_ = false;
    // The settings as the last power-on left them, and those changed since.
    std::vector<i32> powerOnValues_;
    // Frames alike, and the lamp's colour, not counted yet.
    FrameSeen frame_;
    std::uint64_t frames_ = 0;
    Lamp lamp_ = Lamp::Maroon;
    std::uint64_t lampFrames_ = 0;
    std::uint64_t splashFrames_ = 0;
    std::uint64_t nestedSplashFrames_ = 0;
    std::set<const char*> pictured_;     // pages whose picture was taken
    const char* lastPictured_ = nullptr; // the page of the frame before, pictured
    std::vector<bool> changed_;
};

} // namespace zeph::bench
