// vulo-attack-measure: how much of a table an attacker rebuilds from a few known groups, for tables made on
// the clock (as the window and vulo-table make them) and from the system's random source.
//
// The attacker knows K groups that follow one another in generation order (down a column) and the day,
// nothing else. Every clock reading of the day is tried as the reading of the first known step; the readings
// whose draws explain the known steps are the candidates. From them the attacker goes forward and backward
// from the known groups under one of two assumptions: the same reading goes on (the window, many steps to a
// millisecond) or the next step has the next reading (vulo-table, one reading per step). Two figures:
//   best guess   at each step the group that most candidates predict, followed as the attacker's guess;
//   upper bound  the longest stretch around the known groups that any one candidate predicts right, which is
//                what an attacker gets who can test every candidate against something else he holds.
// Both count only groups beyond the known ones that are right, as a share of the table's 5,000.
#include "cli/options.h"
#include "cli/table_making.h"
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/paced_clock.h"
#include "generator/step_random.h"
#include "generator/successor_step.h"
#include "keyfile/bounded_read.h"
#include "keyfile/key_file_layout.h"
#include "platform/system_random.h"
#include "ui/pane/output_pane.h"
#include "ui/window/unit1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace vulo::ui;

namespace {

using namespace vulo;

// For the quick test of the first draw.
constexpr std::uint32_t LcgMultiplier = vulo::TStepRandom::LcgMultiplier;

std::uint32_t codeOf(const TCodeGroup& group) {
    std::uint32_t code = 0;
    for (int position = 5; position >= 1; --position) {
        code = code * LetterCount + static_cast<std::uint32_t>(group.at(position));
    }
    return code;
}

constexpr std::uint32_t NoGroup = 26u * 26 * 26 * 26 * 26; // above every group's code

TCodeGroup groupOf(std::uint32_t code) {
    TCodeGroup group;
    for (int position = 1; position <= GroupLength; ++position) {
        group.set(position, static_cast<int>(code % LetterCount));
        code /= LetterCount;
    }
    return group;
}

// --- Tables with what is known about how they were made -------------------------------------------------

struct AttackedTable {
    std::vector<TCodeGroup> groups;      // generation order: groups[m] is the (m + 1)th successor
    std::vector<std::uint32_t> readings; // readings[m], the clock reading of the step that made groups[m]
};

std::vector<TCodeGroup> inGenerationOrder(const TCodeTable& table) {
    std::vector<TCodeGroup> groups;
    for (int page = 1; page <= PageCount; ++page) {
        for (int column = 1; column <= ColumnCount; ++column) {
            for (int row = 1; row <= RowCount; ++row) {
                const GroupChars& letters = table.at(page, column, row);
                groups.push_back(*GroupFromText(std::string_view(letters.data(), letters.size())));
            }
        }
    }
    return groups;
}

class RecordingClock final : public ClockSource {
public:
    explicit RecordingClock(ClockSource& clock)
        : m_clock(clock) {}
    std::uint32_t millisecondsSinceMidnightUtc() override {
        readings.push_back(m_clock.millisecondsSinceMidnightUtc());
        return readings.back();
    }
    std::vector<std::uint32_t> readings;

private:
    ClockSource& m_clock;
};

// The window on a fast machine: many steps to one reading, and the reading moves on by one millisecond every
// `stepsPerMillisecond` steps, from a point somewhere within the first millisecond.
class EveryNStepsClock final : public ClockSource {
public:
    EveryNStepsClock(std::uint32_t start, int stepsPerMillisecond, int stepsAlreadyInTheFirst)
        : m_reading(start)
        , m_stepsPerMillisecond(stepsPerMillisecond)
        , m_stepsInThisMillisecond(stepsAlreadyInTheFirst) {}
    std::uint32_t millisecondsSinceMidnightUtc() override {
        if (m_stepsInThisMillisecond == m_stepsPerMillisecond) {
            m_reading = (m_reading + 1) % MillisecondsPerDay;
            m_stepsInThisMillisecond = 0;
        }
        ++m_stepsInThisMillisecond;
        return m_reading;
    }

private:
    std::uint32_t m_reading;
    int m_stepsPerMillisecond;
    int m_stepsInThisMillisecond;
};

TCodeGroup randomStart(std::mt19937_64& random) {
    TCodeGroup start;
    for (int position = 1; position <= GroupLength; ++position) {
        start.set(position, static_cast<int>(random() % LetterCount));
    }
    return start;
}

AttackedTable onClock(const TCodeGroup& start, ClockSource& clock) {
    RecordingClock recording(clock);
    TStepRandom random(recording);
    return {inGenerationOrder(GenerateTable(start, random).table), recording.readings};
}

enum class Kind { Window, WindowClock, WindowSimulated, TightLoop, Paced, System };

struct KindInfo {
    Kind kind;
    const char* name;
};

const KindInfo Kinds[] = {{Kind::Window, "window"},
                          {Kind::WindowClock, "window-clock"},
                          {Kind::WindowSimulated, "window-sim"},
                          {Kind::TightLoop, "tight"},
                          {Kind::Paced, "paced"},
                          {Kind::System, "system"}};

std::vector<TCodeGroup> groupsOfText(const std::string& text) {
    const keyfile::KeyFileReading reading = keyfile::readKeyFileText(text);
    if (!reading.wellFormed()) {
        std::cerr << "vulo-attack-measure: no table text\n";
        std::exit(1);
    }
    TCodeTable table;
    for (const keyfile::PlacedGroup& placed : reading.groups) {
        table.at(placed.place.page, placed.place.column, placed.place.row) = placed.letters;
    }
    return inGenerationOrder(table);
}

// The real window, shown on the offscreen platform: accept the start, generate as the window does, read
// the pane. By default its draws come from the system's random source, and no clock is read. With the
// clock chosen, every step is paced to a millisecond of its own; the window's clock readings are recorded
// on their way, and as a paced step reads again after each wait and keeps the first reading that differs
// from the step before, repeats in a row are one step's.
AttackedTable inTheWindow(const TCodeGroup& start, bool onTheClock) {
    RecordingClock recording(systemClock());
    TForm1 form(nullptr, StepSources{.clock = &recording});
    if (onTheClock) {
        form.clockChoice->trigger();
    }
    form.show();
    QComboBox* const selectors[] = {form.CB_Pos1, form.CB_Pos2, form.CB_Pos3, form.CB_Pos4, form.CB_Pos5};
    for (int position = 1; position <= GroupLength; ++position) {
        selectors[position - 1]->setCurrentIndex(start.at(position));
    }
    form.Bt_CheckClick();
    QEventLoop untilGenerated;
    bool ended = false;
    QObject::connect(&form, &TForm1::generateEnded, &untilGenerated, [&] {
        ended = true;
        untilGenerated.quit();
    });
    form.Bt_computeClick();
    if (!ended) { // a table from the system's random source has ended already
        untilGenerated.exec();
    }
    std::vector<std::uint32_t> readings = recording.readings;
    readings.erase(std::unique(readings.begin(), readings.end()), readings.end());
    return {groupsOfText(form.RE_Ausgabe->textWithCrLf().toLatin1().toStdString()), std::move(readings)};
}

AttackedTable makeTableOfKind(Kind kind, std::mt19937_64& random, int stepsPerMillisecond) {
    const TCodeGroup start = randomStart(random);
    switch (kind) {
    case Kind::Window:
        return inTheWindow(start, false);
    case Kind::WindowClock:
        return inTheWindow(start, true);
    case Kind::WindowSimulated: {
        EveryNStepsClock clock(static_cast<std::uint32_t>(random() % MillisecondsPerDay), stepsPerMillisecond,
                               static_cast<int>(random() % static_cast<unsigned>(stepsPerMillisecond)));
        return onClock(start, clock);
    }
    case Kind::TightLoop:
        return onClock(start, systemClock());
    case Kind::Paced: {
        // The pieces vulo-table's makeTable uses with --source clock alone, with the readings recorded.
        SleepingWait sleeping(standardSleepUntil);
        PacedClock paced(systemClock(), sleeping);
        return onClock(start, paced);
    }
    case Kind::System: {
        cli::Options options;
        options.start = start;
        options.source = cli::DrawSource::System;
        const cli::MadeTable made = cli::makeTable(options, nullptr, platform::fillRandom);
        if (made.randomSourceError != 0) {
            std::cerr << "vulo-attack-measure: getrandom failed\n";
            std::exit(1);
        }
        return {inGenerationOrder(made.generated.table), {}};
    }
    }
    return {};
}

// --- The attack -----------------------------------------------------------------------------------------

class SetClock final : public ClockSource {
public:
    std::uint32_t millisecondsSinceMidnightUtc() override { return reading; }
    std::uint32_t reading = 0;
};

// The plan of the step whose clock reading is `reading`, through the generator's own draws.
StepPlan planAt(std::uint32_t reading) {
    thread_local SetClock clock;
    thread_local TStepRandom random(clock);
    clock.reading = reading;
    return PlanStep(DrawStep(random));
}

// The group that `plan` takes to `next`. Every carry depends only on lower positions, so position by
// position the sum before reduction is known and the step can be undone; the result is checked forward.
std::optional<TCodeGroup> previousGroup(const TCodeGroup& next, const StepPlan& plan) {
    const auto back = [](int value, int minus) { return ((value - minus) % 26 + 26) % 26; };
    TCodeGroup previous;
    previous.set(1, back(next.at(1), plan.position1Add));
    previous.set(2, back(next.at(2), plan.delta2));
    const int carry2 = previous.at(2) + plan.delta2 > 16 ? 1 : 0;
    previous.set(3, back(next.at(3), plan.delta3 + carry2));
    const int add4 = plan.position4RuleAdd + (previous.at(3) + plan.delta3 + carry2 > 26 ? plan.d : 0);
    previous.set(4, back(next.at(4), add4));
    previous.set(5, back(next.at(5), previous.at(4) + add4 > 26 ? plan.e : 0));
    if (ApplyStep(previous, plan) != next) {
        return std::nullopt;
    }
    return previous;
}

// How the attacker thinks the readings of neighbouring steps relate.
enum class Model { SameReading, NextReading };

struct KnownRun {
    int first; // generation index of the first known group
    int count; // known groups, each the successor of the one before
};

struct Candidate {
    std::uint32_t reading; // of the first known step, the one that made groups[first + 1]
    std::uint64_t weight;  // readings that behave alike (for the same reading: the same plan)
};

// The reading of the step that made groups[m], under the model, for a candidate.
std::uint32_t readingOfStep(const Candidate& candidate, const KnownRun& run, Model model, int m) {
    if (model == Model::SameReading) {
        return candidate.reading;
    }
    const std::int64_t offset = m - (run.first + 1);
    const std::int64_t day = MillisecondsPerDay;
    return static_cast<std::uint32_t>(((candidate.reading + offset) % day + day) % day);
}

// The readings whose draws take groups[first] to groups[first + 1]. Most readings fail on their first
// draw or two, so these are tried on the seed itself before the generator's own draws decide.
std::vector<std::uint32_t> readingsForFirstStep(const std::vector<TCodeGroup>& groups, int first) {
    const TCodeGroup& before = groups[static_cast<std::size_t>(first)];
    const TCodeGroup& after = groups[static_cast<std::size_t>(first + 1)];
    const auto movedBy = [](int from, int to) { return ((to - from) % 26 + 26) % 26; };
    // Position 1 moves by a, or by 1 for a = 0. Position 2 moves by delta2, which a and b choose (and c for
    // a = 10, so every b that any c allows is kept).
    const int moved1 = movedBy(before.at(1), after.at(1));
    const int moved2 = movedBy(before.at(2), after.at(2));
    std::array<std::uint32_t, LetterCount> allowedB{}; // bit b set when b can go with that a
    for (const StepRule& rule : stepRules()) {
        if ((rule.a == 0 ? 1 : rule.a) % 26 == moved1 && rule.delta2 % 26 == moved2) {
            for (int b = rule.bMin; b <= rule.bMax; ++b) {
                allowedB[rule.a] |= 1u << b;
            }
        }
    }
    std::vector<std::uint32_t> readings;
    readings.reserve(MillisecondsPerDay / 16); // some 2 to 6 million explain a step
    std::uint32_t firstSeed = 1;               // the seed after the first advance from reading 0
    for (std::uint32_t reading = 0; reading < MillisecondsPerDay; ++reading, firstSeed += LcgMultiplier) {
        const auto a = static_cast<std::uint32_t>((static_cast<std::uint64_t>(firstSeed) * 26) >> 32);
        if (allowedB[a] == 0) {
            continue;
        }
        const std::uint32_t secondSeed = firstSeed * LcgMultiplier + 1;
        const auto b = static_cast<std::uint32_t>((static_cast<std::uint64_t>(secondSeed) * 26) >> 32);
        if ((allowedB[a] >> b & 1u) != 0 && ApplyStep(before, planAt(reading)) == after) {
            readings.push_back(reading);
        }
    }
    return readings;
}

// Of the readings that explain the first known step, those that explain the others too under the model.
std::vector<Candidate> candidatesFor(const std::vector<TCodeGroup>& groups, const KnownRun& run, Model model,
                                     const std::vector<std::uint32_t>& firstStep) {
    std::vector<Candidate> candidates;
    for (const std::uint32_t reading : firstStep) {
        const Candidate candidate{reading, 1};
        bool explains = true;
        for (int m = run.first + 2; explains && m < run.first + run.count; ++m) {
            explains = ApplyStep(groups[static_cast<std::size_t>(m - 1)],
                                 planAt(readingOfStep(candidate, run, model, m))) ==
                       groups[static_cast<std::size_t>(m)];
        }
        if (explains) {
            candidates.push_back(candidate);
        }
    }
    return candidates;
}

// With the same reading going on, readings with the same plan predict alike: one candidate for each plan.
std::vector<Candidate> onePerPlan(const std::vector<Candidate>& candidates) {
    std::unordered_map<std::uint64_t, Candidate> byPlan;
    for (const Candidate& candidate : candidates) {
        const StepPlan p = planAt(candidate.reading);
        std::uint64_t key = 0;
        for (const std::uint8_t field : {p.position1Add, p.delta2, p.delta3, p.position4RuleAdd, p.d, p.e}) {
            key = key << 8 | field;
        }
        byPlan.try_emplace(key, Candidate{candidate.reading, 0}).first->second.weight += candidate.weight;
    }
    std::vector<Candidate> plans;
    for (const auto& [key, candidate] : byPlan) {
        plans.push_back(candidate);
    }
    // Sorted so that ties in the best guess fall the same way in every run.
    std::sort(plans.begin(), plans.end(),
              [](const Candidate& a, const Candidate& b) { return a.reading < b.reading; });
    return plans;
}

// The group the candidate predicts one step further in `direction` (+1 forward, -1 backward) from
// `current`, which stands at generation index m - direction.
std::optional<TCodeGroup> predict(const TCodeGroup& current, const Candidate& candidate, const KnownRun& run,
                                  Model model, int m, int direction) {
    if (direction > 0) {
        return ApplyStep(current, planAt(readingOfStep(candidate, run, model, m)));
    }
    // Going back from groups[m + 1] to groups[m] undoes the step that made groups[m + 1].
    return previousGroup(current, planAt(readingOfStep(candidate, run, model, m + 1)));
}

struct Attack {
    std::uint64_t candidateReadings = 0;
    std::size_t distinctPlans = 0;
    int bestGuess = 0;  // groups right beyond the known ones
    int upperBound = 0; // groups right around the known ones for the best single candidate
    std::optional<bool> trueReadingFound;
};

int bestGuessTowards(const std::vector<TCodeGroup>& groups, const KnownRun& run, Model model,
                     const std::vector<Candidate>& candidates, int direction) {
    int right = 0;
    const int from = direction > 0 ? run.first + run.count : run.first - 1;
    TCodeGroup current = groups[static_cast<std::size_t>(direction > 0 ? from - 1 : from + 1)];
    std::vector<Candidate> alive = candidates;
    std::vector<std::uint32_t> predicted;
    std::unordered_map<std::uint32_t, std::uint64_t> weightOf;
    for (int m = from; m >= 0 && m < GroupsPerTable && !alive.empty(); m += direction) {
        predicted.clear();
        weightOf.clear();
        for (const Candidate& candidate : alive) {
            const auto next = predict(current, candidate, run, model, m, direction);
            predicted.push_back(next ? codeOf(*next) : NoGroup);
            if (next) {
                weightOf[predicted.back()] += candidate.weight;
            }
        }
        if (weightOf.empty()) {
            break;
        }
        // The group most candidates predict; of equals the lowest, so that runs repeat exactly.
        std::pair<std::uint32_t, std::uint64_t> guess = *weightOf.begin();
        for (const auto& entry : weightOf) {
            if (entry.second > guess.second || (entry.second == guess.second && entry.first < guess.first)) {
                guess = entry;
            }
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < alive.size(); ++i) {
            if (predicted[i] == guess.first) {
                alive[kept++] = alive[i];
            }
        }
        alive.resize(kept);
        current = groupOf(guess.first);
        right += codeOf(groups[static_cast<std::size_t>(m)]) == guess.first ? 1 : 0;
    }
    return right;
}

int rightInARow(const std::vector<TCodeGroup>& groups, const KnownRun& run, Model model,
                const Candidate& candidate, int direction) {
    int right = 0;
    const int from = direction > 0 ? run.first + run.count : run.first - 1;
    TCodeGroup current = groups[static_cast<std::size_t>(direction > 0 ? from - 1 : from + 1)];
    for (int m = from; m >= 0 && m < GroupsPerTable; m += direction) {
        const auto next = predict(current, candidate, run, model, m, direction);
        if (!next || *next != groups[static_cast<std::size_t>(m)]) {
            break;
        }
        current = *next;
        ++right;
    }
    return right;
}

Attack attack(const AttackedTable& table, const KnownRun& run, Model model,
              const std::vector<std::uint32_t>& firstStep) {
    Attack result;
    std::vector<Candidate> candidates = candidatesFor(table.groups, run, model, firstStep);
    result.candidateReadings = candidates.size();
    if (!table.readings.empty()) {
        const std::uint32_t truth = table.readings[static_cast<std::size_t>(run.first + 1)];
        result.trueReadingFound = std::any_of(candidates.begin(), candidates.end(),
                                              [&](const Candidate& c) { return c.reading == truth; });
    }
    const std::vector<Candidate> plans = onePerPlan(candidates);
    result.distinctPlans = plans.size();
    if (model == Model::SameReading) {
        candidates = plans;
    }
    result.bestGuess = bestGuessTowards(table.groups, run, model, candidates, +1) +
                       bestGuessTowards(table.groups, run, model, candidates, -1);
    for (const Candidate& candidate : candidates) {
        result.upperBound =
            std::max(result.upperBound, rightInARow(table.groups, run, model, candidate, +1) +
                                            rightInARow(table.groups, run, model, candidate, -1));
    }
    return result;
}

// --- Reporting ------------------------------------------------------------------------------------------

double percentOfTable(double groups) {
    return 100.0 * groups / GroupsPerTable;
}

template <typename T> double median(std::vector<T> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    const auto middle = static_cast<double>(values[half]);
    return values.size() % 2 == 1 ? middle : (middle + static_cast<double>(values[half - 1])) / 2;
}

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

int distinctGroups(const AttackedTable& table) {
    std::set<std::uint32_t> codes;
    for (const TCodeGroup& group : table.groups) {
        codes.insert(codeOf(group));
    }
    return static_cast<int>(codes.size());
}

void describeTables(const char* name, const std::vector<AttackedTable>& tables) {
    if (tables.empty()) {
        return;
    }
    std::vector<int> distinct;
    std::vector<double> stepsPerReading;
    std::vector<double> noSkip;
    for (const AttackedTable& table : tables) {
        distinct.push_back(distinctGroups(table));
        if (!table.readings.empty()) {
            std::set<std::uint32_t> readings(table.readings.begin(), table.readings.end());
            stepsPerReading.push_back(static_cast<double>(GroupsPerTable) /
                                      static_cast<double>(readings.size()));
            int next = 0;
            for (std::size_t m = 1; m < table.readings.size(); ++m) {
                next += table.readings[m] == (table.readings[m - 1] + 1) % MillisecondsPerDay ? 1 : 0;
            }
            noSkip.push_back(100.0 * next / (GroupsPerTable - 1));
        }
    }
    const auto [least, most] = std::minmax_element(distinct.begin(), distinct.end());
    double sum = 0;
    for (const int d : distinct) {
        sum += d;
    }
    std::cout << "  " << name << ": " << tables.size() << " tables, distinct groups mean "
              << fixed(sum / static_cast<double>(distinct.size()), 1) << ", " << *least << " to " << *most;
    if (!stepsPerReading.empty()) {
        std::cout << "; steps per clock reading median " << fixed(median(stepsPerReading), 1)
                  << "; steps exactly 1 ms after the one before " << fixed(median(noSkip), 1) << " %";
    }
    std::cout << '\n';
}

// One known run in one table, attacked under both models.
struct Job {
    std::size_t table;
    KnownRun run;
    Attack sameReading;
    Attack nextReading;
};

void runJobs(const std::vector<AttackedTable>& tables, std::vector<Job>& jobs) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            const AttackedTable& table = tables[jobs[i].table];
            const std::vector<std::uint32_t> firstStep =
                readingsForFirstStep(table.groups, jobs[i].run.first);
            jobs[i].sameReading = attack(table, jobs[i].run, Model::SameReading, firstStep);
            jobs[i].nextReading = attack(table, jobs[i].run, Model::NextReading, firstStep);
        }
    };
    const unsigned threads = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
}

