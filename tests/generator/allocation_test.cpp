// A successor step allocates nothing: counted by replacing the global allocation functions in this binary.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/successor_step.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so it is ready before any static constructor that allocates.
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would look like running out of memory here, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// Memory now comes from malloc, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace vulo {
namespace {

TEST(StepAllocations, stepsAndTableFillingAllocateNothing) {
    SteppingClock clock(millisecondsSinceMidnight(7, 0, 0, 0), 1);
    TStepRandom random(clock);
    StepPlanner planner;
    TCodeGroup group = *GroupFromText("aaaaa");
    auto table = std::make_unique<GeneratedTable>();

    // The table is already on the heap by now, so only what the steps and the filling allocate
    // shows in the difference.
    const long before = allocations.load();
    for (int i = 0; i < 1000; ++i) {
        group = SuccessorStep(group, random);
        group = ApplyStep(group, planner.next(random));
    }
    FillTable(*table, [&] { return group = ApplyStep(group, planner.next(random)); });
    EXPECT_EQ(allocations.load() - before, 0);
}

} // namespace
} // namespace vulo
