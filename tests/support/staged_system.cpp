// The staged operating system: the host's steps, with a test's actions and failures put between them.
#include "tests/support/staged_system.h"

#include <algorithm>

namespace vulo::test {

using Step = StagedSystem::Step;

namespace {

// Lets a test put actions and errors between the steps that code takes through the file, process
// and clock interfaces. before, beforeStepNumber and fail store what is to happen; a call that has
// a Step then goes through arrive, which logs it, runs what is due and returns an error number. In
// the file calls a nonzero number is returned instead of asking the host, and 0 lets the host do
// the work. Calls without a Step, such as writeAll, go straight to the host and are not counted.
// Staging has to come before the step it is meant for.
std::string shownIn(const platform::Folder& folder, const std::string& name) {
    return platform::pathIn(folder.path, name);
}

} // namespace

// The action runs at the nth arrival of this step at this very path: with nth 2, the first look at
// a file passes and the action comes just before the second.
void StagedSystem::before(Step step, const std::string& path, std::function<void()> action, int nth) {
    m_staged.push_back({step, path, nth, std::move(action)});
}

// Here nth counts steps of every kind and path together, starting at 1.
void StagedSystem::beforeStepNumber(int nth, std::function<void()> action) {
    m_byNumber.emplace_back(nth, std::move(action));
}

void StagedSystem::fail(Step step, const std::string& path, int error, int nth) {
    // The empty action is skipped in arrive, so this entry only supplies an error.
    m_staged.push_back({step, path, nth, {}, error});
}

void StagedSystem::runClock(std::chrono::microseconds perPause) {
    m_clockRuns = true;
    m_perPause = perPause;
    // The staged clock starts at the host's present time, and m_clockStart keeps that point so
    // that step times can be given relative to it.
    m_now = platform::hostClock().now();
    m_clockStart = m_now;
}

std::chrono::microseconds StagedSystem::clockAt(Step step, int nth) const {
    for (const auto& [at, time] : m_clockAt) {
        // nth goes down only on a matching step, as && stops before it otherwise. With nth 2 the
        // first match leaves 1 and the second returns its time; with fewer matches the answer is
        // -1. Steps taken before runClock have no time and are not counted.
        if (at == step && --nth == 0) {
            return time;
        }
    }
    return std::chrono::microseconds(-1);
}

int StagedSystem::arrive(Step step, const std::string& path, const std::string& shown) {
    for (const auto& [nth, action] : m_byNumber) {
        // The arriving step is not in m_steps yet, hence the + 1: with four steps logged, this is
        // number 5.
        if (nth == static_cast<int>(m_steps.size()) + 1) {
            action();
        }
    }
    m_steps.push_back(shown);
    m_counted.emplace_back(step, path);
    if (m_clockRuns) {
        // A step reached when m_now is 150 microseconds past m_clockStart is stored as 150.
        m_clockAt.emplace_back(step,
                               std::chrono::duration_cast<std::chrono::microseconds>(m_now - m_clockStart));
    }
    // Counted after the step was added, so a first arrival gives 1. Step and path must both match.
    const auto count = std::count(m_counted.begin(), m_counted.end(), std::pair{step, path});
    int error = 0;
    for (Staged& staged : m_staged) {
        if (staged.step == step && staged.path == path && staged.nth == count) {
            if (staged.action) {
                staged.action();
            }
            // The loop goes on after a match, so several entries can act on one arrival. The last
            // nonzero error wins, and an entry with only an action leaves an earlier error in
            // place.
            error = staged.error != 0 ? staged.error : error;
        }
    }
    return error;
}

// --- Files ------------------------------------------------------------------------------------------------

platform::FileFacts StagedFiles::look(const std::string& path) {
    if (const int error = m_stage.arrive(Step::Look, path, "look " + path)) {
        // Only the error is filled in; the host is not asked and the other facts keep their
        // defaults.
        return {error};
    }
    return m_host.look(path);
}

platform::FileFacts StagedFiles::lookThrough(const std::string& path) {
    if (const int error = m_stage.arrive(Step::LookThrough, path, "look through " + path)) {
        return {error};
    }
    return m_host.lookThrough(path);
}

platform::FileFacts StagedFiles::lookAtOpen(platform::FileHandle file) {
    // An open file has no path here, so arrivals count over all descriptors together, and staging
    // has to use an empty path. The number appears only in the log.
    if (const int error = m_stage.arrive(Step::LookAtOpen, {}, "look at open " + std::to_string(file))) {
        return {error};
    }
    return m_host.lookAtOpen(file);
}

int StagedFiles::holdFolder(const std::string& path, platform::Folder& folder) {
    if (const int error = m_stage.arrive(Step::HoldFolder, path, "hold " + path)) {
        // The folder is filled in even on a staged failure, with NoFile as its handle, so the
        // caller is not left with an old handle.
        folder.path = path;
        folder.handle = platform::NoFile;
        return error;
    }
    return m_host.holdFolder(path, folder);
}

void StagedFiles::releaseFolder(platform::Folder& folder) {
    m_host.releaseFolder(folder);
}

int StagedFiles::tryLockFolder(platform::Folder& folder) {
    if (const int error = m_stage.arrive(Step::LockFolder, folder.path, "lock " + folder.path)) {
        return error;
    }
    return m_host.tryLockFolder(folder);
}

platform::FileFacts StagedFiles::lookIn(const platform::Folder& folder, const std::string& name) {
    const std::string path = shownIn(folder, name);
    // Uses the same Step and log text as look(), so looks by full path and looks in a held folder
    // share one count when the paths are equal.
    if (const int error = m_stage.arrive(Step::Look, path, "look " + path)) {
        return {error};
    }
    return m_host.lookIn(folder, name);
}

platform::ReplaceFacts StagedFiles::replaceFactsIn(const platform::Folder& folder, const std::string& name) {
    const std::string path = shownIn(folder, name);
    // Only an action has an effect here: the error number is dropped and the host answers in any
    // case.
    m_stage.arrive(Step::ReplaceFacts, path, "replace facts " + path);
    return m_host.replaceFactsIn(folder, name);
}

bool StagedFiles::isAppendOnly(const platform::Folder& folder) {
    return m_host.isAppendOnly(folder);
}

void StagedFiles::syncFolder(const platform::Folder& folder, platform::FileHandle named) {
    m_host.syncFolder(folder, named);
}

int StagedFiles::openUnnamedIn(const platform::Folder& folder, platform::FileHandle& file) {
    if (const int error = m_stage.arrive(Step::OpenUnnamed, folder.path, "open unnamed in " + folder.path)) {
        // Clears the handle so that a caller cannot use or close a stale descriptor after the
        // staged error.
        file = platform::NoFile;
        return error;
    }
    return m_host.openUnnamedIn(folder, file);
}

int StagedFiles::createNewIn(const platform::Folder& folder, const std::string& name,
                             platform::FileHandle& file) {
    const std::string path = shownIn(folder, name);
    if (const int error = m_stage.arrive(Step::CreateHidden, path, "create " + path)) {
        file = platform::NoFile;
        return error;
    }
    return m_host.createNewIn(folder, name, file);
}

int StagedFiles::makeOwnerOnly(platform::FileHandle file) {
    return m_host.makeOwnerOnly(file);
}

int StagedFiles::writeAll(platform::FileHandle file, std::string_view bytes) {
    return m_host.writeAll(file, bytes);
}

int StagedFiles::syncFile(platform::FileHandle file) {
    return m_host.syncFile(file);
}

int StagedFiles::closeFile(platform::FileHandle file) {
    return m_host.closeFile(file);
}

int StagedFiles::linkOpenFileIn(platform::FileHandle file, const platform::Folder& folder,
                                const std::string& name) {
    // Staged under the new name, not under the open file, which has no path to match.
    const std::string path = shownIn(folder, name);
    if (const int error = m_stage.arrive(Step::LinkOpenFile, path, "link open file to " + path)) {
        return error;
    }
    return m_host.linkOpenFileIn(file, folder, name);
}

int StagedFiles::linkNameIn(const platform::Folder& folder, const std::string& existing,
                            const std::string& name) {
    const std::string path = shownIn(folder, name);
    if (const int error =
            m_stage.arrive(Step::LinkName, path, "link " + shownIn(folder, existing) + " to " + path)) {
        return error;
    }
    return m_host.linkNameIn(folder, existing, name);
}

int StagedFiles::exchangeIn(const platform::Folder& folder, const std::string& first,
                            const std::string& second) {
    // The second name is the one to stage by; the first appears only in the log. For an exchange
    // of "a" and "b" in "/d", a test names the path of "b".
    const std::string path = shownIn(folder, second);
    if (const int error =
            m_stage.arrive(Step::ExchangeNames, path, "exchange " + shownIn(folder, first) + " " + path)) {
        return error;
    }
    return m_host.exchangeIn(folder, first, second);
}

int StagedFiles::renameWithoutReplacingIn(const platform::Folder& folder, const std::string& from,
                                          const std::string& to) {
    // The destination is the path to stage by, as in the other calls that take two names.
    const std::string path = shownIn(folder, to);
    if (const int error = m_stage.arrive(Step::RenameWithoutReplacing, path,
                                         "rename without replacing " + shownIn(folder, from) + " " + path)) {
        return error;
    }
    return m_host.renameWithoutReplacingIn(folder, from, to);
}

int StagedFiles::renameOverCheckedIn(const platform::Folder& folder, const std::string& from,
                                     const std::string& to,
                                     const std::function<bool(const platform::FileFacts&)>& allow,
                                     platform::FileFacts& found, bool& refused) {
    const std::string path = shownIn(folder, to);
    // Reset before arrive, so a staged error is not mistaken for a refusal by `allow`, which is
    // not called in that case.
    refused = false;
    if (const int error = m_stage.arrive(Step::RenameOver, path,
                                         "rename over checked " + shownIn(folder, from) + " " + path)) {
        return error;
    }
    return m_host.renameOverCheckedIn(folder, from, to, allow, found, refused);
}

int StagedFiles::removeIn(const platform::Folder& folder, const std::string& name) {
    const std::string path = shownIn(folder, name);
    if (const int error = m_stage.arrive(Step::RemoveName, path, "remove " + path)) {
        return error;
    }
    return m_host.removeIn(folder, name);
}

int StagedFiles::openToRead(const std::string& path, platform::FileHandle& file) {
    if (const int error = m_stage.arrive(Step::OpenToRead, path, "open to read " + path)) {
        file = platform::NoFile;
        return error;
    }
    return m_host.openToRead(path, file);
}

int StagedFiles::readSome(platform::FileHandle file, char* buffer, std::size_t size, std::size_t& got) {
    return m_host.readSome(file, buffer, size, got);
}

// --- Processes --------------------------------------------------------------------------------------------

std::string StagedProcesses::programFile() {
    // A nonempty `program` in the stage replaces the host's answer, so a test can choose which
    // program file is reported.
    return m_stage.program.empty() ? m_host.programFile() : m_stage.program;
}

long StagedProcesses::processId() {
    return m_host.processId();
}

int StagedProcesses::startShielded(const std::string& helper, const std::vector<std::string>& arguments,
                                   std::span<const platform::HandedOver> handedOver, long& child) {
    // On a staged error no process is started and `child` is left as the caller set it.
    if (const int error = m_stage.arrive(Step::StartShielded, helper, "start " + helper)) {
        return error;
    }
    return m_host.startShielded(helper, arguments, handedOver, child);
}

platform::ChildState StagedProcesses::childState(long child) {
    const platform::ChildState state = m_host.childState(child);
    // Only an answer other than Running counts as a step, so the step numbers do not depend on how
    // often a running child is polled. The action runs after the host saw the end but before the
    // caller hears of it.
    if (state.is != platform::ChildState::Is::Running) {
        m_stage.arrive(Step::ChildEnded, {}, "child ended");
    }
    return state;
}

platform::ChildState StagedProcesses::killChild(long child) {
    // Killing takes two steps, one before the host's call and one after it, so a test can act on
    // either side. Errors staged for them are not used.
    m_stage.arrive(Step::KillChild, {}, "kill child");
    const platform::ChildState state = m_host.killChild(child);
    m_stage.arrive(Step::ChildEnded, {}, "child ended");
    return state;
}

// --- Clock ------------------------------------------------------------------------------------------------

std::chrono::steady_clock::time_point StagedClock::now() {
    return m_stage.clockRuns() ? m_stage.stagedNow() : platform::hostClock().now();
}

void StagedClock::pause(std::chrono::microseconds duration) {
    if (m_stage.clockRuns()) {
        // The requested duration plays no part while the staged clock runs; the host's pause is
        // skipped, so tests need not wait for real time.
        m_stage.advanceClock();
        return;
    }
    platform::hostClock().pause(duration);
}

} // namespace vulo::test
