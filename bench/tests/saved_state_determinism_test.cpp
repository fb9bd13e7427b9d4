// The property saved states rest on: over every script of tests/scripts, a
// run that saves a state after its K-th line, and a second run that loads
// that state and goes on with the lines after it, present between them the
// same pictures and the same records of the line, at the same times, as the
// run that was never cut. K takes every place in every script; where a
// state is refused (inside the splash, a command exchange, a nested
// power-on, while a replay plays) the refusal must say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/executor.h"
#include "bench/script_parser.h"
#include "bench/tests/bench_run.h"
#include "monitor/hex_text.h"

namespace zeph::bench::test {
namespace {

// One thing a run showed: a picture or a record, with its time, and its
// bytes kept as they are (written out in hexadecimal only to say where two
// runs part, as making the text of every picture was most of the work).
struct Shown {
    std::string head; // what it is, when, and for a record its direction and verdict
    std::vector<u8> bytes;
    bool operator==(const Shown&) const = default;
    std::string Text() const { return head + " " + monitor::HexBytes(bytes); }
};

// What one run showed, and where its scripted lines ended.
class Watch final : public RunWatcher, public Controller {
  public:
    std::vector<Shown> shown; // pictures and records, in the order they came
    std::size_t shownAtEnd = 0;
    std::vector<std::string> errors;

    void Presented(monitor::Micros time, const u8* picture) override {
        shown.push_back({"picture " + std::to_string(time), {picture, picture + FrameBufferSize}});
    }
    void Take(const monitor::Record& r) override {
        shown.push_back({"record " + std::to_string(r.time) + " " +
                             std::string(monitor::DirectionName(r.direction)) + " " +
                             std::string(monitor::VerdictName(r.verdict)),
                         r.bytes});
    }
    // The script's lines have all run: what came so far came before the end.
    const Command* Next() override {
        if (!ended_) shownAtEnd = shown.size();
        ended_ = true;
        return nullptr;
    }
    void Printed(const std::string&) override {}
    void Failed(const Failure&) override {}
    void Noted(const std::string&) override {}
    void Erred(const std::string& message) override { errors.push_back(message); }

  private:
    bool ended_ = false;
};

void RunWatched(const Script& script, const std::string& artifacts, Watch& watch) {
    RunOptions options;
    options.artifactsDir = artifacts;
    options.watcher = &watch;
    Executor(script, options, &watch).Run();
}

Script Part(const Script& whole, std::size_t from, std::size_t to) {
    Script part{whole.name, whole.folder, {}, {}, whole.text};
    part.commands.assign(whole.commands.begin() + static_cast<std::ptrdiff_t>(from),
                         whole.commands.begin() + static_cast<std::ptrdiff_t>(to));
    return part;
}

Command StateLine(Op op, const std::string& path) {
    Command c;
    c.op = op;
    c.text = path;
    return c;
}

bool SaysWhyNot(const std::string& error) {
    for (const char* why : {"save state: the unit is inside", "save state: the unit is waiting to send",
                            "save state: a replay is playing"})
        if (error.starts_with(why)) return true;
    return false;
}

// The scripts of tests/scripts, as they stand when the test runs.
std::vector<std::filesystem::path> Scripts() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(ZEPH_SCRIPTS_DIR))
        if (entry.path().extension() == ".zb") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Every script is run whole, then cut after its K-th line for every K and
// resumed. The cuts are dealt out to eight tests, K modulo eight, which run
// side by side: a script's cuts cost the square of its length, and dealt out
// by script the longest one alone would be a quarter of the work.
constexpr std::size_t CutShares = 8;

class SavedStateCuts : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SavedStateCuts, ARunCutAnywhereAndResumedShowsWhatTheWholeRunShowed) {
    const std::size_t share = GetParam();
    const std::string folder = MakeFolder();
    const std::string state = folder + "/cut.state";
    const std::vector<std::filesystem::path> paths = Scripts();
    ASSERT_FALSE(paths.empty());
    int cuts = 0;
    int refused = 0;
    for (const std::filesystem::path& path : paths) {
        Script script;
        std::string error;
        ASSERT_TRUE(LoadScript(path.string(), script, error)) << error;
        Watch whole;
        RunWatched(script, folder, whole);
        ASSERT_TRUE(whole.errors.empty()) << path << ": " << whole.errors.front();
        for (std::size_t k = share; k < script.commands.size(); k += CutShares) {
            std::filesystem::remove(state);
            Script before = Part(script, 0, k);
            before.commands.push_back(StateLine(Op::SaveState, state));
            Watch first;
            RunWatched(before, folder, first);
            if (!first.errors.empty()) {
                EXPECT_TRUE(SaysWhyNot(first.errors.front()))
                    << path.filename() << " after line " << script.commands[k > 0 ? k - 1 : 0].line << ": "
                    << first.errors.front();
                ++refused;
                continue;
            }
            // A close line before the cut ends the run there.
            if (!std::filesystem::exists(state)) continue;
            ++cuts;
            Script after = Part(script, k, script.commands.size());
            after.commands.insert(after.commands.begin(), StateLine(Op::LoadState, state));
            Watch second;
            RunWatched(after, folder, second);
            ASSERT_TRUE(second.errors.empty()) << second.errors.front();
            std::vector<Shown> both(first.shown.begin(),
                                    first.shown.begin() + static_cast<std::ptrdiff_t>(first.shownAtEnd));
            both.insert(both.end(), second.shown.begin(), second.shown.end());
            // The first place they part, rather than two long lists.
            std::size_t same = 0;
            while (same < both.size() && same < whole.shown.size() && both[same] == whole.shown[same])
                ++same;
            ASSERT_TRUE(same == both.size() && same == whole.shown.size())
                << path.filename() << " cut after line " << (k > 0 ? script.commands[k - 1].line : 0) << " ("
                << first.shownAtEnd << " shown before the cut): they part at " << same << " of "
                << whole.shown.size() << ":\n  whole: "
                << (same < whole.shown.size() ? whole.shown[same].Text().substr(0, 120) : "(end)")
                << "\n  cut:   " << (same < both.size() ? both[same].Text().substr(0, 120) : "(end)");
        }
    }
    std::printf("%d cuts saved and resumed, %d refused where no state can be taken, over %zu scripts\n", cuts,
                refused, paths.size());
}

INSTANTIATE_TEST_SUITE_P(EveryEighthLine, SavedStateCuts, ::testing::Range<std::size_t>(0, CutShares),
                         [](const ::testing::TestParamInfo<std::size_t>& share) {
                             return "From" + std::to_string(share.param);
                         });

// Each script can be cut somewhere, whichever share its cuts fell to: the
// first line after which a state is saved.
TEST(SavedStates, EveryScriptCanBeCutSomewhere) {
    const std::string folder = MakeFolder();
    const std::string state = folder + "/cut.state";
    const std::vector<std::filesystem::path> paths = Scripts();
    ASSERT_FALSE(paths.empty());
    for (const std::filesystem::path& path : paths) {
        Script script;
        std::string error;
        ASSERT_TRUE(LoadScript(path.string(), script, error)) << error;
        bool saved = false;
        for (std::size_t k = 0; k < script.commands.size() && !saved; ++k) {
            std::filesystem::remove(state);
            Script before = Part(script, 0, k);
            before.commands.push_back(StateLine(Op::SaveState, state));
            Watch first;
            RunWatched(before, folder, first);
            saved = first.errors.empty() && std::filesystem::exists(state);
        }
        EXPECT_TRUE(saved) << path.filename() << " cannot be cut after any line";
    }
}

} // namespace
} // namespace zeph::bench::test
