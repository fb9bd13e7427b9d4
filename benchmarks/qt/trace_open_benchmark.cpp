// Opening an hour's trace in the monitor: 432,000 records (100 attitude
// frames and 20 headings a second, meanings and all, as the window writes
// them) read, decoded and shown in a window of their own (offscreen). The
// memory counter is what the open window holds, from the process's resident
// size before and after.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "host/monitor/monitor_model.h"
#include "host/monitor/monitor_window.h"
#include "host/monitor/trace_window.h"
#include "link/tests/test_frames.h"
#include "monitor/decoder.h"
#include "monitor/line_stats.h"
#include "monitor/trace.h"

namespace {

constexpr int Seconds = 3600;

// The hour's trace, written once.
const std::string& HourTrace() {
    static const std::string path = [] {
        const std::string p = "/tmp/zeph-hour-" + std::to_string(getpid()) + ".trace";
        const std::vector<zeph::u8> attitude = zeph::test::Frame(
            229, {55, 0, 0x2C, 0x01, 0xF0, 0xFF, 0, 0, 3, 0, 1, 0, 0x5A, 0, 0, 0, 0xFE, 0xFF});
        const std::vector<zeph::u8> heading = zeph::test::Frame(229, {50, 0x2C, 0x01, 2});
        monitor::Decoder decoder;
        std::vector<monitor::Record> records;
        std::ofstream out(p);
        out << monitor::TraceHeading("the benchmark's start");
        for (int s = 0; s < Seconds; ++s) {
            for (int i = 0; i < 120; ++i) {
                const std::vector<zeph::u8>& frame = i % 6 == 5 ? heading : attitude;
                const monitor::Micros time = monitor::Micros{s} * 1'000'000 + i * 8'333;
                decoder.Feed(monitor::Direction::Rx, time, frame.data(), frame.size(), records);
            }
            for (const monitor::Record& r : records)
                out << monitor::TraceLine(r) << '\n';
            records.clear();
        }
        return p;
    }();
    return path;
}

long ResidentKilobytes() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_OpenHourTrace(benchmark::State& state) {
    const QString path = QString::fromStdString(HourTrace());
    state.counters["file MB"] = static_cast<double>(QFile(path).size()) / 1e6;
    double most = 0; // the first opening's: later ones reuse memory the first has freed
    for (auto _ : state) {
        const long before = ResidentKilobytes();
        QString error;
        std::unique_ptr<zeph::host::MonitorWindow> window(zeph::host::OpenTraceWindow(path, nullptr, &error));
        if (window == nullptr) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        window->show();
        QApplication::processEvents();
        state.counters["records"] = static_cast<double>(window->Table->model()->rowCount());
        most = std::max(most, static_cast<double>(ResidentKilobytes() - before) / 1024);
        state.counters["window MB"] = most;
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenHourTrace)->Iterations(3)->Unit(benchmark::kMillisecond);

// The statistics panel's figures over the hour's records, counted as the
// window counts them once when the trace opens (later it counts only the
// records that come, and an opened trace has none).
void BM_HourStatistics(benchmark::State& state) {
    QString error;
    std::unique_ptr<zeph::host::MonitorWindow> window(
        zeph::host::OpenTraceWindow(QString::fromStdString(HourTrace()), nullptr, &error));
    if (window == nullptr) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    const auto* model = qobject_cast<const zeph::host::MonitorModel*>(window->Table->model());
    for (auto _ : state) {
        monitor::StatsCounter counter;
        for (std::size_t i = 0; i < model->Kept(); ++i)
            counter.Add(model->KeptRecord(i));
        benchmark::DoNotOptimize(monitor::StatsText(counter.Stats()));
    }
}
BENCHMARK(BM_HourStatistics)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(HourTrace().c_str());
    return 0;
}
