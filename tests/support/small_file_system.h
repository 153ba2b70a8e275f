// A small file system of the test's own: a tmpfs that fills up after a few kilobytes, or turns read-only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace vulo::test {

class SmallFileSystem {
public:
    // Mounts a tmpfs of `bytes` on a fresh folder; nothing, with the reason in `whyNot`, where this
    // process may not mount (it needs root and a system that allows mounts). Unmounted when destroyed.
    static std::unique_ptr<SmallFileSystem> mount(std::size_t bytes, std::string& whyNot);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    const std::string& path() const { return m_mountPoint; }
    std::string file(const std::string& name) const { return m_mountPoint + "/" + name; }
    // Remounts it read-only; false when that failed.
    bool makeReadOnly();

private:
    SmallFileSystem(std::string folder, std::string options);

    std::string m_folder; // the temporary folder that holds the mount point
    std::string m_mountPoint;
    std::string m_options;
};

} // namespace vulo::test
