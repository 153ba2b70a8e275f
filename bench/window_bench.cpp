// Generating in the real window on the real clock: from the click on "Erzeuge Tabelle" to the table
// painted in the pane, against the floor of 5,000 steps on a millisecond each, and the CPU it costs.
#include "generator/code_table.h"
#include "ui/output_pane.h"
#include "ui/unit1.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

using namespace vulo::ui;

namespace {

double processCpuSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// Every step has a millisecond of its own, so no table comes sooner than this.
constexpr double FloorSeconds = vulo::GroupsPerTable / 1000.0;

void BM_GenerateClickToPainted(benchmark::State& state) {
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("window not exposed");
        return;
    }
    double wallSeconds = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.Bt_CheckClick();
        QApplication::processEvents();
        QEventLoop untilGenerated;
        QObject::connect(&form, &TForm1::generateEnded, &untilGenerated, &QEventLoop::quit);
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        const double cpuBefore = processCpuSeconds();
        QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
        untilGenerated.exec();
        form.repaint(); // painted, not just queued
        QApplication::processEvents();
        cpuSeconds += processCpuSeconds() - cpuBefore;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
    const auto tables = static_cast<double>(state.iterations());
    // Goals: at most 1.08 times the floor, and at most 10 % of one core over the generate.
    state.counters["times_floor"] = wallSeconds / tables / FloorSeconds;
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpuSeconds / wallSeconds;
}
BENCHMARK(BM_GenerateClickToPainted)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
