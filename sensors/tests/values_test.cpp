// The console, a scenario and the command line take each value in one
// range: what one of them refuses, the others refuse too.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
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
        // Decimal numbers only, as a trace's times.
        {"heading", "0x10", false},
        {"heading", "inf", false},
        {"heading", "1e2", true},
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

} // namespace
