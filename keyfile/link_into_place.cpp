// The two ways an unnamed key file gets its name in a held folder; neither can leave a half-written file at
// the name, and what a replace cut short left is put right.
#include "keyfile/link_into_place.h"

#include <cerrno>
#include <charconv>

namespace vulo::keyfile {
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

// File systems that cannot exchange two names (FAT on a memory stick, Windows): the look at what stands at
// the name and the rename over it are one step only where the system holds what was looked at.
Placing lookThenRename(FileSystem& files, const Folder& folder, const std::string& hidden,
                       const std::string& name, const ReplaceGuard& guard) {
    platform::FileFacts found;
    bool refused = false;
    const int error = files.renameOverCheckedIn(
        folder, hidden, name,
        [&](const platform::FileFacts& there) {
            return there.error != 0 || judge(there, guard).outcome == Placing::Outcome::Placed;
        },
        found, refused);
    if (refused) {
        files.removeIn(folder, hidden);
        return judge(found, guard);
    }
    if (error != 0) {
        files.removeIn(folder, hidden);
        return failed(error);
    }
    return Placed;
}

} // namespace

std::string hiddenName(long pid, int attempt) {
    return std::string(HiddenNamePrefix) + std::to_string(pid) + "-" + std::to_string(attempt);
}

Placing exchangeChecked(FileSystem& files, const Folder& folder, const std::string& hidden,
                        const std::string& name, const ReplaceGuard& guard) {
    if (int error = files.exchangeIn(folder, hidden, name); error != 0) {
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
            return lookThenRename(files, folder, hidden, name, guard);
        }
        if (error == ENOENT) {
            // Nothing stands at the name any more: take it, but never over what may appear meanwhile.
            error = files.renameWithoutReplacingIn(folder, hidden, name);
            if (error == 0) {
                return Placed;
            }
        }
        files.removeIn(folder, hidden);
        return failed(error);
    }
    // The new file has the name; what stood there now has the hidden one, and is looked at where it cannot
    // change any more.
    const platform::FileFacts old = files.lookIn(folder, hidden);
    const Placing judged = old.error == 0 ? judge(old, guard) : Placing{Placing::Outcome::Changed, 0};
    if (judged.outcome != Placing::Outcome::Placed) {
        if (const int error = files.exchangeIn(folder, hidden, name); error != 0) {
            return failed(error); // both names stand; the other thing keeps the hidden one
        }
        files.removeIn(folder, hidden);
        return judged;
    }
    const int error = files.removeIn(folder, hidden);
    return error == 0 ? Placed : failed(error);
}

Placing linkAndExchange(FileSystem& files, const Folder& folder, FileHandle file, const std::string& hidden,
                        const std::string& name, const ReplaceGuard& guard) {
    // An append-only folder takes the hidden name but would never let it go again.
    if (files.isAppendOnly(folder)) {
        return failed(EPERM);
    }
    const int error = files.linkOpenFileIn(file, folder, hidden);
    if (error == EEXIST) {
        return {Placing::Outcome::HiddenTaken, 0};
    }
    if (error != 0) {
        return failed(error);
    }
    return exchangeChecked(files, folder, hidden, name, guard);
}

Remains finishCutShortReplace(FileSystem& files, const Folder& folder, const FileIdentity& ours,
                              const std::string& hidden, const std::string& name, const ReplaceGuard& guard) {
    const auto isOurs = [&](const platform::FileFacts& facts) {
        return facts.regular() && facts.identity == ours;
    };
    const auto removed = [&](std::optional<Placing> placing) {
        if (files.removeIn(folder, hidden) != 0 && files.lookIn(folder, hidden).error == 0) {
            return Remains{placing, platform::pathIn(folder.path, hidden)};
        }
        return Remains{placing, {}};
    };
    const platform::FileFacts atHidden = files.lookIn(folder, hidden);
    if (isOurs(atHidden)) {
        // Linked but not yet exchanged, or already exchanged back: the name still has what it had.
        return removed(std::nullopt);
    }
    if (!isOurs(files.lookIn(folder, name))) {
        return {};
    }
    if (atHidden.error != 0) {
        return {Placed, {}}; // the step was over
    }
    // Exchanged, and cut short before what it displaced was looked at: that look is made here.
    const Placing judged = judge(atHidden, guard);
    if (judged.outcome == Placing::Outcome::Placed) {
        return removed(Placed);
    }
    if (const int error = files.exchangeIn(folder, hidden, name); error != 0) {
        return {failed(error), {}};
    }
    return removed(judged);
}

std::size_t longestHiddenName(const std::string& path) {
    constexpr long LargestProcessNumber = 4'194'304; // PID_MAX_LIMIT on 64-bit Linux
    return platform::pathIn(platform::folderOf(path),
                            hiddenName(LargestProcessNumber, HiddenNameAttempts - 1))
        .size();
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && platform::lastNameOf(name) == name &&
           name.find('/') == std::string::npos;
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

std::vector<std::string> replaceHelperArguments(const std::string& helper,
                                                const ReplaceHelperRequest& request) {
    std::vector<std::string> arguments{helper, request.name, request.hidden};
    for (const auto& [word, file] :
         {std::pair{CheckedWord, request.guard.checked}, std::pair{SourceWord, request.guard.source}}) {
        if (file) {
            arguments.insert(arguments.end(),
                             {word, std::to_string(file->device), std::to_string(file->inode)});
        }
    }
    return arguments;
}

std::optional<ReplaceHelperRequest> parseReplaceHelperArguments(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) {
        return std::nullopt;
    }
    ReplaceHelperRequest request{arguments[1], arguments[2], {}};
    // Names in the folder it is handed, never paths that would lead it elsewhere.
    if (!isPlainName(request.name) || !isPlainName(request.hidden) ||
        !request.hidden.starts_with(HiddenNamePrefix) || request.name == request.hidden) {
        return std::nullopt;
    }
    for (std::size_t at = 3; at < arguments.size(); at += 3) {
        if (at + 2 >= arguments.size()) {
            return std::nullopt;
        }
        std::optional<FileIdentity>* file = arguments[at] == CheckedWord  ? &request.guard.checked
                                            : arguments[at] == SourceWord ? &request.guard.source
                                                                          : nullptr;
        const auto device = number(arguments[at + 1]);
        const auto inode = number(arguments[at + 2]);
        if (file == nullptr || file->has_value() || !device || !inode) {
            return std::nullopt;
        }
        *file = FileIdentity{*device, *inode};
    }
    return request;
}

int exitStatusOf(const Placing& placing) {
    switch (placing.outcome) {
    case Placing::Outcome::Placed:
        return PlacedExit;
    case Placing::Outcome::Changed:
        return ChangedExit;
    case Placing::Outcome::IsTheSource:
        return IsTheSourceExit;
    case Placing::Outcome::HiddenTaken:
        return HiddenTakenExit;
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
    case HiddenTakenExit:
        return Placing{Placing::Outcome::HiddenTaken, 0};
    default:
        break;
    }
    if (status > FailedExitBase && status <= FailedExitBase + LargestErrorNumber) {
        return failed(status - FailedExitBase);
    }
    return std::nullopt;
}

} // namespace vulo::keyfile
