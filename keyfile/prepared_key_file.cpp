// Writing a key file before it has its name and giving it the name in one step, in a process that may run
// threads: the only child is the replace helper, and nothing is allocated between its fork and exec.
#include "keyfile/prepared_key_file.h"

#include "keyfile/link_into_place.h"
#include "keyfile/pending_temporary.h"
#include "platform/signals.h"

#include <cerrno>

namespace vulo::keyfile {
namespace {

using platform::ChildState;
using platform::FileFacts;

const WriteResult Written{.outcome = WriteOutcome::Written};

// How often the wait for the helper looks whether it ended, or was asked to stop.
constexpr std::chrono::milliseconds HelperPollInterval{1};

WriteResult failure(int error) {
    return {.outcome = WriteOutcome::Failed, .error = error};
}

WriteResult helperFailure(HelperFault fault, int code, const std::string& helper) {
    WriteResult result{.outcome = WriteOutcome::HelperFailed};
    result.helperFault = fault;
    result.helperCode = code;
    result.helper = helper;
    return result;
}

WriteResult foundThere(WriteOutcome outcome, const FileFacts& found) {
    WriteResult result{.outcome = outcome};
    result.existingKind = found.error == 0 ? found.kind : FileKind::None;
    return result;
}

// What stands at the name now, for a result that names it.
WriteResult withKindAt(OperatingSystem& system, const std::string& path, WriteOutcome outcome) {
    return foundThere(outcome, system.look(path));
}

// A name that was taken meanwhile, without agreement to replace: by a file, or by something that must
// not be called one.
WriteResult takenName(OperatingSystem& system, const std::string& path) {
    const FileFacts found = system.look(path);
    if (found.error == 0 && found.kind != FileKind::Regular) {
        return foundThere(WriteOutcome::NotAFile, found);
    }
    return {.outcome = WriteOutcome::AlreadyExists, .error = EEXIST};
}

// Writes, sets the mode and waits for the disk; 0 or the error number.
int fillAndSync(OperatingSystem& system, int fd, std::string_view bytes) {
    if (const int error = system.makeOwnerOnly(fd); error != 0) {
        return error;
    }
    if (const int error = system.writeAll(fd, bytes); error != 0) {
        return error;
    }
    return system.syncFile(fd);
}

// How the helper ended: by itself, or stopped when its time was up or the caller asked.
struct HelperEnd {
    ChildState state{};
    bool timedOut = false;
    bool stopped = false;
};

// The limit is kept by the clock, not by counting pauses, which a busy machine stretches.
HelperEnd waitForHelper(OperatingSystem& system, long child, const Naming& naming) {
    const auto deadline = system.now() + naming.helperTimeLimit;
    for (;;) {
        const ChildState state = system.childState(child);
        if (state.is != ChildState::Is::Running) {
            return {.state = state};
        }
        const bool stopped = naming.stop != nullptr && naming.stop->load();
        if (stopped || system.now() >= deadline) {
            // In a session of its own with every signal blocked, only SIGKILL ends it.
            return {.state = system.killChild(child), .timedOut = !stopped, .stopped = stopped};
        }
        system.pause(HelperPollInterval);
    }
}

} // namespace

std::string installedReplaceHelper(OperatingSystem& system) {
    const std::string program = system.programFile();
    if (program.empty()) {
        return {};
    }
    // Where keyfile/CMakeLists.txt puts it, relative to the programs, when building and when installing. The
    // program's path has no links in it, so its folder's parent is found by name, and messages name the
    // helper without a "..".
    return folderOf(folderOf(program)) + "/libexec/vulo/vulo-key-replace";
}

PreparedKeyFile::PreparedKeyFile(const std::string& path, std::string_view bytes, TemporaryFile temporary,
                                 OperatingSystem& system)
    : m_system(system)
    , m_path(path) {
    const std::string folder = folderOf(path);
    if (temporary == TemporaryFile::UnnamedIfPossible) {
        const int error = m_system.openUnnamed(folder, m_fd);
        if (error == 0) {
            m_error = fillAndSync(m_system, m_fd, bytes);
            return;
        }
        if (error != EOPNOTSUPP) {
            m_error = error;
            return;
        }
    }
    // A hidden name in an append-only folder could never be removed again.
    if (m_system.folderIsAppendOnly(folder)) {
        m_error = EPERM;
        return;
    }
    m_namedSlot = claimPendingSlot();
    int fd = -1;
    if (const int error = createPendingTemporary(m_system, folder, fd); error != 0) {
        m_error = error;
        return;
    }
    m_named = true;
    m_error = fillAndSync(m_system, fd, bytes);
    if (const int error = m_system.closeFile(fd); error != 0 && m_error == 0) {
        m_error = error;
    }
}

PreparedKeyFile::~PreparedKeyFile() {
    if (m_fd >= 0) {
        m_system.closeFile(m_fd);
    }
    if (m_named) {
        removePendingTemporary(m_system);
    }
}

WriteResult PreparedKeyFile::putInPlace(const Naming& naming) {
    if (m_error != 0) {
        return failure(m_error);
    }
    // Made before the name is given: once the file has its name, nothing may stop for want of memory.
    const std::string folder = folderOf(m_path);
    WriteResult result = Written;
    if (m_named) {
        result = putNamedInPlace(naming);
    } else if (const int error = m_system.linkOpenFile(m_fd, m_path); error == 0) {
        m_route = NamingRoute::Linked;
    } else if (error != EEXIST) {
        result = failure(error);
    } else if (!naming.replace) {
        result = takenName(m_system, m_path);
    } else {
        result = replaceUnnamed(naming);
    }
    if (result.outcome == WriteOutcome::Written) {
        m_system.syncFolder(folder);
    }
    return result;
}

WriteResult PreparedKeyFile::resultOf(const Placing& placing) {
    switch (placing.outcome) {
    case Placing::Outcome::Placed:
        return Written;
    case Placing::Outcome::Changed:
        return withKindAt(m_system, m_path, WriteOutcome::Changed);
    case Placing::Outcome::IsTheSource:
        return withKindAt(m_system, m_path, WriteOutcome::IsTheSource);
    case Placing::Outcome::Failed:
        break;
    }
    return failure(placing.error);
}

bool PreparedKeyFile::standsAtTheName() {
    const FileFacts open = m_system.lookAtOpen(m_fd);
    const FileFacts named = m_system.look(m_path);
    return open.error == 0 && named.regular() && open.identity == named.identity;
}

// Replacing needs a moment in which the new file has a second, hidden name; vulo-key-replace takes that
// moment, out of reach of the signals that end this program.
WriteResult PreparedKeyFile::replaceUnnamed(const Naming& naming) {
    bool started = false;
    const WriteResult result = replaceThroughHelper(naming, started);
    if (started) {
        m_route = NamingRoute::Helper;
        return result;
    }
    // The helper is missing (a program run from outside its installation) or no process can be started:
    // the step runs here with every signal of this thread held. A signal handled by another thread, or
    // SIGKILL, can then still end the program between link and exchange and leave the hidden name.
    m_route = NamingRoute::InProcess;
    const platform::SignalsHeld held(platform::SignalSet::All);
    return resultOf(linkAndExchange(m_system, m_fd, m_path, naming.guard));
}

// Runs the helper on the unnamed file and waits for it; `started` stays false, and nothing is done, where
// it cannot be started. Whatever it says, the new file must stand at the name afterwards: what stands
// there decides between a helper that did nothing and something that took the name after its step.
WriteResult PreparedKeyFile::replaceThroughHelper(const Naming& naming, bool& started) {
    started = false;
    const std::string& helper = naming.replaceHelper;
    long child = 0;
    if (helper.empty() || m_system.startShielded(helper, replaceHelperArguments(helper, m_path, naming.guard),
                                                 m_fd, ReplaceHelperFile, child) != 0) {
        return failure(ENOENT);
    }
    started = true;
    const HelperEnd end = waitForHelper(m_system, child, naming);
    if (end.state.is != ChildState::Is::Exited || end.timedOut || end.stopped) {
        // Stopped or ended by a signal, it may still have got as far as the exchange.
        if (standsAtTheName()) {
            return Written;
        }
        if (end.stopped) {
            WriteResult stopped{.outcome = WriteOutcome::Stopped};
            stopped.helper = helper;
            return stopped;
        }
        if (end.timedOut) {
            return helperFailure(HelperFault::NoAnswer, 0, helper);
        }
        return end.state.is == ChildState::Is::Lost
                   ? helperFailure(HelperFault::Lost, end.state.code, helper)
                   : helperFailure(HelperFault::Crashed, end.state.code, helper);
    }
    const std::optional<Placing> placing = placingOfExitStatus(end.state.code);
    if (!placing) {
        return helperFailure(HelperFault::StrangeAnswer, end.state.code, helper);
    }
    if (placing->outcome != Placing::Outcome::Placed) {
        return resultOf(*placing);
    }
    if (standsAtTheName()) {
        return Written;
    }
    const FileFacts found = m_system.look(m_path);
    if (found.regular() && (!naming.guard.checked || found.identity == *naming.guard.checked)) {
        return helperFailure(HelperFault::DidNothing, 0, helper);
    }
    return foundThere(WriteOutcome::Changed, found);
}

WriteResult PreparedKeyFile::putNamedInPlace(const Naming& naming) {
    m_route = NamingRoute::NamedTemporary;
    if (naming.replace) {
        return resultOf(exchangePendingTemporary(m_system, m_path, naming.guard));
    }
    // A second name refuses an existing name atomically, so nothing that appeared meanwhile is replaced.
    int error = linkPendingTemporary(m_system, m_path);
    if (error == 0) {
        removePendingTemporary(m_system);
        return Written;
    }
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS) {
        return error == EEXIST ? takenName(m_system, m_path) : failure(error);
    }
    // File systems without hard links: a rename that refuses an existing name.
    error = renamePendingTemporary(m_system, m_path, true);
    if (error != EINVAL && error != ENOSYS) {
        return error == 0 ? Written : error == EEXIST ? takenName(m_system, m_path) : failure(error);
    }
    // Nor that: the test and the rename can no longer be one step.
    if (m_system.look(m_path).error == 0) {
        return takenName(m_system, m_path);
    }
    error = renamePendingTemporary(m_system, m_path, false);
    return error == 0 ? Written : failure(error);
}

} // namespace vulo::keyfile
