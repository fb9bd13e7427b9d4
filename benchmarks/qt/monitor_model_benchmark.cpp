// The link monitor's table: records added in batches, as the window adds a
// frame's worth at a time, with a table view showing them (offscreen).
// Items per second is records added per second; the table is full, so every
// batch also drops as many of the oldest.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <vector>

#include "host/monitor/monitor_model.h"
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
