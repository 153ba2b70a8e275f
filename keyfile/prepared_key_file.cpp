// Writing a key file in a held folder before it has its name and giving it the name in one step, in a
// process that may run threads: the only child is the replace helper, and nothing is allocated between its
// fork and exec.
#include "keyfile/prepared_key_file.h"

#include "keyfile/link_into_place.h"
#include "keyfile/pending_temporary.h"
#include "platform/signals.h"

#include <cerrno>
#include <vector>

namespace vulo::keyfile {

// How the helper ended: by itself, or stopped when its time was up or the caller asked.
struct HelperEnd {
    platform::ChildState state{};
    bool timedOut = false;
    bool stopped = false;
};

namespace {

using platform::ChildState;
using platform::FileFacts;

const WriteResult Written{.outcome = WriteOutcome::Written};

// How often a wait looks whether the helper, or another save, ended, or whether it was asked to stop.
constexpr std::chrono::milliseconds PollInterval{1};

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

// A name that was taken meanwhile, without agreement to replace: by a file, or by something that must
// not be called one.
WriteResult takenName(FileSystem& files, const Folder& folder, const std::string& name) {
    const FileFacts found = files.lookIn(folder, name);
    if (found.error == 0 && found.kind != FileKind::Regular) {
        return foundThere(WriteOutcome::NotAFile, found);
    }
    return {.outcome = WriteOutcome::AlreadyExists, .error = EEXIST};
}

// Writes, sets the mode and waits for the disk; 0 or the error number.
int fillAndSync(FileSystem& files, FileHandle file, std::string_view bytes) {
    if (const int error = files.makeOwnerOnly(file); error != 0) {
        return error;
    }
    if (const int error = files.writeAll(file, bytes); error != 0) {
        return error;
    }
    return files.syncFile(file);
}

// The limit is kept by the clock, not by counting pauses, which a busy machine stretches.
HelperEnd waitForHelper(const System& system, long child, const Naming& naming) {
    const auto deadline = system.clock.now() + naming.helperTimeLimit;
    for (;;) {
        const ChildState state = system.processes.childState(child);
        if (state.is != ChildState::Is::Running) {
            return {.state = state};
        }
        const bool stopped = naming.stop != nullptr && naming.stop->load();
        if (stopped || system.clock.now() >= deadline) {
            // In a session of its own with every signal blocked, only SIGKILL ends it.
            return {.state = system.processes.killChild(child), .timedOut = !stopped, .stopped = stopped};
        }
        system.clock.pause(PollInterval);
    }
}

bool noFolderLocks(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

} // namespace

std::optional<WriteResult> otherFolderThan(FileSystem& files, const Folder& folder, const std::string& name,
                                           const ReplaceGuard& lookedAt) {
    if (!lookedAt.folder || folder.identity == *lookedAt.folder) {
        return std::nullopt;
    }
    // The name the user gave leads elsewhere now: to whatever stands there, which was not looked at and
    // stays, or to nothing, in a folder that is not the one the name was in.
    const FileFacts found = files.lookIn(folder, name);
    if (found.regular() && lookedAt.source && found.identity == *lookedAt.source) {
        return foundThere(WriteOutcome::IsTheSource, found);
    }
    if (found.error == 0) {
        return foundThere(WriteOutcome::Changed, found);
    }
    return WriteResult{.outcome = WriteOutcome::FolderMoved};
}

std::string installedReplaceHelper(platform::Processes& processes) {
    const std::string program = processes.programFile();
    if (program.empty()) {
        return {};
    }
    // Where keyfile/CMakeLists.txt puts it, relative to the programs, when building and when installing. The
    // program's path has no links in it, so its folder's parent is found by name, and messages name the
    // helper without a "..".
    return platform::folderOf(platform::folderOf(program)) + "/libexec/vulo/vulo-key-replace";
}

PreparedKeyFile::PreparedKeyFile(const std::string& path, std::string_view bytes, TemporaryFile temporary,
                                 System system, const ReplaceGuard& lookedAt)
    : m_system(system)
    , m_path(path)
    , m_name(platform::lastNameOf(path)) {
    FileSystem& files = m_system.files;
    if (!isPlainName(m_name)) {
        m_error = EISDIR; // a name ending in a separator names a folder
        return;
    }
    if (const int error = files.holdFolder(platform::folderOf(path), m_folder); error != 0) {
        m_error = error;
        return;
    }
    // Before anything is made: a folder exchanged for another since the caller looked is never written in.
    if ((m_refusal = otherFolderThan(files, m_folder, m_name, lookedAt))) {
        return;
    }
    if (temporary == TemporaryFile::UnnamedIfPossible) {
        const int error = files.openUnnamedIn(m_folder, m_file);
        if (error == 0) {
            m_error = fillAndSync(files, m_file, bytes);
            return;
        }
        if (error != EOPNOTSUPP) {
            m_error = error;
            return;
        }
    }
    // A hidden name in an append-only folder could never be removed again.
    if (files.isAppendOnly(m_folder)) {
        m_error = EPERM;
        return;
    }
    m_namedSlot = claimPendingSlot();
    FileHandle file = platform::NoFile;
    if (const int error = createPendingTemporary(files, m_folder, file); error != 0) {
        m_error = error;
        return;
    }
    m_named = true;
    m_error = fillAndSync(files, file, bytes);
    if (const int error = files.closeFile(file); error != 0 && m_error == 0) {
        m_error = error;
    }
}

PreparedKeyFile::~PreparedKeyFile() {
    FileSystem& files = m_system.files;
    if (m_file != platform::NoFile) {
        files.closeFile(m_file);
    }
    if (m_named) {
        removePendingTemporary(files, m_folder);
    }
    files.releaseFolder(m_folder);
}

WriteResult PreparedKeyFile::putInPlace(const Naming& naming) {
    if (m_refusal) {
        return *m_refusal;
    }
    if (m_error != 0) {
        return failure(m_error);
    }
    if (const WriteResult waited = waitForTheFolder(naming); waited.outcome != WriteOutcome::Written) {
        return waited;
    }
    // The folder was found by its path when the write began; a name given in a folder that has been moved
    // since, or swapped for another, would not be where the user looks for it.
    if (!folderStillAtItsPath()) {
        return {.outcome = WriteOutcome::FolderMoved};
    }
    WriteResult result = nameIt(naming);
    if (result.outcome == WriteOutcome::Written) {
        m_system.files.syncFolder(m_folder, m_file);
        // Looked at again once the name is given, so that a file that went with its folder is not reported
        // as standing at the path.
        result.folderMovedMeanwhile = !folderStillAtItsPath();
    }
    return result;
}

// Two saves to one name at once would each look at what the other is about to replace: one at a time,
// the second finds what the first left and says so. The lock is the user's own (see tryLockFolder): no
// other user, and nothing but another save of the same user, can make this wait. Where the user has no
// place for such locks, the save goes on without turns: the held folder and the checks in the step that
// replaces still keep it from replacing anything but the file agreed to, and only two saves of the user
// to one name at the same moment could then each find the other's file.
WriteResult PreparedKeyFile::waitForTheFolder(const Naming& naming) {
    const auto deadline = m_system.clock.now() + naming.helperTimeLimit;
    for (;;) {
        const int error = m_system.files.tryLockFolder(m_folder);
        if (error == 0 || noFolderLocks(error)) {
            return Written;
        }
        if (error != EWOULDBLOCK && error != EAGAIN) {
            return failure(error);
        }
        if (naming.stop != nullptr && naming.stop->load()) {
            return {.outcome = WriteOutcome::Stopped};
        }
        if (m_system.clock.now() >= deadline) {
            return {.outcome = WriteOutcome::FolderBusy};
        }
        m_system.clock.pause(PollInterval);
    }
}

bool PreparedKeyFile::folderStillAtItsPath() {
    const FileFacts now = m_system.files.lookThrough(m_folder.path);
    return now.error == 0 && now.identity == m_folder.identity;
}

WriteResult PreparedKeyFile::nameIt(const Naming& naming) {
    FileSystem& files = m_system.files;
    if (m_named) {
        return putNamedInPlace(naming);
    }
    if (const int error = files.linkOpenFileIn(m_file, m_folder, m_name); error == 0) {
        m_route = NamingRoute::Linked;
        return Written;
    } else if (error != EEXIST) {
        return failure(error);
    }
    if (!naming.replace) {
        return takenName(files, m_folder, m_name);
    }
    return replaceUnnamed(naming);
}

WriteResult PreparedKeyFile::resultOf(const Placing& placing) {
    switch (placing.outcome) {
    case Placing::Outcome::Placed:
        return Written;
    case Placing::Outcome::Changed:
        return foundThere(WriteOutcome::Changed, m_system.files.lookIn(m_folder, m_name));
    case Placing::Outcome::IsTheSource:
        return foundThere(WriteOutcome::IsTheSource, m_system.files.lookIn(m_folder, m_name));
    case Placing::Outcome::HiddenTaken:
        return failure(EEXIST);
    case Placing::Outcome::Failed:
        break;
    }
    return failure(placing.error);
}

bool PreparedKeyFile::standsAtTheName() {
    const FileFacts open = m_system.files.lookAtOpen(m_file);
    const FileFacts named = m_system.files.lookIn(m_folder, m_name);
    return open.error == 0 && named.regular() && open.identity == named.identity;
}

// Replacing needs a moment in which the new file has a second, hidden name; vulo-key-replace takes that
// moment, out of reach of the signals that end this program.
WriteResult PreparedKeyFile::replaceUnnamed(const Naming& naming) {
    // An append-only folder takes the hidden name but would never let it go again.
    if (m_system.files.isAppendOnly(m_folder)) {
        return failure(EPERM);
    }
    bool started = false;
    const WriteResult result = replaceThroughHelper(naming, started);
    if (started) {
        m_route = NamingRoute::Helper;
        return result;
    }
    // The helper is missing (a program run from outside its installation, or a system without helpers) or
    // no process can be started: the step runs here with every signal of this thread held. A signal
    // handled by another thread, or SIGKILL, can then still end the program between link and exchange and
    // leave the hidden name.
    m_route = NamingRoute::InProcess;
    const long pid = m_system.processes.processId();
    const platform::SignalsHeld held(platform::SignalSet::All);
    for (int attempt = 0; attempt < HiddenNameAttempts; ++attempt) {
        const Placing placing =
            linkAndExchange(m_system.files, m_folder, m_file, hiddenName(pid, attempt), m_name, naming.guard);
        if (placing.outcome != Placing::Outcome::HiddenTaken) {
            return resultOf(placing);
        }
    }
    return failure(EEXIST);
}

// Runs the helper on the unnamed file and the held folder and waits for it; `started` stays false, and
// nothing is done, where it cannot be started.
WriteResult PreparedKeyFile::replaceThroughHelper(const Naming& naming, bool& started) {
    started = false;
    const std::string& helper = naming.replaceHelper;
    if (helper.empty()) {
        return failure(ENOENT);
    }
    const long pid = m_system.processes.processId();
    std::vector<platform::HandedOver> handedOver{{m_file, ReplaceHelperFile},
                                                 {m_folder.handle, ReplaceHelperFolder}};
    if (m_folder.lock != platform::NoFile) {
        handedOver.push_back({m_folder.lock, ReplaceHelperLock});
    }
    for (int attempt = 0; attempt < HiddenNameAttempts; ++attempt) {
        const std::string hidden = hiddenName(pid, attempt);
        if (m_system.files.lookIn(m_folder, hidden).error != ENOENT) {
            continue; // left by another process; no need to start a helper to find that out
        }
        long child = 0;
        if (m_system.processes.startShielded(helper,
                                             replaceHelperArguments(helper, {m_name, hidden, naming.guard}),
                                             handedOver, child) != 0) {
            return failure(ENOENT);
        }
        started = true;
        const HelperEnd end = waitForHelper(m_system, child, naming);
        const bool hiddenTaken = end.state.is == ChildState::Is::Exited && !end.stopped && !end.timedOut &&
                                 end.state.code == HiddenTakenExit;
        if (!hiddenTaken) {
            return afterHelper(naming, hidden, end);
        }
    }
    return started ? helperFailure(HelperFault::NoHiddenName, HiddenTakenExit, helper) : failure(EEXIST);
}

// Whatever the helper says, and however it ended, what it left is put right first, and then what stands
// at the name decides: the new file there is a save; otherwise the helper's answer, or its fault, says why
// not.
WriteResult PreparedKeyFile::afterHelper(const Naming& naming, const std::string& hidden,
                                         const HelperEnd& end) {
    const std::string& helper = naming.replaceHelper;
    const FileFacts mine = m_system.files.lookAtOpen(m_file);
    Remains remains;
    {
        const platform::SignalsHeld held(platform::SignalSet::All);
        remains = mine.error == 0 ? finishCutShortReplace(m_system.files, m_folder, mine.identity, hidden,
                                                          m_name, naming.guard)
                                  : Remains{};
    }
    WriteResult result = Written;
    const bool exited = end.state.is == ChildState::Is::Exited && !end.stopped && !end.timedOut;
    if (standsAtTheName()) {
        result.finishedAfterStop = end.stopped;
    } else if (remains.placing && remains.placing->outcome != Placing::Outcome::Placed) {
        result = resultOf(*remains.placing); // put back here: something else had taken the name
    } else if (end.stopped) {
        result = {.outcome = WriteOutcome::Stopped};
        result.helper = helper;
    } else if (end.timedOut) {
        result = helperFailure(HelperFault::NoAnswer, 0, helper);
    } else if (!exited) {
        result = end.state.is == ChildState::Is::Lost
                     ? helperFailure(HelperFault::Lost, end.state.code, helper)
                     : helperFailure(HelperFault::Crashed, end.state.code, helper);
    } else {
        result = answerOf(naming, end.state.code);
    }
    result.copyLeft = remains.copyLeft;
    return result;
}

// What a helper that ended by itself said, when the new file does not stand at the name.
WriteResult PreparedKeyFile::answerOf(const Naming& naming, int status) {
    const std::string& helper = naming.replaceHelper;
    if (status == BadArgumentsExit) {
        return helperFailure(HelperFault::RefusedArguments, status, helper);
    }
    const std::optional<Placing> placing = placingOfExitStatus(status);
    if (!placing) {
        return helperFailure(HelperFault::StrangeAnswer, status, helper);
    }
    if (placing->outcome == Placing::Outcome::IsTheSource && !naming.guard.source) {
        return helperFailure(HelperFault::UnaskedSource, status, helper);
    }
    switch (placing->outcome) {
    case Placing::Outcome::Failed:
        return helperFailure(HelperFault::StepFailed, placing->error, helper);
    case Placing::Outcome::HiddenTaken:
        return helperFailure(HelperFault::NoHiddenName, status, helper);
    case Placing::Outcome::Placed:
    case Placing::Outcome::Changed:
    case Placing::Outcome::IsTheSource:
        break;
    }
    // Whatever it says it found, the helper's word is checked against what stands at the name: the file it
    // was to replace, still there, makes its answer untrue; anything else is named for what it is.
    const FileFacts found = m_system.files.lookIn(m_folder, m_name);
    if (found.regular() && naming.guard.source && found.identity == *naming.guard.source) {
        return foundThere(WriteOutcome::IsTheSource, found);
    }
    if (found.regular() && (!naming.guard.checked || found.identity == *naming.guard.checked)) {
        return helperFailure(placing->outcome == Placing::Outcome::Placed ? HelperFault::DidNothing
                                                                          : HelperFault::ChangeNotFound,
                             status, helper);
    }
    return foundThere(WriteOutcome::Changed, found); // something took the name, before its step or after
}

WriteResult PreparedKeyFile::putNamedInPlace(const Naming& naming) {
    FileSystem& files = m_system.files;
    m_route = NamingRoute::NamedTemporary;
    if (naming.replace) {
        return resultOf(exchangePendingTemporary(files, m_folder, m_name, naming.guard));
    }
    // A second name refuses an existing name atomically, so nothing that appeared meanwhile is replaced.
    int error = linkPendingTemporary(files, m_folder, m_name);
    if (error == 0) {
        removePendingTemporary(files, m_folder);
        return Written;
    }
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS) {
        return error == EEXIST ? takenName(files, m_folder, m_name) : failure(error);
    }
    // File systems without hard links: a rename that refuses an existing name.
    error = renamePendingTemporary(files, m_folder, m_name, true);
    if (error != EINVAL && error != ENOSYS) {
        return error == 0 ? Written : error == EEXIST ? takenName(files, m_folder, m_name) : failure(error);
    }
    // Nor that: the look and the rename are one step only where the system holds what was looked at.
    error = renamePendingTemporary(files, m_folder, m_name, false);
    return error == 0 ? Written : error == EEXIST ? takenName(files, m_folder, m_name) : failure(error);
}

} // namespace vulo::keyfile
