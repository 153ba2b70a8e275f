// A table made on the window's clock away from the window's thread: one clock reading per step, progress
// as it goes, and a way to stop it.
#pragma once

#include "generator/code_group.h"
#include "generator/code_table.h"
#include "ui/session/step_sources.h"

#include <QObject>

#include <memory>
#include <optional>
#include <thread>

namespace vulo::ui {

// Every step waits for a clock millisecond of its own, so a table takes a little over five seconds. The
// steps run on a thread of their own, so that the window keeps painting and answering meanwhile; what
// they report reaches the window through its event loop.
class PacedGenerate final : public QObject {
    Q_OBJECT

public:
    explicit PacedGenerate(StepSources sources, QObject* parent = nullptr);
    // Stops a running generate and waits for its thread, which ends within one step.
    ~PacedGenerate() override;

    // Starts 5,000 steps from `start`; one generate at a time.
    void start(const vulo::TCodeGroup& start);
    // Stops the running generate: nothing more is heard of it, and its table is thrown away.
    void stop();
    bool running() const { return m_running; }

    // The finished table, taken once after `finished`.
    vulo::GeneratedTable takeTable();

Q_SIGNALS:
    // Steps done so far, heard as the share done changes by a percent.
    void progressed(int stepsDone);
    void finished();

private:
    void run(std::stop_token stop, vulo::TCodeGroup start, int run);
    void report(int run, int stepsDone);
    void complete(int run, std::shared_ptr<vulo::GeneratedTable> table);
    void joinStopped();

    StepSources m_sources;
    std::jthread m_thread;
    std::shared_ptr<vulo::GeneratedTable> m_table;
    // Each generate has a number; what a stopped one still posts carries an old number and is ignored.
    int m_run = 0;
    bool m_running = false;
};

} // namespace vulo::ui
