// An operating system for tests: every step goes to this machine's own, but a test may act just before a
// step (to swap what stands at a name between a check and the step, certainly rather than by luck), make a
// step fail, and run the clock that the wait for the replace helper reads.
#pragma once

#include "platform/operating_system.h"

#include <functional>
#include <string>
#include <vector>

namespace vulo::test {

class StagedSystem final : public platform::OperatingSystem {
public:
    enum class Step {
        Look,
        LookThrough,
        LookAtOpen,
        ReplaceFacts,
        OpenUnnamed,
        CreateHidden,
        LinkOpenFile,
        LinkName,
        ExchangeNames,
        RenameWithoutReplacing,
        RenameOver,
        RemoveName,
        OpenToRead,
        StartShielded,
        ChildEnded, // the helper has ended, and the code that waited for it has not acted yet
        KillChild,
    };

    // Runs `action` just before the `nth` (from 1) step `step` on `path` (for names, the second name of an
    // exchange or a rename, the new name of a link; for a helper, its file).
    void before(Step step, const std::string& path, std::function<void()> action, int nth = 1);
    // Makes the `nth` step `step` on `path` fail with `error`, without asking the system.
    void fail(Step step, const std::string& path, int error, int nth = 1);
    // From now on the clock moves only when the waiting code pauses, and then by `perPause` whatever pause
    // it asked for: a busy machine whose pauses take longer than asked.
    void runClock(std::chrono::microseconds perPause);
    // How long the clock ran until the `nth` step `step`, from when runClock was called.
    std::chrono::microseconds clockAt(Step step, int nth = 1) const;
    // Every step so far, in order: "exchange A B", ...
    const std::vector<std::string>& steps() const { return m_steps; }

    platform::FileFacts look(const std::string& path) override;
    platform::FileFacts lookThrough(const std::string& path) override;
    platform::FileFacts lookAtOpen(int fd) override;
    platform::ReplaceFacts replaceFacts(const std::string& path, const std::string& folder) override;
    bool folderIsAppendOnly(const std::string& folder) override;
    int openUnnamed(const std::string& folder, int& fd) override;
    int createHidden(char* pattern, int& fd) override;
    int makeOwnerOnly(int fd) override;
    int writeAll(int fd, std::string_view bytes) override;
    int syncFile(int fd) override;
    int closeFile(int fd) override;
    void syncFolder(const std::string& folder) override;
    int linkOpenFile(int fd, const std::string& name) override;
    int linkName(const std::string& existing, const std::string& name) override;
    int exchangeNames(const std::string& first, const std::string& second) override;
    int renameWithoutReplacing(const std::string& from, const std::string& to) override;
    int renameOver(const std::string& from, const std::string& to) override;
    int removeName(const std::string& path) override;
    int openToRead(const std::string& path, int& fd) override;
    int readSome(int fd, char* buffer, std::size_t size, std::size_t& got) override;
    bool isTerminal(int fd) override;
    bool openForReadingOnly(int fd) override;
    std::string programFile() override;
    long processId() override;
    int startShielded(const std::string& program, const std::vector<std::string>& arguments, int handedOver,
                      int as, long& child) override;
    platform::ChildState childState(long child) override;
    platform::ChildState killChild(long child) override;
    std::chrono::steady_clock::time_point now() override;
    void pause(std::chrono::microseconds duration) override;

    // The program's own file as the writer sees it, to find a replace helper elsewhere; empty: the real one.
    std::string program;

private:
    struct Staged {
        Step step;
        std::string path;
        int nth;
        std::function<void()> action;
        int error = 0;
    };
    // Counts the step, runs what is staged for it, and says the error it is to fail with, or 0.
    int arrive(Step step, const std::string& path, const std::string& shown);

    platform::OperatingSystem& m_host = platform::hostSystem();
    std::vector<Staged> m_staged;
    std::vector<std::pair<Step, std::string>> m_counted;
    std::vector<std::pair<Step, std::chrono::microseconds>> m_clockAt;
    std::vector<std::string> m_steps;
    bool m_clockRuns = false;
    std::chrono::steady_clock::time_point m_now{};
    std::chrono::steady_clock::time_point m_clockStart{};
    std::chrono::microseconds m_perPause{0};
};

} // namespace vulo::test