// "median (least to most)"
template <typename T> std::string spread(const std::vector<T>& values, int decimals) {
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    return fixed(median(values), decimals) + " (" + fixed(static_cast<double>(*least), decimals) + "-" +
           fixed(static_cast<double>(*most), decimals) + ")";
}

void reportHeading() {
    std::printf("  %-26s %-8s %7s  %-27s %-6s %-21s %-21s %s\n", "kind", "assumes", "attacks",
                "readings left", "draws", "best guess %", "upper bound %", "truth found");
}

void reportAttacks(const std::string& name, const std::vector<Job>& jobs, Model model) {
    std::vector<std::uint64_t> candidates;
    std::vector<std::size_t> plans;
    std::vector<double> best;
    std::vector<double> bound;
    int truthKnown = 0;
    int truthFound = 0;
    for (const Job& job : jobs) {
        const Attack& result = model == Model::SameReading ? job.sameReading : job.nextReading;
        candidates.push_back(result.candidateReadings);
        plans.push_back(result.distinctPlans);
        best.push_back(percentOfTable(result.bestGuess));
        bound.push_back(percentOfTable(result.upperBound));
        if (result.trueReadingFound) {
            ++truthKnown;
            truthFound += *result.trueReadingFound ? 1 : 0;
        }
    }
    if (best.empty()) {
        return;
    }
    // Distinct draws matter only while the reading stays; with the next reading every step draws anew.
    const std::string draws = model == Model::SameReading ? fixed(median(plans), 0) : "-";
    const std::string truth =
        truthKnown > 0 ? std::to_string(truthFound) + " of " + std::to_string(truthKnown) : std::string("-");
    std::printf("  %-26s %-8s %7zu  %-27s %-6s %-21s %-21s %s\n", name.c_str(),
                model == Model::SameReading ? "same" : "next", best.size(), spread(candidates, 0).c_str(),
                draws.c_str(), spread(best, 2).c_str(), spread(bound, 2).c_str(), truth.c_str());
}

