// Generating in the real window, from the click on "Erzeuge Tabelle" to the table painted in the pane: by
// default, against the pane alone showing the same table text; on the clock, against the floor of 5,000
// steps on a millisecond each, and the CPU it costs.
#include "generator/code_table.h"
#include "tests/ui/fake_dialogs.h"
#include "ui/pane/output_pane.h"
#include "ui/window/unit1.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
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

double secondsSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// Every step on the clock has a millisecond of its own, so no such table comes sooner than this.
constexpr double FloorSeconds = vulo::GroupsPerTable / 1000.0;

// A window that gives up each table for the next one without a question.
std::unique_ptr<vulo::ui::UserDialogs> givingUpTables() {
    static DialogScript script;
    script.discardAnswer = vulo::ui::DiscardAnswer::Discard;
    return std::make_unique<FakeDialogs>(script);
}

// Accepts, clicks "Erzeuge Tabelle" and returns once the table is painted; the seconds that took.
double generateClickToPainted(TForm1& form) {
    form.Bt_CheckClick();
    QApplication::processEvents();
    QSignalSpy ended(&form, &TForm1::generateEnded);
    const auto began = std::chrono::steady_clock::now();
    QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
    if (ended.isEmpty()) {
        ended.wait(60'000);
    }
    // What changed is painted as the event loop paints it, not just queued.
    QApplication::processEvents();
    return secondsSince(began);
}

// The pane on its own, as the window shows it, cleared and given `text`; the seconds until it is painted.
double paneAloneShows(OutputPane& pane, const QString& text) {
    pane.clear();
    QApplication::processEvents();
    const auto began = std::chrono::steady_clock::now();
    pane.appendWhole(text);
    QApplication::processEvents();
    return secondsSince(began);
}

void BM_DefaultGenerateAgainstThePaneAlone(benchmark::State& state) {
    TForm1 form(givingUpTables());
    form.show();
    OutputPane pane;
    pane.setFont(form.RE_Ausgabe->font());
    pane.resize(form.RE_Ausgabe->size());
    pane.show();
    if (!QTest::qWaitForWindowExposed(&form) || !QTest::qWaitForWindowExposed(&pane)) {
        state.SkipWithError("window not exposed");
        return;
    }
    double generateSeconds = 0;
    double paneSeconds = 0;
    for (auto _ : state) {
        generateSeconds += generateClickToPainted(form);
        paneSeconds += paneAloneShows(pane, form.RE_Ausgabe->textWithCrLf());
    }
    const auto tables = static_cast<double>(state.iterations());
    // Goal: at most 1.5 times what the pane alone takes for the same text.
    state.counters["generate_ms"] = 1000 * generateSeconds / tables;
    state.counters["pane_alone_ms"] = 1000 * paneSeconds / tables;
    state.counters["times_pane_alone"] = generateSeconds / paneSeconds;
}
BENCHMARK(BM_DefaultGenerateAgainstThePaneAlone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->UseRealTime();

void BM_ClockGenerateClickToPainted(benchmark::State& state) {
    TForm1 form(givingUpTables());
    form.clockChoice->trigger();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("window not exposed");
        return;
    }
    double wallSeconds = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        wallSeconds += generateClickToPainted(form);
        cpuSeconds += processCpuSeconds() - cpuBefore;
    }
    const auto tables = static_cast<double>(state.iterations());
    // Goals: at most 1.08 times the floor, and at most 10 % of one core over the generate.
    state.counters["times_floor"] = wallSeconds / tables / FloorSeconds;
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpuSeconds / wallSeconds;
}
BENCHMARK(BM_ClockGenerateClickToPainted)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
