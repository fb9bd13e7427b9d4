// The Wireshark dissector (tools/wireshark/zeph.lua) and the sigrok decoder
// (tools/sigrok/zeph/pd.py) carry their own copies of the link's facts: the
// line's constants, the twenty command kinds with their forms and names, the
// names of the factor steps and tilt modes, and the units' names. Each copy is
// read from its file here and held to the tables it was copied from.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "link/command_forms.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/message_forms.h"
#include "link/value_names.h"
#include "monitor/record.h"

namespace {

// How one file writes its tables.
struct Dialect {
    // Ends the test's name, so it may hold only what gtest allows there: letters, digits and
    // underscores.
    const char* name;
    const char* path;     // from the source folder
    std::regex constants; // a line "NAMES = VALUES", comma-separated
    // The start and end markers are plain text searched for as written, not patterns. A change of
    // spacing in the tool's file is enough to lose the table.
    const char* commandsStart;
    const char* commandsEnd;
    // The tests read the groups by position, so both dialects must capture these five in this
    // order.
    std::regex commandRow; // unit, group, fixed bytes, arguments, name
    const char* unitsStart;
    const char* unitsEnd;
    std::regex unitEntry; // unit constant, name
    const char* tiltStart;
    std::regex tiltEntry; // mode, name
    const char* factorNamesStart;
    const char* bumpValuesStart;
    const char* slewValuesStart;
    std::regex text; // a string literal
};

// The end marker "\n}" is a brace at the start of a line. The rows hold braces of their own, which
// would otherwise end the table at its first row.
const Dialect Lua{"lua",
                  "tools/wireshark/zeph.lua",
                  std::regex(R"re(local ([A-Za-z, ]+) = ([0-9A-Fa-fx, ]+))re"),
                  "local commands = {",
                  "\n}",
                  std::regex(R"re(\{ (\w+), (\w+), \{ ?([0-9, ]*?) ?\}, "([a-z]*)", "([^"]*)" \})re"),
                  "local units = {",
                  "\n}",
                  std::regex(R"re(\[(\w+)\] = "([^"]*)")re"),
                  "local tiltModes = {",
                  std::regex(R"re(\[(\d+)\] = "([^"]*)")re"),
                  "local factorNames = {",
                  "local bumpValues = {",
                  "local slewValues = {",
                  std::regex(R"re("([^"]*)")re")};

// Same fields as for Lua, in the same order, with Python's brackets and single quotes. The command
// table ends at a bracket that starts a line, because each row has brackets for its fixed bytes.
const Dialect Python{"python",
                     "tools/sigrok/zeph/pd.py",
                     std::regex(R"re(([A-Z_, ]+) = ([0-9A-Fa-fx, ]+))re"),
                     "COMMANDS = [",
                     "\n]",
                     std::regex(R"re(\((\w+), (\w+), \[([0-9, ]*)\], '([a-z]*)', '([^']*)'\))re"),
                     "UNITS = {",
                     "}\n",
                     std::regex(R"re((\w+): '([^']*)')re"),
                     "TILT_MODES = {",
                     std::regex(R"re((\d+): '([^']*)')re"),
                     "FACTOR_NAMES = [",
                     "BUMP_VALUES = [",
                     "SLEW_VALUES = [",
                     std::regex(R"re('([^']*)')re")};

// The link's constants, by their names in each file.
struct Constant {
    // The names must be spelled as in each file; one that is not found there reads as -1 and fails
    // its comparison.
    const char* lua;
    const char* python;
    long value;
};
const Constant Constants[] = {
    {"FrameStart", "FRAME_START", zeph::FrameStart},
    {"FrameEnd", "FRAME_END", zeph::FrameEnd},
    {"ChecksumSeed", "CHECKSUM_SEED", zeph::ChecksumSeed},
    {"Compass", "COMPASS", zeph::CompassAddress},
    {"Display", "DISPLAY", zeph::DisplayAddress},
    {"Attitude", "ATTITUDE", zeph::AttitudeAddress},
    {"Broadcast", "BROADCAST", zeph::BroadcastAddress},
    {"LowestAddress", "LOWEST_ADDRESS", zeph::LowestAddress},
    {"RxPayloadSize", "RX_PAYLOAD_SIZE", zeph::RxPayloadSize},
    {"CompassCommand", "COMPASS_COMMAND", zeph::CompassCommand},
    {"AttitudeCommand", "ATTITUDE_COMMAND", zeph::AttitudeCommand},
    {"MsgAck", "MSG_ACK", zeph::MsgAck},
    {"MsgHeading", "MSG_HEADING", zeph::MsgCompassHeading},
    {"MsgRaw", "MSG_RAW", zeph::MsgCompassRaw},
    {"MsgAttitude", "MSG_ATTITUDE", zeph::MsgAttitude},
    {"RangeExceeded", "RANGE_EXCEEDED", zeph::AttitudeRangeExceeded},
    {"NegativeG", "NEGATIVE_G", zeph::AttitudeNegativeG},
};

std::string Trimmed(std::string s) {
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Cuts a list at its commas and drops blank items, so "21, 1" gives "21" and "1", and an empty
// list or a trailing comma adds nothing.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        if (!Trimmed(item).empty()) items.push_back(Trimmed(item));
    return items;
}

const char* ArgsWord(zeph::CommandArgs args) {
    switch (args) {
    case zeph::CommandArgs::None: return "";
    case zeph::CommandArgs::AB: return "ab";
    case zeph::CommandArgs::A: return "a";
    case zeph::CommandArgs::AA: return "aa";
    }
    // Reached only by a value outside the four above. No row can match it, since the row patterns
    // take just the letters a to z there.
    return "?";
}

// gtest finds this by its name and signature and prints the file's path for a failing parameter
// instead of a pointer.
void PrintTo(const Dialect* d, std::ostream* os) {
    *os << d->path;
}

// Reads one analyser's file afresh for each test: text_ keeps it whole for the table searches,
// constants_ holds the single-line assignments. The parameter is a pointer to one of the two
// dialects above.
class AnalyserCopy : public testing::TestWithParam<const Dialect*> {
  protected:
    void SetUp() override {
        const Dialect& d = *GetParam();
        std::ifstream in(std::string(ZEPH_SOURCE_DIR) + "/" + d.path);
        // A fatal failure here also keeps the test's body from running, so a missing file is
        // reported once and not as a list of wrong values.
        ASSERT_TRUE(in) << d.path;
        std::stringstream s;
        s << in.rdbuf();
        text_ = s.str();
        std::istringstream lines(text_);
        std::string line;
        while (std::getline(lines, line)) {
            std::smatch m;
            // The whole line must match, so an indented assignment, or one with a comment after
            // it, is passed over.
            if (!std::regex_match(line, m, d.constants)) continue;
            const std::vector<std::string> names = Split(m[1]);
            const std::vector<std::string> values = Split(m[2]);
            // Names and values pair by position: "A, B = 1, 0x10" gives A 1 and B 16. Lines with
            // unequal counts are no such assignment and are left out.
            if (names.size() != values.size()) continue;
            // Base 0 lets the prefix decide, so 0x10 reads as 16 and 10 as ten; a leading zero
            // would mean octal.
            for (std::size_t i = 0; i < names.size(); ++i)
                constants_[names[i]] = std::stol(values[i], nullptr, 0);
        }
    }

    // The text from `start` to the next `end`, or empty.
    std::string Block(const char* start, const char* end = nullptr) const {
        // The returned text begins with the start marker itself, so an entry pattern must not
        // match anything within the marker.
        const std::size_t from = text_.find(start);
        if (from == std::string::npos) return {};
        // Without an end marker the block stops at the end of the line, so the tables read that
        // way must stand on one line. If the end is not found, the rest of the file is taken.
        const std::size_t to = end ? text_.find(end, from) : text_.find('\n', from);
        return text_.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }

    // Every match of `entry` in the block, its groups 1.. each.
    static std::vector<std::vector<std::string>> Entries(const std::string& block, const std::regex& entry) {
        std::vector<std::vector<std::string>> all;
        // A default-built iterator marks the end. Text between matches is skipped without notice,
        // so a malformed row shows only as a missing entry.
        for (auto it = std::sregex_iterator(block.begin(), block.end(), entry); it != std::sregex_iterator();
             ++it) {
            std::vector<std::string> groups;
            // Group 0 is the whole match and is left out, so index 0 of an entry is the pattern's
            // first group.
            for (std::size_t g = 1; g < it->size(); ++g)
                groups.push_back((*it)[g]);
            all.push_back(groups);
        }
        return all;
    }

    // A constant of the file by its name there, -1 where it has none.
    long ConstantOf(const std::string& name) const {
        const auto it = constants_.find(name);
        // The constants pattern takes no minus sign, so -1 cannot be a value read from the file.
        return it == constants_.end() ? -1 : it->second;
    }

    std::string text_;
    std::map<std::string, long> constants_;
};

TEST_P(AnalyserCopy, HoldsTheLinksConstants) {
    const Dialect& d = *GetParam();
    for (const Constant& c : Constants) {
        // The dialect is told by its address, which works because the suite is given pointers to
        // these very objects, not copies.
        const char* name = &d == &Lua ? c.lua : c.python;
        EXPECT_EQ(ConstantOf(name), c.value) << d.path << ": " << name;
    }
}

TEST_P(AnalyserCopy, HoldsEveryCommandKindAsTheLinkForms) {
    const Dialect& d = *GetParam();
    const auto rows = Entries(Block(d.commandsStart, d.commandsEnd), d.commandRow);
    // Must be fatal: the loop below indexes CommandForms by row, and more rows than kinds would
    // read past its end.
    ASSERT_EQ(rows.size(), std::size_t(zeph::CommandKinds)) << d.path << ": the rows of " << d.commandsStart;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const zeph::CommandForm& form = zeph::CommandForms[k];
        const std::vector<std::string>& row = rows[k];
        SCOPED_TRACE(std::string(d.path) + ": kind " + std::to_string(k) + " " + row[4]);
        // The copy writes the unit and the group as constant names, so they are looked up in the
        // same file before they are compared.
        EXPECT_EQ(ConstantOf(row[0]), form.address);
        EXPECT_EQ(ConstantOf(row[1]), form.group);
        std::vector<std::string> fixed;
        // Only the first fixedCount bytes count; the padding zero in a form such as {9, 0} is not
        // expected in the copy. They are compared as decimal text.
        for (int i = 0; i < form.fixedCount; ++i)
            fixed.push_back(std::to_string(form.fixed[i]));
        EXPECT_EQ(Split(row[2]), fixed);
        EXPECT_EQ(row[3], ArgsWord(form.args));
        EXPECT_EQ(row[4], form.name);
    }
}

TEST_P(AnalyserCopy, NamesTheValuesAsTheLink) {
    const Dialect& d = *GetParam();
    // A tilt mode whose name is blank has none in the copy.
    std::map<std::string, std::string> tilt;
    for (const auto& e : Entries(Block(d.tiltStart), d.tiltEntry))
        tilt[e[0]] = e[1];
    std::map<std::string, std::string> expected;
    // Mode numbers are the keys, so a blank name leaves a gap and does not shift the modes after
    // it.
    for (int mode = 0; mode < 4; ++mode)
        if (!Trimmed(zeph::TiltCompNames[mode]).empty())
            expected[std::to_string(mode)] = Trimmed(zeph::TiltCompNames[mode]);
    EXPECT_EQ(tilt, expected) << d.path << ": " << d.tiltStart;

    std::vector<std::string> factorNames;
    for (const auto& e : Entries(Block(d.factorNamesStart), d.text))
        factorNames.push_back(e[0]);
    // Compared as whole lists, so order counts as well as spelling: a step's place is its number.
    EXPECT_EQ(factorNames,
              std::vector<std::string>(std::begin(zeph::FactorNames), std::end(zeph::FactorNames)))
        << d.path;
    const auto values = [&](const char* start) {
        std::vector<long> all;
        // Takes each run of digits as a number. The start marker is part of the block but has no
        // digits in it, so it adds none.
        for (const auto& e : Entries(Block(start), std::regex(R"re((\d+))re")))
            all.push_back(std::stol(e[0]));
        return all;
    };
    EXPECT_EQ(values(d.bumpValuesStart),
              std::vector<long>(std::begin(zeph::BumpFactorValues), std::end(zeph::BumpFactorValues)))
        << d.path;
    EXPECT_EQ(values(d.slewValuesStart),
              std::vector<long>(std::begin(zeph::SlewFactorValues), std::end(zeph::SlewFactorValues)))
        << d.path;
}

TEST_P(AnalyserCopy, NamesTheUnitsAsTheMonitor) {
    const Dialect& d = *GetParam();
    std::map<long, std::string> units;
    // Keyed by address, so the order of the units in the file does not matter. A unit whose
    // constant is not found lands at -1.
    for (const auto& e : Entries(Block(d.unitsStart, d.unitsEnd), d.unitEntry))
        units[ConstantOf(e[0])] = e[1];
    std::map<long, std::string> expected;
    for (const monitor::NamedUnit& u : monitor::NamedUnits())
        expected[u.address] = std::string(u.name);
    EXPECT_EQ(units, expected) << d.path << ": " << d.unitsStart;
}

INSTANTIATE_TEST_SUITE_P(Tables, AnalyserCopy, testing::Values(&Lua, &Python),
                         [](const testing::TestParamInfo<const Dialect*>& param) {
                             // Gives each test a readable ending, as in
                             // Tables/AnalyserCopy.HoldsTheLinksConstants/lua.
                             return param.param->name;
                         });

} // namespace
