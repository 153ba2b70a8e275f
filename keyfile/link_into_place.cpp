// The two ways an unnamed key file gets its name; neither can leave a half-written file at the name.
#include "keyfile/link_into_place.h"

#include <cerrno>
#include <charconv>

namespace vulo::keyfile {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

const Placing Placed{Placing::Outcome::Placed, 0};

Placing failed(int error) {
    return {Placing::Outcome::Failed, error};
}

// Whether the guard lets the step replace what it found; Placed when it does.
Placing judge(const platform::FileFacts& found, const ReplaceGuard& guard) {
    if (!found.regular()) {
        return {Placing::Outcome::Changed, 0};
    }
    if (guard.source && found.identity == *guard.source) {
        return {Placing::Outcome::IsTheSource, 0};
    }
    if (guard.checked && found.identity != *guard.checked) {
        return {Placing::Outcome::Changed, 0};
    }
    return Placed;
}

// File systems that cannot exchange two names (FAT on a memory stick, some network ones): the look at
// what stands at the name and the rename over it are two steps there, the best such a system allows.
Placing lookThenRename(OperatingSystem& system, const std::string& hidden, const std::string& path,
                       const ReplaceGuard& guard) {
    const platform::FileFacts found = system.look(path);
    if (found.error == 0) {
        if (const Placing judged = judge(found, guard); judged.outcome != Placing::Outcome::Placed) {
            system.removeName(hidden);
            return judged;
        }
    }
    const int error = system.renameOver(hidden, path);
    if (error != 0) {
        system.removeName(hidden);
        return failed(error);
    }
    return Placed;
}

} // namespace

Placing exchangeChecked(OperatingSystem& system, const std::string& hidden, const std::string& path,
                        const ReplaceGuard& guard) {
    if (int error = system.exchangeNames(hidden, path); error != 0) {
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
            return lookThenRename(system, hidden, path, guard);
        }
        if (error == ENOENT) {
            // Nothing stands at the name any more: take it, but never over what may appear meanwhile.
            error = system.renameWithoutReplacing(hidden, path);
            if (error == 0) {
                return Placed;
            }
        }
        system.removeName(hidden);
        return failed(error);
    }
    // The new file has the name; what stood there now has the hidden one, and is looked at where it cannot
    // change any more.
    const platform::FileFacts old = system.look(hidden);
    const Placing judged = old.error == 0 ? judge(old, guard) : Placing{Placing::Outcome::Changed, 0};
    if (judged.outcome != Placing::Outcome::Placed) {
        if (const int error = system.exchangeNames(hidden, path); error != 0) {
            return failed(error); // both names stand; the other thing keeps the hidden one
        }
        system.removeName(hidden);
        return judged;
    }
    const int error = system.removeName(hidden);
    return error == 0 ? Placed : failed(error);
}

namespace {

constexpr int HiddenNameAttempts = 100;

// The hidden names of process `pid` beside `path` begin with this, followed by the attempt.
std::string hiddenStem(const std::string& path, long pid) {
    return folderOf(path) + "/" + std::string(HiddenNamePrefix) + std::to_string(pid) + "-";
}

} // namespace

std::size_t longestHiddenName(const std::string& path) {
    constexpr long LargestProcessNumber = 4'194'304; // PID_MAX_LIMIT on 64-bit Linux
    return hiddenStem(path, LargestProcessNumber).size() + std::to_string(HiddenNameAttempts - 1).size();
}

Placing linkAndExchange(OperatingSystem& system, int fd, const std::string& path, const ReplaceGuard& guard) {
    // An append-only folder takes the hidden name but would never let it go again.
    if (system.folderIsAppendOnly(folderOf(path))) {
        return failed(EPERM);
    }
    const std::string stem = hiddenStem(path, system.processId());
    for (int attempt = 0; attempt < HiddenNameAttempts; ++attempt) {
        const std::string hidden = stem + std::to_string(attempt);
        const int error = system.linkOpenFile(fd, hidden);
        if (error == EEXIST) {
            continue;
        }
        if (error != 0) {
            return failed(error);
        }
        return exchangeChecked(system, hidden, path, guard);
    }
    return failed(EEXIST);
}

namespace {

const std::string CheckedWord = "--checked";
const std::string SourceWord = "--source";

std::optional<std::uint64_t> number(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty() ? std::optional(value) : std::nullopt;
}

} // namespace

std::vector<std::string> replaceHelperArguments(const std::string& helper, const std::string& path,
                                                const ReplaceGuard& guard) {
    std::vector<std::string> arguments{helper, path};
    for (const auto& [word, file] :
         {std::pair{CheckedWord, guard.checked}, std::pair{SourceWord, guard.source}}) {
        if (file) {
            arguments.insert(arguments.end(),
                             {word, std::to_string(file->device), std::to_string(file->inode)});
        }
    }
    return arguments;
}

std::optional<std::pair<std::string, ReplaceGuard>>
parseReplaceHelperArguments(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) {
        return std::nullopt;
    }
    ReplaceGuard guard;
    for (std::size_t at = 2; at < arguments.size(); at += 3) {
        if (at + 2 >= arguments.size()) {
            return std::nullopt;
        }
        std::optional<FileIdentity>* file = arguments[at] == CheckedWord  ? &guard.checked
                                            : arguments[at] == SourceWord ? &guard.source
                                                                          : nullptr;
        const auto device = number(arguments[at + 1]);
        const auto inode = number(arguments[at + 2]);
        if (file == nullptr || file->has_value() || !device || !inode) {
            return std::nullopt;
        }
        *file = FileIdentity{*device, *inode};
    }
    return std::pair{arguments[1], guard};
}

int exitStatusOf(const Placing& placing) {
    switch (placing.outcome) {
    case Placing::Outcome::Placed:
        return PlacedExit;
    case Placing::Outcome::Changed:
        return ChangedExit;
    case Placing::Outcome::IsTheSource:
        return IsTheSourceExit;
    case Placing::Outcome::Failed:
        break;
    }
    return FailedExitBase + placing.error;
}

std::optional<Placing> placingOfExitStatus(int status) {
    switch (status) {
    case PlacedExit:
        return Placed;
    case ChangedExit:
        return Placing{Placing::Outcome::Changed, 0};
    case IsTheSourceExit:
        return Placing{Placing::Outcome::IsTheSource, 0};
    default:
        break;
    }
    if (status > FailedExitBase && status < 256) {
        return failed(status - FailedExitBase);
    }
    return std::nullopt;
}

} // namespace vulo::keyfile