struct Settings {
    std::vector<Kind> kinds{Kind::Window,    Kind::WindowClock, Kind::WindowSimulated,
                            Kind::TightLoop, Kind::Paced,       Kind::System};
    int tables = 10;
    int pacedTables = 8;
    int runs = 4;
    int known = 2;
    int stepsPerMillisecond = 140;
    std::uint64_t seed = 1;
    std::string file;
    std::vector<int> at; // generation indexes of first known groups, for --file
    bool each = false;   // a line for every attack, beside the summary
};

[[noreturn]] void usage(const std::string& complaint) {
    std::cerr
        << "vulo-attack-measure: " << complaint << "\n"
        << "usage: vulo-attack-measure [--kinds window,window-clock,window-sim,tight,paced,system]\n"
           "                           [--tables N]"
           " [--paced-tables N]"
           " [--runs N] [--known K] [--steps-per-ms N] [--seed N] [--each]\n"
           "       vulo-attack-measure --file KEY.VUL [--at PAGE:ROW:COLUMN]... [--runs N] [--known K]\n";
    std::exit(2);
}

int positiveNumber(const std::string& text, const char* option, int least) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < least || value > 1'000'000) {
        usage(std::string(option) + ": no number from " + std::to_string(least) + ": " + text);
    }
    return static_cast<int>(value);
}

