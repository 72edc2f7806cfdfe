/*
 * Lists folders, finds mount points and tests paths through POSIX calls. Folder listings read a
 * directory stream entry by entry behind a handle that closes it on every return. driveOf makes a
 * path absolute by text alone, then picks the longest entry of mountedDrives that contains it, so
 * the filter on mounts also decides what can count as a drive. Folder names come back in the order
 * readdir gives them; only the mount list is sorted.
 */
#include "platform/system/FileSystem.h"

#include "platform/system/FolderListing.h"
#include "platform/system/Wildcard.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// ---- Folders ----

struct DirectoryCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

// Adds the slash only where folder doesn't end in one, so "/" and "a" give "/a" and not "//a".
std::string joined(const std::string& folder, const std::string& name)
{
    return (!folder.empty() && folder.back() == '/') ? folder + name : folder + "/" + name;
}

// A folder whose ".." is itself or lies on another file system is the root of its mount.
bool isMountRoot(const std::string& folder)
{
    struct stat self {};
    struct stat parent {};
    // If either stat fails the folder counts as no root, and searchDirectory then keeps its dot
    // entries.
    if (::stat(folder.c_str(), &self) != 0 || ::stat(joined(folder, "..").c_str(), &parent) != 0)
        return false;
    // Inode numbers are unique only within one file system, so they are compared only when the
    // devices are equal.
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool isDotOrDotDot(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// ---- Mounts ----

// /proc/self/mounts writes space, tab, newline and backslash as three octal digits.
std::string decodedMountField(const std::string& field)
{
    std::string result;
    for (size_t i = 0; i < field.size(); ++i) {
        // The first digit stops at 3 so that the value fits one byte: \377 is 255. A backslash
        // without three such digits after it is kept as it stands.
        const bool octal = field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
                           field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7';
        if (octal) {
            // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, a space.
            result += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            result += field[i];
        }
    }
    return result;
}

bool isUnder(const std::string& path, const std::string& folder)
{
    // "/" already ends in the slash that the test below looks for after the folder's name, so it
    // needs its own case.
    if (folder == "/")
        return path.starts_with('/');
    // The slash test keeps /mnt/data2 from counting as under /mnt/data. Equal texts are settled
    // first, so path is longer than folder when it is indexed.
    return path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
}

bool holdsFiles(const std::string& type, const std::string& mountPoint)
{
    static const std::string kernelViews[] = {
        "proc",     "sysfs",      "cgroup",    "cgroup2",     "devpts",   "mqueue",  "debugfs",
        "tracefs",  "securityfs", "pstore",    "bpf",         "configfs", "fusectl", "hugetlbfs",
        "autofs",   "binfmt_misc", "efivarfs", "rpc_pipefs",  "nsfs",     "selinuxfs", "devtmpfs",
    };
    if (std::ranges::find(kernelViews, type) != std::end(kernelViews))
        return false;
    // Goes by place as well as type: a tmpfs at /dev/shm is refused here, while one at /tmp
    // passes.
    for (const char* systemFolder : {"/proc", "/sys", "/dev"})
        if (isUnder(mountPoint, systemFolder))
            return false;
    // Only tmpfs is refused below /run, so a disk mounted at /run/media/disk still counts.
    return !(type == "tmpfs" && isUnder(mountPoint, "/run"));
}

// Makes path absolute against the working directory and removes ".", ".." and repeated "/",
// without touching the file system.
std::string absoluteLexical(const std::string& path)
{
    const std::string full = path.starts_with('/') ? path : joined(currentDirectory(), path);
    std::vector<std::string> parts;
    std::stringstream stream(full);
    for (std::string part; std::getline(stream, part, '/');) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // A ".." at the root has nothing to remove and is dropped: "/../a" becomes "/a", and
            // "/a/./b//../c" becomes "/a/c".
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

}  // namespace

std::string currentDirectory()
{
    // Given no buffer, getcwd allocates one of the needed size, which has to be released with free
    // and not delete.
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) : std::string("/");
}

std::vector<std::string> searchDirectory(const std::string& folder, const std::string& mask)
{
    DirectoryHandle dir(::opendir(folder.c_str()));
    // A folder that can't be opened gives the same empty result as one without matches;
    // listSubFolders is the call that tells them apart.
    if (!dir)
        return {};
    // Decided once per listing: "." and ".." go through the mask like other names, except at a
    // mount root, where they are left out.
    const bool listDots = !isMountRoot(folder);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!listDots && isDotOrDotDot(entry->d_name))
            continue;
        if (matchesWildcard(entry->d_name, mask))
            names.emplace_back(entry->d_name);
    }
    return names;
}

std::vector<std::string> mountedDrives()
{
    std::ifstream mounts("/proc/self/mounts");
    std::vector<std::string> drives;
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        // Splitting at blanks is right only while blanks inside a field are still escaped, so
        // decoding has to wait until after this.
        if (!(fields >> device >> mountPoint >> type))
            continue;
        mountPoint = decodedMountField(mountPoint);
        if (holdsFiles(type, mountPoint))
            drives.push_back(mountPoint);
    }
    std::ranges::sort(drives);
    // unique drops only neighbouring duplicates, so it depends on the sort; a mount point appears
    // twice when something is mounted over it.
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    return drives;
}

std::string driveOf(const std::string& path)
{
    const std::string absolute = absoluteLexical(path);
    std::string best = "/";
    // With "/" and "/mnt/usb" mounted, "/mnt/usb/a" matches both and the longer one wins. If no
    // mount matches, "/" remains.
    for (const std::string& drive : mountedDrives())
        if (isUnder(absolute, drive) && drive.size() > best.size())
            best = drive;
    return best;
}

// Appends to names without clearing it, and returns 0 or the errno of the failed opendir.
unsigned long listSubFolders(const std::string& folder, std::vector<std::string>& names)
{
    DirectoryHandle dir(::opendir(folder.c_str()));
    if (!dir)
        return static_cast<unsigned long>(errno);
    while (const dirent* entry = ::readdir(dir.get())) {
        if (isDotOrDotDot(entry->d_name))
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // The entry's type usually spares a stat. Links need one to learn what they point at, and
        // some file systems report no type at all. stat follows links, so a link to a folder is
        // listed and a broken one isn't.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            isFolder = ::stat(joined(folder, entry->d_name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        if (isFolder)
            names.emplace_back(entry->d_name);
    }
    return 0;
}

bool pathExists(const std::string& path)
{
    struct stat status {};
    // stat follows links, so a link whose target is gone counts as missing, as does a path that
    // can't be reached.
    return ::stat(path.c_str(), &status) == 0;
}

}  // namespace platform
