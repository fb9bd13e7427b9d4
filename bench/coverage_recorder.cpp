/*
 * Follows the host's calls through a run and turns the unit's state at those moments into counts.
 * LcdShown takes a snapshot before a page runs; BeforePass, Take and AfterPass follow the page's
 * traffic on the line; FramePresented compares the state afterwards with the snapshot. Page
 * frames, splash frames and lamp calls are held in tallies, so Flush has to run before the
 * Coverage is read or the latest of them are lacking. Keys, commands, messages and settings are
 * counted at once.
 */
#include "bench/coverage_recorder.h"

#include <algorithm>

#include "bench/coverage_names.h"
#include "core/state.h"
#include "menus/main_display_page.h"
#include "unit/state_table.h"

namespace zeph::bench {
namespace {

// The answers' flags, as bits.
constexpr u8 AckBit = 1;
constexpr u8 CalDataBit = 2;
constexpr u8 CompassMsgBit = 4;

// Packing the three flags into one byte lets the passes find a rising flag by masking.
u8 AnswerFlags() {
    return static_cast<u8>((AckReceived != 0 ? AckBit : 0) | (CalDataReceived != 0 ? CalDataBit : 0) |
                           (CompassMsgReceived != 0 ? CompassMsgBit : 0));
}

i32 ValueOf(const StateVariable& v) {
    return v.kind == StateKind::I32 ? *static_cast<const i32*>(v.address)
                                    : *static_cast<const u8*>(v.address);
}

// The settings of the state list: what power-on gives its defaults.
const std::vector<const StateVariable*>& Settings() {
    // Built once, at the first call. The order then stays fixed, which powerOnValues_ and changed_
    // need, as they are matched to the settings by index.
    static const std::vector<const StateVariable*> settings = [] {
        std::vector<const StateVariable*> found;
        for (const StateVariable& v : AllStateVariables)
            if (v.powerOn == PowerOnRule::Default) found.push_back(&v);
        return found;
    }();
    return settings;
}

} // namespace

void CoverageRecorder::LcdShown() {
    // Uses up the one "shown" that closes a page's frame. phase_ stays Between, so the pass that
    // follows is not taken for an exchange's.
    if (afterFrame_) {
        afterFrame_ = false;
        return;
    }
    phase_ = Phase::InPage;
    inSplash_ = false;
    // The page may use up the event, switch edit mode or move to another page, so all three are
    // noted before it runs and the key is credited to where it arrived.
    before_ = Before{PageRoutineName(CurrentPage), PendingEvent, EditMode};
    sentInPage_.clear();
    exchangePumped_ = false;
    roseInLastPump_ = false;
    if (CurrentPage == nullptr) return;
    // Frames come by the thousand and mostly alike: alike ones are counted
    // together, and named when another comes.
    const FrameSeen seen{before_.page,  Cursor,
                         EditMode != 0, CurrentPage == MainDisplayPage ? MainDisplay : NoDisplay,
                         CompassStyle,  PowerOnDepth > 1};
    if (!(seen == frame_)) {
        // The tally belongs to the old frame_, so it is counted before frame_ is replaced. After
        // 500 alike frames and a cursor move, 500 goes under the old row and the new one starts at
        // 1.
        CountFrames();
        frame_ = seen;
    }
    ++frames_;
}

void CoverageRecorder::CountFrames() {
    // Also covers the first call, when frame_ still has a null page that must not reach
    // PageEntered.
    if (frames_ == 0) return;
    const FrameSeen& f = frame_;
    into_.Count(PageEntered(f.page), frames_);
    if (f.editMode) into_.Count(PageInEditMode(f.page), frames_);
    into_.Count(RowEntered(f.page, f.cursor, f.editMode), frames_);
    if (f.mainDisplay != NoDisplay) {
        into_.Count(DisplayDrawn(f.mainDisplay), frames_);
        if (f.mainDisplay == DisplayCompass) into_.Count(CompassStyleDrawn(f.compassStyle), frames_);
    }
    if (f.nested) into_.Count(NestedPowerOn, frames_);
    frames_ = 0;
}

// The tallies are zeroed once counted, so a further call adds nothing twice and a call in mid-run
// is allowed.
void CoverageRecorder::Flush() {
    CountFrames();
    if (lampFrames_ > 0) into_.Count(LampShown(lamp_), lampFrames_);
    if (splashFrames_ > 0) into_.Count(SplashShown, splashFrames_);
    if (nestedSplashFrames_ > 0) into_.Count(NestedPowerOn, nestedSplashFrames_);
    lampFrames_ = splashFrames_ = nestedSplashFrames_ = 0;
}

void CoverageRecorder::FramePresented(const u8* picture) {
    if (phase_ != Phase::InPage) {
        // A splash frame: the settings are their power-on values now.
        ++splashFrames_;
        if (PowerOnDepth > 1) ++nestedSplashFrames_;
        // Only the first of a row of splash frames takes the values that later changes are
        // measured from.
        if (!inSplash_) SettingsFromPowerOn();
        inSplash_ = true;
        return;
    }
    phase_ = Phase::Between;
    afterFrame_ = true;
    if (before_.page == nullptr) return;
    // A key counts as taken only if it was pending before the page ran and is gone afterwards; one
    // left pending is not counted in this frame.
    if (before_.pending != EvNone && PendingEvent == EvNone)
        into_.Count(KeyTaken(before_.page, before_.pending, before_.editMode != 0));
    // A page's first picture in the run: of those of several runs, the merge keeps one.
    if (before_.editMode == 0 && before_.page != lastPictured_ && pictured_.insert(before_.page).second)
        into_.Picture(before_.page, picture);
    if (before_.editMode == 0) lastPictured_ = before_.page;
    EndExchange();
    SettingsNow();
}

// All commands sent during one page run share one outcome, because the pumps are followed for the
// page and not for each command.
void CoverageRecorder::EndExchange() {
    for (u8 kind : sentInPage_) {
        const CommandOutcome outcome = !exchangePumped_  ? CommandOutcome::NoExchange
                                       : roseInLastPump_ ? CommandOutcome::Acknowledged
                                                         : CommandOutcome::RanOut;
        into_.Count(CommandSeen(kind, outcome));
    }
    sentInPage_.clear();
}

void CoverageRecorder::LampSet(Lamp colour) {
    // lampFrames_ belongs to the colour in lamp_, so it is counted before the colour changes.
    // Flush counts the other tallies early too, which alters no total.
    if (lampFrames_ > 0 && colour != lamp_) Flush();
    lamp_ = colour;
    ++lampFrames_;
}

void CoverageRecorder::BeforePass() {
    if (phase_ != Phase::InPage) return;
    if (!exchangePumped_) {
        exchangePumped_ = true;
        // Flags already set cannot rise, so they are left out: with only AckBit set, ~1 & 7 leaves
        // 6.
        waitingFlags_ = static_cast<u8>(~AnswerFlags() & (AckBit | CalDataBit | CompassMsgBit));
    }
    // Cleared at each pump, so that only a rise in the last one makes the exchange acknowledged.
    roseInLastPump_ = false;
}

void CoverageRecorder::AfterPass() {
    if (PowerOnRestartRequested != 0) into_.Count(PowerOnRestarted);
    if (phase_ == Phase::InPage) {
        // With 6 waiting and flags now 3, rose is 2 and 4 is still waited for.
        const u8 rose = static_cast<u8>(waitingFlags_ & AnswerFlags());
        // A flag that rose without ending the exchange was not the one it waits for.
        roseInLastPump_ = rose != 0;
        waitingFlags_ = static_cast<u8>(waitingFlags_ & ~rose);
        return;
    }
    if (PowerOffRequested != 0 && PowerOnDepth > 0 && !inSplash_) into_.Count(PoweredOff);
}

void CoverageRecorder::Take(const monitor::Record& r) {
    if (r.direction == monitor::Direction::Tx) {
        // The negative test comes before the cast to u8, which would turn -1 into command 255.
        if (r.kind != monitor::Kind::Command || r.command < 0) return;
        const u8 kind = static_cast<u8>(r.command);
        // Counted for every repeat, unlike the outcome: ten sends with no answer give 10 sent and
        // 1 ran out.
        into_.Count(CommandSeen(kind, CommandOutcome::Sent));
        // An exchange sends its command up to ten times: it has one outcome.
        if (phase_ == Phase::InPage &&
            std::find(sentInPage_.begin(), sentInPage_.end(), kind) == sentInPage_.end())
            sentInPage_.push_back(kind);
        return;
    }
    if (r.verdict == monitor::Verdict::Noise || MessageFormName(r.kind).empty()) return;
    into_.Count(MessageSeen(r.kind, r.verdict));
}

void CoverageRecorder::SettingsFromPowerOn() {
    powerOnValues_.clear();
    for (const StateVariable* v : Settings())
        powerOnValues_.push_back(ValueOf(*v));
    // Starting afresh means that a setting changed before this power-on is not later counted as
    // set back.
    changed_.assign(powerOnValues_.size(), false);
}

void CoverageRecorder::SettingsNow() {
    // Settings change in a page routine, on a key: seen as its frame is presented.
    if (powerOnValues_.empty()) return;
    const auto& settings = Settings();
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const bool atPowerOn = ValueOf(*settings[i]) == powerOnValues_[i];
        // Skips when nothing crossed over. With a power-on value of 5, a change to 6 counts
        // "changed", further frames at 6 count nothing, and a return to 5 counts "back".
        if (atPowerOn == !changed_[i]) continue;
        changed_[i] = !atPowerOn;
        into_.Count(atPowerOn ? SettingBack(settings[i]->name) : SettingChanged(settings[i]->name));
    }
}

} // namespace zeph::bench