Settings parse(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--each") {
            settings.each = true;
            continue;
        }
        if (i + 1 == argc) {
            usage(option + " needs a value");
        }
        const std::string value = argv[++i];
        if (option == "--kinds") {
            settings.kinds.clear();
            std::stringstream names(value);
            for (std::string name; std::getline(names, name, ',');) {
                const auto found = std::find_if(std::begin(Kinds), std::end(Kinds),
                                                [&](const KindInfo& k) { return name == k.name; });
                if (found == std::end(Kinds)) {
                    usage("unknown kind: " + name);
                }
                settings.kinds.push_back(found->kind);
            }
        } else if (option == "--tables") {
            settings.tables = positiveNumber(value, "--tables", 1);
        } else if (option == "--paced-tables") {
            settings.pacedTables = positiveNumber(value, "--paced-tables", 1);
        } else if (option == "--runs") {
            settings.runs = positiveNumber(value, "--runs", 0);
        } else if (option == "--known") {
            settings.known = positiveNumber(value, "--known", 2);
        } else if (option == "--steps-per-ms") {
            settings.stepsPerMillisecond = positiveNumber(value, "--steps-per-ms", 1);
        } else if (option == "--seed") {
            settings.seed = static_cast<std::uint64_t>(positiveNumber(value, "--seed", 0));
        } else if (option == "--file") {
            settings.file = value;
        } else if (option == "--at") {
            int page = 0;
            int row = 0;
            int column = 0;
            if (std::sscanf(value.c_str(), "%d:%d:%d", &page, &row, &column) != 3 || page < 1 ||
                page > PageCount || row < 1 || row > RowCount || column < 1 || column > ColumnCount) {
                usage("--at: no place PAGE:ROW:COLUMN: " + value);
            }
            settings.at.push_back(((page - 1) * ColumnCount + (column - 1)) * RowCount + (row - 1));
        } else {
            usage("unknown option: " + option);
        }
    }
    return settings;
}

