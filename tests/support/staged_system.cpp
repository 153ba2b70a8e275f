// The staged operating system: the host's steps, with a test's actions and failures put between them.
#include "tests/support/staged_system.h"

#include <algorithm>

namespace vulo::test {

void StagedSystem::before(Step step, const std::string& path, std::function<void()> action, int nth) {
    m_staged.push_back({step, path, nth, std::move(action)});
}

void StagedSystem::fail(Step step, const std::string& path, int error, int nth) {
    m_staged.push_back({step, path, nth, {}, error});
}

void StagedSystem::runClock(std::chrono::microseconds perPause) {
    m_clockRuns = true;
    m_perPause = perPause;
    m_now = m_host.now();
    m_clockStart = m_now;
}

std::chrono::microseconds StagedSystem::clockAt(Step step, int nth) const {
    for (const auto& [at, time] : m_clockAt) {
        if (at == step && --nth == 0) {
            return time;
        }
    }
    return std::chrono::microseconds(-1);
}

int StagedSystem::arrive(Step step, const std::string& path, const std::string& shown) {
    m_steps.push_back(shown);
    m_counted.emplace_back(step, path);
    if (m_clockRuns) {
        m_clockAt.emplace_back(step,
                               std::chrono::duration_cast<std::chrono::microseconds>(m_now - m_clockStart));
    }
    const auto count = std::count(m_counted.begin(), m_counted.end(), std::pair{step, path});
    int error = 0;
    for (Staged& staged : m_staged) {
        if (staged.step == step && staged.path == path && staged.nth == count) {
            if (staged.action) {
                staged.action();
            }
            error = staged.error != 0 ? staged.error : error;
        }
    }
    return error;
}

platform::FileFacts StagedSystem::look(const std::string& path) {
    if (const int error = arrive(Step::Look, path, "look " + path)) {
        return {error};
    }
    return m_host.look(path);
}

platform::FileFacts StagedSystem::lookThrough(const std::string& path) {
    if (const int error = arrive(Step::LookThrough, path, "look through " + path)) {
        return {error};
    }
    return m_host.lookThrough(path);
}

platform::FileFacts StagedSystem::lookAtOpen(int fd) {
    if (const int error = arrive(Step::LookAtOpen, {}, "look at open " + std::to_string(fd))) {
        return {error};
    }
    return m_host.lookAtOpen(fd);
}

platform::ReplaceFacts StagedSystem::replaceFacts(const std::string& path, const std::string& folder) {
    arrive(Step::ReplaceFacts, path, "replace facts " + path);
    return m_host.replaceFacts(path, folder);
}

bool StagedSystem::folderIsAppendOnly(const std::string& folder) {
    return m_host.folderIsAppendOnly(folder);
}

int StagedSystem::openUnnamed(const std::string& folder, int& fd) {
    if (const int error = arrive(Step::OpenUnnamed, folder, "open unnamed in " + folder)) {
        fd = -1;
        return error;
    }
    return m_host.openUnnamed(folder, fd);
}

int StagedSystem::createHidden(char* pattern, int& fd) {
    if (const int error = arrive(Step::CreateHidden, pattern, std::string("create ") + pattern)) {
        fd = -1;
        return error;
    }
    return m_host.createHidden(pattern, fd);
}

int StagedSystem::makeOwnerOnly(int fd) {
    return m_host.makeOwnerOnly(fd);
}

int StagedSystem::writeAll(int fd, std::string_view bytes) {
    return m_host.writeAll(fd, bytes);
}

int StagedSystem::syncFile(int fd) {
    return m_host.syncFile(fd);
}

int StagedSystem::closeFile(int fd) {
    return m_host.closeFile(fd);
}

void StagedSystem::syncFolder(const std::string& folder) {
    m_host.syncFolder(folder);
}

int StagedSystem::linkOpenFile(int fd, const std::string& name) {
    if (const int error = arrive(Step::LinkOpenFile, name, "link open file to " + name)) {
        return error;
    }
    return m_host.linkOpenFile(fd, name);
}

int StagedSystem::linkName(const std::string& existing, const std::string& name) {
    if (const int error = arrive(Step::LinkName, name, "link " + existing + " to " + name)) {
        return error;
    }
    return m_host.linkName(existing, name);
}

int StagedSystem::exchangeNames(const std::string& first, const std::string& second) {
    if (const int error = arrive(Step::ExchangeNames, second, "exchange " + first + " " + second)) {
        return error;
    }
    return m_host.exchangeNames(first, second);
}

int StagedSystem::renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (const int error =
            arrive(Step::RenameWithoutReplacing, to, "rename without replacing " + from + " " + to)) {
        return error;
    }
    return m_host.renameWithoutReplacing(from, to);
}

int StagedSystem::renameOver(const std::string& from, const std::string& to) {
    if (const int error = arrive(Step::RenameOver, to, "rename over " + from + " " + to)) {
        return error;
    }
    return m_host.renameOver(from, to);
}

int StagedSystem::removeName(const std::string& path) {
    if (const int error = arrive(Step::RemoveName, path, "remove " + path)) {
        return error;
    }
    return m_host.removeName(path);
}

int StagedSystem::openToRead(const std::string& path, int& fd) {
    if (const int error = arrive(Step::OpenToRead, path, "open to read " + path)) {
        fd = -1;
        return error;
    }
    return m_host.openToRead(path, fd);
}

int StagedSystem::readSome(int fd, char* buffer, std::size_t size, std::size_t& got) {
    return m_host.readSome(fd, buffer, size, got);
}

bool StagedSystem::isTerminal(int fd) {
    return m_host.isTerminal(fd);
}

bool StagedSystem::openForReadingOnly(int fd) {
    return m_host.openForReadingOnly(fd);
}

std::string StagedSystem::programFile() {
    return program.empty() ? m_host.programFile() : program;
}

long StagedSystem::processId() {
    return m_host.processId();
}

int StagedSystem::startShielded(const std::string& helper, const std::vector<std::string>& arguments,
                                int handedOver, int as, long& child) {
    if (const int error = arrive(Step::StartShielded, helper, "start " + helper)) {
        return error;
    }
    return m_host.startShielded(helper, arguments, handedOver, as, child);
}

platform::ChildState StagedSystem::childState(long child) {
    const platform::ChildState state = m_host.childState(child);
    if (state.is != platform::ChildState::Is::Running) {
        arrive(Step::ChildEnded, {}, "child ended");
    }
    return state;
}

platform::ChildState StagedSystem::killChild(long child) {
    arrive(Step::KillChild, {}, "kill child");
    const platform::ChildState state = m_host.killChild(child);
    arrive(Step::ChildEnded, {}, "child ended");
    return state;
}

std::chrono::steady_clock::time_point StagedSystem::now() {
    return m_clockRuns ? m_now : m_host.now();
}

void StagedSystem::pause(std::chrono::microseconds duration) {
    if (m_clockRuns) {
        m_now += m_perPause;
        return;
    }
    m_host.pause(duration);
}

} // namespace vulo::test
