/*
 * Builds the text keys under which behaviour is counted, and lists the keys that a run could
 * reach. The recorder makes a key with one of these functions as it counts, and CoverageGroups
 * makes the same keys again from the unit's tables, so a count is found only while both sides go
 * through the same function. No state is kept between calls. CoverageGroups alone looks at counts,
 * and only to decide which pages get keys for edit mode.
 */
#include "bench/coverage_names.h"

#include "bench/coverage.h"
#include "core/state.h"
#include "link/command_forms.h"
#include "menus/value_names.h"
#include "unit/state_table.h"

namespace zeph::bench {
namespace {

// The message forms as the link monitor tells them apart, from the
// acknowledge to an unknown message: the kinds a sensor's frame can have.
constexpr monitor::Kind FirstMessage = monitor::Kind::Ack;
// CoverageGroups walks from FirstMessage to this by integer value, so each enumerator between the
// two has to be a message form with its own case in MessageFormName. One without a case would be
// listed with an empty form name.
constexpr monitor::Kind LastMessage = monitor::Kind::UnknownMessage;
// The verdicts a frame can have; noise is not a frame.
constexpr monitor::Verdict FrameVerdicts[] = {
    monitor::Verdict::Ok,          monitor::Verdict::BadChecksum, monitor::Verdict::MissingEnd,
    monitor::Verdict::BodyTooLong, monitor::Verdict::CutShort,    monitor::Verdict::ForAnotherUnit,
};

// The number keeps two commands apart even if their names were alike. It indexes CommandForms
// unchecked, so kind must be one that the table has.
std::string CommandName(u8 kind) {
    return "command " + std::to_string(kind) + " " + CommandForms[kind].name;
}

template <typename Each> void ForEachPage(Each each) {
    for (u32 i = 0; i < PageNameCount; ++i)
        each(PageNames[i].name);
}

} // namespace

const char* KeyEventName(u8 event) {
    switch (event) {
    case EvF1: return "F1";
    case EvPush: return "push";
    case EvF2: return "F2";
    case EvKnobRight: return "knob right";
    case EvKnobLeft: return "knob left";
    default: return "no key";
    }
}

// The name is appended as a C string, so page must not be null. PageInEditMode extends this key,
// and the two are counted separately.
std::string PageEntered(const char* page) {
    return std::string("page ") + page;
}

std::string PageInEditMode(const char* page) {
    return PageEntered(page) + " in edit mode";
}

// KeyTaken("MainMenuPage", EvF2, true) gives "F2 on MainMenuPage in edit mode".
std::string KeyTaken(const char* page, u8 event, bool editMode) {
    return std::string(KeyEventName(event)) + " on " + page + (editMode ? " in edit mode" : "");
}

// The report's Rows takes this text apart again: it relies on the leading "row ", on " of " before
// the page and on " edited" at the end. A change of wording here has to be made there too.
std::string RowEntered(const char* page, u8 row, bool editMode) {
    return "row " + std::to_string(row) + " of " + page + (editMode ? " edited" : "");
}

std::string SettingChanged(const char* setting) {
    return std::string("setting ") + setting + " changed";
}

std::string SettingBack(const char* setting) {
    return std::string("setting ") + setting + " back to its power-on value";
}

std::string CommandSeen(u8 kind, CommandOutcome outcome) {
    const std::string name = CommandName(kind);
    switch (outcome) {
    case CommandOutcome::Sent: return name + " sent";
    case CommandOutcome::Acknowledged: return name + " acknowledged";
    case CommandOutcome::RanOut: return name + " ran out unanswered";
    case CommandOutcome::NoExchange: return name + " sent without an exchange";
    }
    // Reached only by a value outside the four enumerators. With no default in the switch, a
    // compiler can warn when an outcome is added without a case.
    return name;
}

std::string MessageFormName(monitor::Kind kind) {
    using monitor::Kind;
    switch (kind) {
    case Kind::Ack: return "acknowledge";
    case Kind::HeadingShort: return "heading too short";
    case Kind::Heading: return "heading";
    case Kind::HeadingTilt: return "heading + tilt";
    case Kind::RawShort: return "raw magnetometer too short";
    case Kind::Raw: return "raw magnetometer";
    case Kind::RawZ: return "raw magnetometer + Z";
    case Kind::AttitudeShort: return "attitude 7";
    case Kind::Attitude16: return "attitude 16";
    case Kind::Attitude18: return "attitude 18";
    case Kind::AttitudeUndecoded: return "attitude not decoded";
    case Kind::UnknownMessage: return "unknown message";
    default: return "";
    }
}

std::string MessageSeen(monitor::Kind kind, monitor::Verdict verdict) {
    return "message " + MessageFormName(kind) + " " + std::string(monitor::VerdictName(verdict));
}

std::string DisplayDrawn(u8 mainDisplay) {
    switch (mainDisplay) {
    case DisplayAttitude: return "display attitude";
    case DisplayCompass: return "display compass";
    case DisplayTurnBank: return "display turn and bank";
    default: return "display " + std::to_string(mainDisplay);
    }
}

std::string CompassStyleDrawn(u8 style) {
    // The bound is tested before the table is indexed; a style past the last named one is shown by
    // its number.
    if (style <= LastCompassStyle) return std::string("compass style ") + CompassStyleNames[style];
    return "compass style " + std::to_string(style);
}

std::string LampShown(Lamp colour) {
    return colour == Lamp::Red ? "lamp red" : "lamp maroon";
}

std::vector<CoverageGroup> CoverageGroups(const Coverage& seen) {
    std::vector<std::string> pages, keys, editKeys;
    ForEachPage([&](const char* p) {
        pages.push_back(PageEntered(p));
        // Without this test every page would add five edit-mode keys to the total, even one where
        // edit mode was not seen.
        const bool edits = seen.Of(PageInEditMode(p)) > 0;
        for (u8 e : KeyEvents) {
            keys.push_back(KeyTaken(p, e, false));
            if (edits) editKeys.push_back(KeyTaken(p, e, true));
        }
    });
    std::vector<std::string> changed, back;
    for (const StateVariable& v : AllStateVariables) {
        // The recorder's Settings() picks by the same rule. If the two differed, settings would be
        // counted that no group lists, or listed that cannot be counted.
        if (v.powerOn != PowerOnRule::Default) continue;
        changed.push_back(SettingChanged(v.name));
        back.push_back(SettingBack(v.name));
    }
    std::vector<std::string> sent, acknowledged, ranOut;
    // NoExchange gets no group, so it has no total to be measured against; the report lists those
    // commands on a line of their own.
    for (u8 kind = 0; kind < CommandKinds; ++kind) {
        sent.push_back(CommandSeen(kind, CommandOutcome::Sent));
        acknowledged.push_back(CommandSeen(kind, CommandOutcome::Acknowledged));
        ranOut.push_back(CommandSeen(kind, CommandOutcome::RanOut));
    }
    std::vector<std::string> whole, verdicts;
    // Both ends are included. Each form adds one name to whole and six to verdicts, and as Ok is
    // among the six, one intact frame counts as reached in both groups.
    for (int k = static_cast<int>(FirstMessage); k <= static_cast<int>(LastMessage); ++k) {
        const auto kind = static_cast<monitor::Kind>(k);
        whole.push_back(MessageSeen(kind, monitor::Verdict::Ok));
        for (monitor::Verdict v : FrameVerdicts)
            verdicts.push_back(MessageSeen(kind, v));
    }
    std::vector<std::string> displays, styles;
    // The limits here and in the next loop are inclusive and have to stay below 255, where a u8
    // counter would wrap to 0 and the loop would not end.
    for (u8 d = 0; d <= LastMainDisplay; ++d)
        displays.push_back(DisplayDrawn(d));
    for (u8 s = 0; s <= LastCompassStyle; ++s)
        styles.push_back(CompassStyleDrawn(s));
    // The summary and the HTML table show the groups in this order.
    return {
        {"pages", pages},
        {"key events on pages", keys},
        {"key events in edit mode", editKeys},
        {"settings changed", changed},
        {"settings back to their power-on value", back},
        {"commands sent", sent},
        {"commands acknowledged", acknowledged},
        {"commands that ran out unanswered", ranOut},
        {"message forms received whole", whole},
        {"message forms by verdict", verdicts},
        {"display modes", displays},
        {"compass styles", styles},
        {"lamp colours", {LampShown(Lamp::Maroon), LampShown(Lamp::Red)}},
        {"power", {SplashShown, PoweredOff, NestedPowerOn, PowerOnRestarted}},
    };
}

} // namespace zeph::bench
