// vulo-key-replace as a stalled disk makes it: the real helper's steps, but before the step named on its
// command line it says so and waits for the test's word, certainly rather than for a time. Installed by a
// test as a script in place of the real helper:
//   paused-replace-helper STEP CONTROL-FOLDER NAME HIDDEN [--checked D I] [--source D I]
// STEP is link, exchange, look or remove (the first such step); before it, the helper creates
// CONTROL-FOLDER/reached and waits until CONTROL-FOLDER/go exists. A test that never says go ends it with
// SIGKILL, as the writer does.
#include "keyfile/link_into_place.h"

#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace vulo;

// Carries out the replace helper's work on the host's files, but stops once before a chosen step
// until a test lets it go on. PausingFiles forwards each call to the host file system; lookIn,
// linkOpenFileIn, exchangeIn and removeIn go through pauseBefore first. main takes the step and
// the control folder off the command line, parses the rest as the helper's own arguments, and
// turns the result of linkAndExchange into the exit status. The folder and the file to link are
// descriptors that must already be open when the program starts.
class PausingFiles final : public platform::FileSystem {
public:
    PausingFiles(std::string step, std::string control)
        : m_step(std::move(step))
        , m_control(std::move(control)) {}

    platform::FileFacts look(const std::string& path) override { return m_host.look(path); }
    platform::FileFacts lookThrough(const std::string& path) override { return m_host.lookThrough(path); }
    platform::FileFacts lookAtOpen(platform::FileHandle file) override { return m_host.lookAtOpen(file); }
    int holdFolder(const std::string& path, platform::Folder& folder) override {
        return m_host.holdFolder(path, folder);
    }
    void releaseFolder(platform::Folder& folder) override { m_host.releaseFolder(folder); }
    int tryLockFolder(platform::Folder& folder) override { return m_host.tryLockFolder(folder); }
    platform::FileFacts lookIn(const platform::Folder& folder, const std::string& name) override {
        // Only looks at hidden names count as the step "look"; a look at any other name goes
        // straight on, so it cannot use up the single pause.
        if (name.starts_with(keyfile::HiddenNamePrefix)) {
            pauseBefore("look");
        }
        return m_host.lookIn(folder, name);
    }
    platform::ReplaceFacts replaceFactsIn(const platform::Folder& folder, const std::string& name) override {
        return m_host.replaceFactsIn(folder, name);
    }
    bool isAppendOnly(const platform::Folder& folder) override { return m_host.isAppendOnly(folder); }
    void syncFolder(const platform::Folder& folder, platform::FileHandle named) override {
        m_host.syncFolder(folder, named);
    }
    int openUnnamedIn(const platform::Folder& folder, platform::FileHandle& file) override {
        return m_host.openUnnamedIn(folder, file);
    }
    int createNewIn(const platform::Folder& folder, const std::string& name,
                    platform::FileHandle& file) override {
        return m_host.createNewIn(folder, name, file);
    }
    int makeOwnerOnly(platform::FileHandle file) override { return m_host.makeOwnerOnly(file); }
    int writeAll(platform::FileHandle file, std::string_view bytes) override {
        return m_host.writeAll(file, bytes);
    }
    int syncFile(platform::FileHandle file) override { return m_host.syncFile(file); }
    int closeFile(platform::FileHandle file) override { return m_host.closeFile(file); }
    int linkOpenFileIn(platform::FileHandle file, const platform::Folder& folder,
                       const std::string& name) override {
        // Pausing ahead of the host's call means the open file has not yet been given this name
        // while the test looks around.
        pauseBefore("link");
        return m_host.linkOpenFileIn(file, folder, name);
    }
    int linkNameIn(const platform::Folder& folder, const std::string& existing,
                   const std::string& name) override {
        // Does not pause: the step "link" stands for linkOpenFileIn alone.
        return m_host.linkNameIn(folder, existing, name);
    }
    int exchangeIn(const platform::Folder& folder, const std::string& first,
                   const std::string& second) override {
        // During this pause both names still stand for what they did before the exchange, so a
        // test can swap or remove either one.
        pauseBefore("exchange");
        return m_host.exchangeIn(folder, first, second);
    }
    int renameWithoutReplacingIn(const platform::Folder& folder, const std::string& from,
                                 const std::string& to) override {
        return m_host.renameWithoutReplacingIn(folder, from, to);
    }
    int renameOverCheckedIn(const platform::Folder& folder, const std::string& from, const std::string& to,
                            const std::function<bool(const platform::FileFacts&)>& allow,
                            platform::FileFacts& found, bool& refused) override {
        return m_host.renameOverCheckedIn(folder, from, to, allow, found, refused);
    }
    int removeIn(const platform::Folder& folder, const std::string& name) override {
        pauseBefore("remove");
        return m_host.removeIn(folder, name);
    }
    int openToRead(const std::string& path, platform::FileHandle& file) override {
        return m_host.openToRead(path, file);
    }
    int readSome(platform::FileHandle file, char* buffer, std::size_t size, std::size_t& got) override {
        return m_host.readSome(file, buffer, size, got);
    }

private:
    void pauseBefore(const std::string& step) {
        // Only the first matching step stops. With STEP "remove", a second removeIn runs through,
        // because m_paused is never reset.
        if (step != m_step || m_paused) {
            return;
        }
        m_paused = true;
        // The file's existence is the whole message. It is created without O_EXCL, so one left
        // from before does no harm to the helper, though a test would then see it too early.
        const std::string reached = m_control + "/reached";
        ::close(::open(reached.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        const std::string go = m_control + "/go";
        // Polls every millisecond without a limit. If "go" exists beforehand, the loop ends at its
        // first check and the helper only leaves "reached" behind.
        while (::access(go.c_str(), F_OK) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    platform::FileSystem& m_host = platform::hostFileSystem();
    std::string m_step;
    std::string m_control;
    bool m_paused = false;
};

} // namespace

int main(int argc, char** argv) {
    using namespace vulo::keyfile;
    // The program name, STEP and CONTROL-FOLDER must be there. With exactly these three, the range
    // from argv + 3 is empty and the parser judges what is left.
    if (argc < 3) {
        return BadArgumentsExit;
    }
    PausingFiles files(argv[1], argv[2]);
    // The program name stays first, so "helper link /c NAME HIDDEN" reaches the parser as "helper
    // NAME HIDDEN".
    std::vector<std::string> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 3, argv + argc);
    const auto request = parseReplaceHelperArguments(arguments);
    if (!request) {
        return BadArgumentsExit;
    }
    // The path goes through this process's descriptor 4, so it leads to the open folder even after
    // that has been renamed. It has to agree with the number in ReplaceHelperFolder.
    vulo::platform::Folder folder{.path = "/proc/self/fd/4", .handle = ReplaceHelperFolder, .identity = {}};
    // The identity is read from the open descriptor and not by a path, and lookAtOpen never
    // pauses, so this cannot be taken for a step.
    folder.identity = files.lookAtOpen(folder.handle).identity;
    return exitStatusOf(
        linkAndExchange(files, folder, ReplaceHelperFile, request->hidden, request->name, request->guard));
}
