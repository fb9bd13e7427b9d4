// The console, a scenario and the command line take each value in one
// range: what one of them refuses, the others refuse too.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "sensors/commands.h"
#include "sensors/options.h"
#include "sensors/scenario.h"

namespace {

bool ConsoleTakes(const std::string& line) {
    sensors::Command command;
    std::string error;
    return sensors::ParseCommand(line, command, error);
}

bool OptionTakes(const std::string& name, const std::string& value) {
    std::vector<std::string> words{"zeph-sensors", "--" + name, value};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    int exitCode = 0;
    std::fflush(stderr);
    return sensors::ParseOptions(static_cast<int>(argv.size()), argv.data(), exitCode).has_value();
}

bool ScenarioTakes(const std::string& text, std::string& error) {
    const std::string path = ::testing::TempDir() + "scenario-" + std::to_string(getpid()) + ".txt";
    std::ofstream(path, std::ios::binary) << text;
    sensors::Scenario scenario;
    const bool loaded = scenario.Load(path, error);
    std::remove(path.c_str());
    return loaded;
}

TEST(SensorValues, TheConsoleTheScenarioAndTheOptionsShareEachRange) {
    const struct {
        const char* name;
        const char* value;
        bool taken; // from the ranges in docs/sensors.md
    } cases[] = {
        // A rate is 0 (none) or one a day to 100: 1e-300 once flooded the line.
        {"rate", "1e-300", false},
        {"rate", "0.0000115", false},
        {"rate", "0.0000116", true},
        {"rate", "0", true},
        {"rate", "100", true},
        {"rate", "100.5", false},
        {"attitude-rate", "1e-300", false},
        {"heading-rate", "0.00001", false},
        {"heading", "359", true},
        {"heading", "360", false},
        {"pitch", "-90", true},
        {"pitch", "-91", false},
        {"bank", "180", true},
        {"slip", "-128", false},
        {"turn", "32767", true},
        {"turn", "32768", false},
        {"drop", "100", true},
        {"corrupt", "-1", false},
        {"delay", "60000", true},
        {"delay", "60001", false},
        {"delay", "1.5", false},
        // A time with its unit, in the same range.
        {"delay", "0.5s", true},
        {"delay", "60s", true},
        {"delay", "1m", true},
        {"delay", "60.001s", false},
        {"delay", "0.5ms", false},
        {"delay", "2x", false},
        // Decimal numbers only, as a trace's times.
        {"heading", "0x10", false},
        {"heading", "inf", false},
        {"heading", "1e2", true},
        // Faults of the wire: a bit error rate 0..1, a clock off -50..50 %,
        // a gap as a delay.
        {"noise", "1e-4", true},
        {"noise", "1", true},
        {"noise", "1.5", false},
        {"noise", "-1e-4", false},
        {"baud", "-50", true},
        {"baud", "4.5", true},
        {"baud", "51", false},
        {"gap", "2ms", true},
        {"gap", "60001", false},
    };
    for (const auto& c : cases) {
        const std::string line = std::string(c.name) + " " + c.value;
        std::string error;
        EXPECT_EQ(ConsoleTakes(line), c.taken) << "console: " << line;
        EXPECT_EQ(ScenarioTakes("at 1 " + line + "\n", error), c.taken)
            << "scenario: " << line << ": " << error;
        EXPECT_EQ(OptionTakes(c.name, c.value), c.taken) << "option: --" << line;
    }
}

TEST(SensorValues, ANulInAValueIsRefusedNotCutThere) {
    using namespace std::string_literals;
    for (const std::string& line :
         {"heading 1\0002"s, "delay 5\0009"s, "rate 1\0"s, "g 1.\0005"s, "g 3\0"s}) {
        std::string error;
        EXPECT_FALSE(ConsoleTakes(line)) << "console";
        EXPECT_FALSE(ScenarioTakes("at 1 " + line + "\n", error)) << "scenario";
        // The refusal shows the NUL, not a value cut at it.
        EXPECT_NE(error.find("\\x00"), std::string::npos) << error;
    }
}

TEST(SensorValues, AScenarioTimeIsADecimalNumber) {
    using namespace std::string_literals;
    const struct {
        std::string time;
        bool taken;
    } cases[] = {
        {"16", true}, {"2.5", true}, {"0x10", false}, {"1\0"s, false}, {"inf", false}, {"+3", true},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ScenarioTakes("at " + c.time + " show\n", error), c.taken) << c.time << error;
    }
}

// What a time with its unit comes to: the delay in milliseconds, a
// scenario's step due at its seconds and not before.
TEST(SensorValues, ATimeWithItsUnitIsWorthWhatItSays) {
    for (const auto& [value, ms] : {std::pair{"0.5s", 500}, {"500ms", 500}, {"1m", 60000}, {"250", 250}}) {
        std::vector<std::string> words{"zeph-sensors", "--delay", value};
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        int exitCode = 0;
        const std::optional<sensors::Options> o =
            sensors::ParseOptions(static_cast<int>(argv.size()), argv.data(), exitCode);
        ASSERT_TRUE(o.has_value()) << value;
        EXPECT_EQ(o->delayMs, ms) << value;
    }
    for (const auto& [time, seconds] : {std::pair{"1.5s", 1.5}, {"500ms", 0.5}, {"2m", 120.0}, {"3", 3.0}}) {
        const std::string path = ::testing::TempDir() + "due-" + std::to_string(getpid()) + ".txt";
        std::ofstream(path, std::ios::binary) << "at " << time << " show\n";
        sensors::Scenario scenario;
        std::string error;
        ASSERT_TRUE(scenario.Load(path, error)) << time << ": " << error;
        std::remove(path.c_str());
        sensors::ScenarioStep step;
        EXPECT_FALSE(scenario.NextDue(seconds - 0.001, step)) << time;
        EXPECT_TRUE(scenario.NextDue(seconds, step)) << time;
    }
    std::string error;
    EXPECT_FALSE(ScenarioTakes("at 1441m show\n", error));
    EXPECT_NE(error.find(":1: at 1441m: must be 0..86400 s"), std::string::npos) << error;
}

} // namespace
