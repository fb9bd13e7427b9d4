// A saved state's save and load, as a host does them: the unit's variables
// taken and the text written to a file, and the file read, checked and put
// back. The state is a real one: the bench's, paced line, with frames on
// the wire, saved by a script at the end of a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/executor.h"
#include "bench/script_parser.h"
#include "hosting/saved_state.h"

namespace {

const std::string Folder = std::filesystem::temp_directory_path() / "zeph-saved-state-benchmark";

// A state with the compass display, a slider moved and attitude frames half across the wire.
const std::string& StatePath() {
    static const std::string path = [] {
        std::filesystem::create_directories(Folder);
        const std::string file = Folder + "/bench.state";
        zeph::bench::Script script;
        std::string error;
        const std::string frame = "rxframe E5 37 00 00 00 00 00 00 00 05 00 01 00 00 00 00 00 00 00\n";
        zeph::bench::ParseScript("connect\non\nwait 85\nright\nslider pitch 12\n" + frame + frame + frame +
                                     frame + frame + "wait\nsave state " + file + "\n",
                                 "s.zb", Folder, script, error);
        zeph::bench::Executor(script, zeph::bench::RunOptions{}).Run();
        return file;
    }();
    return path;
}

void SaveToFile(benchmark::State& state) {
    zeph::hosting::SavedState saved;
    std::string error;
    if (!zeph::hosting::ReadStateFile(StatePath(), saved, error)) state.SkipWithError(error.c_str());
    const std::string out = Folder + "/saved.state";
    for (auto _ : state) {
        zeph::hosting::TakeUnit(saved.unit);
        if (!zeph::hosting::WriteStateFile(out, saved, error)) state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
}
BENCHMARK(SaveToFile)->Unit(benchmark::kMicrosecond);

void LoadFromFile(benchmark::State& state) {
    for (auto _ : state) {
        zeph::hosting::SavedState loaded;
        std::string error;
        if (!zeph::hosting::ReadStateFile(StatePath(), loaded, error)) state.SkipWithError(error.c_str());
        zeph::hosting::PutUnit(loaded.unit);
    }
}
BENCHMARK(LoadFromFile)->Unit(benchmark::kMicrosecond);

// The text alone, without the file system.
void WriteText(benchmark::State& state) {
    zeph::hosting::SavedState saved;
    std::string error;
    zeph::hosting::ReadStateFile(StatePath(), saved, error);
    for (auto _ : state)
        benchmark::DoNotOptimize(zeph::hosting::WriteSavedState(saved));
}
BENCHMARK(WriteText)->Unit(benchmark::kMicrosecond);

void ReadText(benchmark::State& state) {
    zeph::hosting::SavedState saved;
    std::string error;
    zeph::hosting::ReadStateFile(StatePath(), saved, error);
    const std::string text = zeph::hosting::WriteSavedState(saved);
    for (auto _ : state) {
        zeph::hosting::SavedState read;
        benchmark::DoNotOptimize(zeph::hosting::ReadSavedState(text, read, error));
    }
}
BENCHMARK(ReadText)->Unit(benchmark::kMicrosecond);

} // namespace
