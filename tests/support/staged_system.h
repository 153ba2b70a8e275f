// An operating system for tests: every step goes to this machine's own, but a test may act just before a
// step (to swap what stands at a name between a check and the step, certainly rather than by luck), make a
// step fail, and run the clock that the waits of the writer read. Its file system, processes and clock are
// three small doors that share one list of steps.
#pragma once

#include "platform/system.h"

#include <functional>
#include <string>
#include <vector>

namespace vulo::test {

class StagedSystem;

// The steps of one door, each counted and shown on the shared list; a name in a held folder is shown and
// staged as the folder's path and the name.
class StagedFiles final : public platform::FileSystem {
public:
    explicit StagedFiles(StagedSystem& stage)
        : m_stage(stage) {}

    platform::FileFacts look(const std::string& path) override;
    platform::FileFacts lookThrough(const std::string& path) override;
    platform::FileFacts lookAtOpen(platform::FileHandle file) override;
    int holdFolder(const std::string& path, platform::Folder& folder) override;
    void releaseFolder(platform::Folder& folder) override;
    int tryLockFolder(platform::Folder& folder) override;
    platform::FileFacts lookIn(const platform::Folder& folder, const std::string& name) override;
    platform::ReplaceFacts replaceFactsIn(const platform::Folder& folder, const std::string& name) override;
    bool isAppendOnly(const platform::Folder& folder) override;
    void syncFolder(const platform::Folder& folder, platform::FileHandle named) override;
    int openUnnamedIn(const platform::Folder& folder, platform::FileHandle& file) override;
    int createNewIn(const platform::Folder& folder, const std::string& name,
                    platform::FileHandle& file) override;
    int makeOwnerOnly(platform::FileHandle file) override;
    int writeAll(platform::FileHandle file, std::string_view bytes) override;
    int syncFile(platform::FileHandle file) override;
    int closeFile(platform::FileHandle file) override;
    int linkOpenFileIn(platform::FileHandle file, const platform::Folder& folder,
                       const std::string& name) override;
    int linkNameIn(const platform::Folder& folder, const std::string& existing,
                   const std::string& name) override;
    int exchangeIn(const platform::Folder& folder, const std::string& first,
                   const std::string& second) override;
    int renameWithoutReplacingIn(const platform::Folder& folder, const std::string& from,
                                 const std::string& to) override;
    int renameOverCheckedIn(const platform::Folder& folder, const std::string& from, const std::string& to,
                            const std::function<bool(const platform::FileFacts&)>& allow,
                            platform::FileFacts& found, bool& refused) override;
    int removeIn(const platform::Folder& folder, const std::string& name) override;
    int openToRead(const std::string& path, platform::FileHandle& file) override;
    int readSome(platform::FileHandle file, char* buffer, std::size_t size, std::size_t& got) override;

private:
    StagedSystem& m_stage;
    platform::FileSystem& m_host = platform::hostFileSystem();
};

class StagedProcesses final : public platform::Processes {
public:
    explicit StagedProcesses(StagedSystem& stage)
        : m_stage(stage) {}

    std::string programFile() override;
    long processId() override;
    int startShielded(const std::string& program, const std::vector<std::string>& arguments,
                      std::span<const platform::HandedOver> handedOver, long& child) override;
    platform::ChildState childState(long child) override;
    platform::ChildState killChild(long child) override;

private:
    StagedSystem& m_stage;
    platform::Processes& m_host = platform::hostProcesses();
};

class StagedClock final : public platform::Clock {
public:
    explicit StagedClock(StagedSystem& stage)
        : m_stage(stage) {}

    std::chrono::steady_clock::time_point now() override;
    void pause(std::chrono::microseconds duration) override;

private:
    StagedSystem& m_stage;
};

class StagedSystem {
public:
    enum class Step {
        Look, // a name, by its path or in a held folder
        LookThrough,
        LookAtOpen,
        ReplaceFacts,
        HoldFolder,
        LockFolder,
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

    StagedSystem() = default;
    StagedSystem(const StagedSystem&) = delete;
    StagedSystem& operator=(const StagedSystem&) = delete;

    // The doors to hand to the code under test.
    platform::System doors() { return {m_files, m_processes, m_clock}; }
    operator platform::System() { return doors(); }

    // Runs `action` just before the `nth` (from 1) step `step` on `path` (for names, the second name of an
    // exchange or a rename, the new name of a link, each as its folder's path and the name; for a helper,
    // its file).
    void before(Step step, const std::string& path, std::function<void()> action, int nth = 1);
    // Runs `action` just before the `nth` (from 1) step of any kind and on any path: after the step before
    // it, whatever that was.
    void beforeStepNumber(int nth, std::function<void()> action);
    // Makes the `nth` step `step` on `path` fail with `error`, without asking the system.
    void fail(Step step, const std::string& path, int error, int nth = 1);
    // From now on the clock moves only when the waiting code pauses, and then by `perPause` whatever pause
    // it asked for: a busy machine whose pauses take longer than asked.
    void runClock(std::chrono::microseconds perPause);
    // How long the clock ran until the `nth` step `step`, from when runClock was called.
    std::chrono::microseconds clockAt(Step step, int nth = 1) const;
    // Every step so far, in order: "exchange A B", ...
    const std::vector<std::string>& steps() const { return m_steps; }

    // The program's own file as the writer sees it, to find a replace helper elsewhere; empty: the real one.
    std::string program;

    // For the doors: counts the step, runs what is staged for it, and says the error it is to fail with,
    // or 0.
    int arrive(Step step, const std::string& path, const std::string& shown);
    bool clockRuns() const { return m_clockRuns; }
    std::chrono::steady_clock::time_point stagedNow() const { return m_now; }
    void advanceClock() { m_now += m_perPause; }

private:
    struct Staged {
        Step step;
        std::string path;
        int nth;
        std::function<void()> action;
        int error = 0;
    };

    StagedFiles m_files{*this};
    StagedProcesses m_processes{*this};
    StagedClock m_clock{*this};
    std::vector<Staged> m_staged;
    std::vector<std::pair<int, std::function<void()>>> m_byNumber;
    std::vector<std::pair<Step, std::string>> m_counted;
    std::vector<std::pair<Step, std::chrono::microseconds>> m_clockAt;
    std::vector<std::string> m_steps;
    bool m_clockRuns = false;
    std::chrono::steady_clock::time_point m_now{};
    std::chrono::steady_clock::time_point m_clockStart{};
    std::chrono::microseconds m_perPause{0};
};

} // namespace vulo::test