std::vector<KnownRun> knownRuns(const Settings& settings, std::mt19937_64& random) {
    std::vector<KnownRun> runs;
    for (const int first : settings.at) {
        runs.push_back({std::min(first, GroupsPerTable - settings.known), settings.known});
    }
    for (int i = static_cast<int>(runs.size()); i < settings.runs; ++i) {
        const auto places = static_cast<std::uint64_t>(GroupsPerTable - settings.known + 1);
        runs.push_back({static_cast<int>(random() % places), settings.known});
    }
    return runs;
}

AttackedTable readKeyFile(const std::string& path) {
    const keyfile::BoundedInput input = keyfile::readBoundedInput(path, keyfile::LongestKeyFile);
    if (!input.ok()) {
        std::cerr << "vulo-attack-measure: " << path << ": cannot be read\n";
        std::exit(1);
    }
    return {groupsOfText(input.bytes), {}};
}

} // namespace

int main(int argc, char** argv) {
    const Settings settings = parse(argc, argv);
    // The window needs an application object; it is shown on the offscreen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    std::mt19937_64 random(settings.seed);
    const auto began = std::chrono::steady_clock::now();

    std::cout << "vulo-attack-measure: " << settings.known << " neighbouring known groups per attack, "
              << (settings.file.empty() ? std::to_string(settings.runs) + " attacks per table"
                                        : settings.file)
              << ", seed " << settings.seed << "\n";
    std::vector<std::pair<std::string, std::vector<AttackedTable>>> byKind;
    if (!settings.file.empty()) {
        byKind.push_back({"key file", {readKeyFile(settings.file)}});
    } else {
        for (const Kind kind : settings.kinds) {
            const KindInfo& info = *std::find_if(std::begin(Kinds), std::end(Kinds),
                                                 [&](const KindInfo& k) { return k.kind == kind; });
            std::string name = info.name;
            if (kind == Kind::WindowSimulated) {
                name += " (" + std::to_string(settings.stepsPerMillisecond) + "/ms)";
            }
            std::vector<AttackedTable> tables;
            const int count = kind == Kind::Paced ? settings.pacedTables : settings.tables;
            for (int i = 0; i < count; ++i) {
                tables.push_back(makeTableOfKind(kind, random, settings.stepsPerMillisecond));
            }
            byKind.push_back({name, std::move(tables)});
        }
    }
    std::cout << "Tables:\n";
    for (const auto& [name, tables] : byKind) {
        describeTables(name.c_str(), tables);
    }
    if (settings.runs > 0 || !settings.at.empty()) {
        std::cout
            << "Share of the table rebuilt beyond the known groups, per attack, median (least-most);\n"
               "the attacker assumes the same reading goes on, or the next step has the next reading:\n";
    }
    for (const auto& [name, tables] : byKind) {
        std::vector<Job> jobs;
        for (std::size_t t = 0; t < tables.size(); ++t) {
            for (const KnownRun& run : knownRuns(settings, random)) {
                jobs.push_back({t, run, {}, {}});
            }
        }
        runJobs(tables, jobs);
        if (settings.each) {
            for (const Job& job : jobs) {
                std::cout << "  " << name << " table " << job.table + 1 << ", known from successor "
                          << job.run.first + 1;
                for (const Attack* result : {&job.sameReading, &job.nextReading}) {
                    std::cout << (result == &job.sameReading ? "; same reading: " : "; next reading: ")
                              << result->candidateReadings << " readings, " << result->distinctPlans
                              << " draws, best guess " << result->bestGuess << ", upper bound "
                              << result->upperBound;
                }
                std::cout << '\n';
            }
            std::cout << std::flush;
        }
        if (!jobs.empty() && (&byKind.front().second == &tables || settings.each)) {
            reportHeading();
        }
        for (const Model model : {Model::SameReading, Model::NextReading}) {
            reportAttacks(name, jobs, model);
        }
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "Took " << fixed(seconds, 1) << " s\n";
    return 0;
}
