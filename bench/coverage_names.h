// The names under which the bench counts what a run exercised, made from
// the unit's own tables (the page table, the state list's settings, the
// command table, the link monitor's message forms and verdicts, the display
// modes and compass styles), and the groups a summary counts them in.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"
#include "core/host.h"
#include "monitor/record.h"

namespace zeph::bench {

// The key events, in the order of the keys on the face: F1, push, F2, then the knob.
inline constexpr u8 KeyEvents[] = {EvF1, EvPush, EvF2, EvKnobRight, EvKnobLeft};
// "F1", "push", "F2", "knob right", "knob left".
const char* KeyEventName(u8 event);

std::string PageEntered(const char* page);
// A page on which edit mode was seen: its key events in edit mode are counted against it.
std::string PageInEditMode(const char* page);
std::string KeyTaken(const char* page, u8 event, bool editMode);
std::string RowEntered(const char* page, u8 row, bool editMode);
std::string SettingChanged(const char* setting);
std::string SettingBack(const char* setting);

enum class CommandOutcome { Sent, Acknowledged, RanOut, NoExchange };
std::string CommandSeen(u8 kind, CommandOutcome outcome);

// A message form of the link monitor ("attitude 18"), empty for a record
// that is no message (noise, a claim byte, a command).
std::string MessageFormName(monitor::Kind kind);
std::string MessageSeen(monitor::Kind kind, monitor::Verdict verdict);

std::string DisplayDrawn(u8 mainDisplay);
std::string CompassStyleDrawn(u8 style);
std::string LampShown(Lamp colour);

inline constexpr const char* SplashShown = "splash";
inline constexpr const char* PoweredOff = "power-off";
inline constexpr const char* NestedPowerOn = "nested power-on";
inline constexpr const char* PowerOnRestarted = "power-on started again at the deepest nesting";

// One line of a summary: what could be reached and, of it, what was.
struct CoverageGroup {
    std::string title;              // "key events on pages"
    std::vector<std::string> names; // every name it counts, in the tables' order
};

// The groups. The key events in edit mode count only the pages seen in edit
// mode, so they take the counts: every other group is the tables' alone.
struct Coverage;
std::vector<CoverageGroup> CoverageGroups(const Coverage& seen);

} // namespace zeph::bench
