// Mounting and unmounting the small tmpfs through the system calls themselves.
#include "tests/support/small_file_system.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

namespace vulo::test {

// Gives a test a tmpfs of limited size inside a temporary folder. mount() makes the folder, builds
// the object and mounts; makeReadOnly() remounts with the same options, and the destructor
// unmounts before it deletes the folder.
SmallFileSystem::SmallFileSystem(std::string folder, std::string options)
    : m_folder(std::move(folder))
    , m_mountPoint(m_folder + "/mounted")
    , m_options(std::move(options)) {}

std::unique_ptr<SmallFileSystem> SmallFileSystem::mount(std::size_t bytes, std::string& whyNot) {
    if (::geteuid() != 0) {
        whyNot = "mounting a small tmpfs needs root";
        return nullptr;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vulo-small-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        whyNot = std::strerror(errno);
        return nullptr;
    }
    // From here the object owns the folder, so its destructor removes it should the mount fail.
    std::unique_ptr<SmallFileSystem> system(
        new SmallFileSystem(pattern, "size=" + std::to_string(bytes) + ",mode=0755"));
    std::filesystem::create_directory(system->m_mountPoint);
    if (::mount("tmpfs", system->m_mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                system->m_options.c_str()) != 0) {
        whyNot = std::string("this system allows no mounts: ") + std::strerror(errno);
        // An empty mount point tells the destructor that there is nothing to unmount.
        system->m_mountPoint.clear();
        return nullptr;
    }
    return system;
}

bool SmallFileSystem::makeReadOnly() {
    return ::mount("tmpfs", m_mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                   m_options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    // MNT_DETACH takes the mount out of the tree even while files in it are open, so remove_all
    // meets only a plain folder.
    if (!m_mountPoint.empty()) {
        ::umount2(m_mountPoint.c_str(), MNT_DETACH);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace vulo::test
