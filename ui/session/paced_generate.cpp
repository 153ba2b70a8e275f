// The window's generate on a thread of its own, paced to one clock reading per step.
#include "ui/session/paced_generate.h"

#include "generator/step_random.h"

#include <utility>

namespace vulo::ui {

PacedGenerate::PacedGenerate(StepSources sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources)) {}

PacedGenerate::~PacedGenerate() {
    stop();
    joinStopped();
}

void PacedGenerate::start(const vulo::TCodeGroup& start) {
    stop();
    joinStopped();
    m_table.reset();
    m_running = true;
    const int run = ++m_run;
    m_thread =
        std::jthread([this, start, run](std::stop_token stop) { this->run(std::move(stop), start, run); });
}

void PacedGenerate::stop() {
    if (m_thread.joinable()) {
        m_thread.request_stop();
    }
    m_running = false;
    ++m_run;
}

void PacedGenerate::joinStopped() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

vulo::GeneratedTable PacedGenerate::takeTable() {
    const std::shared_ptr<vulo::GeneratedTable> taken = std::exchange(m_table, nullptr);
    return taken ? *taken : vulo::GeneratedTable{};
}

// On the generate's own thread: nothing here touches the window, it only posts to this object's thread.
void PacedGenerate::run(std::stop_token stop, vulo::TCodeGroup start, int run) {
    int shownPercent = 0;
    vulo::PacedClock paced(*m_sources.clock, *m_sources.wait, [&](int readings) {
        const int percent = readings * 100 / vulo::GroupsPerTable;
        if (percent != shownPercent) {
            shownPercent = percent;
            QMetaObject::invokeMethod(
                this, [this, run, readings] { report(run, readings); }, Qt::QueuedConnection);
        }
    });
    vulo::TStepRandom random(paced);
    std::optional<vulo::GeneratedTable> made = vulo::GenerateTable(start, random, stop);
    if (!made) {
        return;
    }
    // Shared, because a queued call is copied; only the window's thread uses it from here on.
    auto table = std::make_shared<vulo::GeneratedTable>(std::move(*made));
    QMetaObject::invokeMethod(
        this, [this, run, table] { complete(run, table); }, Qt::QueuedConnection);
}

void PacedGenerate::report(int run, int stepsDone) {
    if (run == m_run) {
        Q_EMIT progressed(stepsDone);
    }
}

void PacedGenerate::complete(int run, std::shared_ptr<vulo::GeneratedTable> table) {
    if (run != m_run) {
        return;
    }
    m_table = std::move(table);
    m_running = false;
    joinStopped();
    Q_EMIT finished();
}

} // namespace vulo::ui
