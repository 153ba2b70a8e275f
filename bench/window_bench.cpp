// Generating in the real window: from the click on "Erzeuge Tabelle" to the table painted in the pane.
#include "ui/output_pane.h"
#include "ui/unit1.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace vulo::ui;

namespace {

void BM_GenerateClickToPainted(benchmark::State& state) {
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("window not exposed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        form.Bt_CheckClick();
        QApplication::processEvents();
        state.ResumeTiming();
        QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
        form.repaint(); // painted, not just queued
        QApplication::processEvents();
    }
}
BENCHMARK(BM_GenerateClickToPainted)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
