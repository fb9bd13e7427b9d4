// The link monitor's table: records added in batches, as the window adds a
// frame's worth at a time, with a table view showing them (offscreen).
// Items per second is records added per second; the table is full, so every
// batch also drops as many of the oldest. Then the window's publish, four a
// second, of a quarter second's records of a long session (the table full)
// with the statistics or the plot shown, beside counting every kept record
// afresh, which each publish did before the statistics counted as they came.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <vector>

#include "host/monitor/monitor_model.h"
#include "host/monitor/monitor_plot.h"
#include "host/monitor/monitor_window.h"
#include "link/tests/test_frames.h"
#include "monitor/decoder.h"

namespace {

std::vector<monitor::Record> Batch(std::size_t count) {
    const std::vector<zeph::u8> frame =
        zeph::test::Frame(229, {55, 0, 0x2C, 0x01, 0xF0, 0xFF, 0, 0, 3, 0, 1, 0, 0x5A, 0, 0, 0, 0xFE, 0xFF});
    monitor::Decoder decoder;
    std::vector<monitor::Record> records;
    for (std::size_t i = 0; i < count; ++i)
        decoder.Feed(monitor::Direction::Rx, static_cast<monitor::Micros>(i) * 100, frame.data(),
                     frame.size(), records);
    return records;
}

// Fills the model to its bound: the steady state of a long session.
void FillToBound(zeph::host::MonitorModel& model, const std::vector<monitor::Record>& records) {
    while (model.Kept() < zeph::host::MonitorBound) {
        std::vector<monitor::Record> copy = records;
        model.Append(std::move(copy), 0);
    }
}

void BM_AppendBatches(benchmark::State& state) {
    const std::size_t batch = static_cast<std::size_t>(state.range(0));
    zeph::host::MonitorModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(900, 500);
    view.show();
    const std::vector<monitor::Record> records = Batch(batch);
    FillToBound(model, records);
    for (auto _ : state) {
        std::vector<monitor::Record> copy = records;
        model.Append(std::move(copy), 0);
        view.scrollToBottom();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(batch));
}
BENCHMARK(BM_AppendBatches)->Arg(40)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_AppendBatchesNoView(benchmark::State& state) {
    const std::size_t batch = static_cast<std::size_t>(state.range(0));
    zeph::host::MonitorModel model;
    const std::vector<monitor::Record> records = Batch(batch);
    FillToBound(model, records);
    for (auto _ : state) {
        std::vector<monitor::Record> copy = records;
        model.Append(std::move(copy), 0);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(batch));
}
BENCHMARK(BM_AppendBatchesNoView)->Arg(40)->Arg(4000)->Unit(benchmark::kMillisecond);

// A quarter second at 100 attitude frames a second and 20 headings, with
// the times going on from batch to batch.
std::vector<monitor::Record> QuarterSecond(monitor::Micros from) {
    std::vector<monitor::Record> records = Batch(30);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].time = from + static_cast<monitor::Micros>(i) * 8333;
    return records;
}

void BM_PublishFull(benchmark::State& state, bool statistics, bool plot) {
    zeph::host::MonitorModel model;
    zeph::host::MonitorWindow window(&model);
    window.StatisticsButton->setChecked(statistics);
    window.PlotButton->setChecked(plot);
    window.show();
    monitor::Micros t = 0;
    while (model.Kept() < zeph::host::MonitorBound) {
        model.Append(QuarterSecond(t), 0);
        t += 250'000;
    }
    model.Publish();
    QApplication::processEvents();
    for (auto _ : state) {
        model.Append(QuarterSecond(t), 0);
        t += 250'000;
        model.Publish();
        QApplication::processEvents();
    }
}
BENCHMARK_CAPTURE(BM_PublishFull, hidden, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PublishFull, statistics, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PublishFull, plot, false, true)->Unit(benchmark::kMillisecond);

// What a publish with the statistics shown cost before: every kept record
// counted again.
void BM_CountEveryKeptRecord(benchmark::State& state) {
    std::vector<monitor::Record> kept;
    for (monitor::Micros t = 0; kept.size() < zeph::host::MonitorBound; t += 250'000)
        for (monitor::Record& r : QuarterSecond(t))
            kept.push_back(std::move(r));
    for (auto _ : state) {
        monitor::StatsCounter counter;
        for (const monitor::Record& r : kept)
            counter.Add(r);
        benchmark::DoNotOptimize(monitor::StatsText(counter.Stats()));
    }
}
BENCHMARK(BM_CountEveryKeptRecord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
