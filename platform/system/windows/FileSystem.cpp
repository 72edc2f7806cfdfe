/*
 * Lists folders and drives and tests paths through the wide Windows calls, converting names from
 * and to UTF-8 at the edges. Both folder listings run on forEachEntry, which owns the search
 * handle and hands each entry to a callback. One keeps names that match a mask, the other keeps
 * subfolders and passes on the error number. driveOf works on the full path's text and returns a
 * root that ends in a backslash, the form mountedDrives uses.
 */
#include "platform/system/FileSystem.h"

#include "platform/system/FolderListing.h"
#include "platform/system/Wildcard.h"
#include "platform/system/windows/Encoding.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace platform {

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Runs visit for every entry of folder; the system's error number when the folder can't be
// listed, else 0.
DWORD forEachEntry(const std::string& folder, const std::function<void(const WIN32_FIND_DATAW&)>& visit)
{
    std::wstring pattern = widened(folder);
    // An empty folder gets no separator: the pattern is then "*", the current directory, where
    // "\*" would be the root of the drive.
    if (!pattern.empty() && !isSeparator(pattern.back()))
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry{};
    // FindExInfoBasic leaves out the short 8.3 names, which aren't used here, and the large fetch
    // asks for bigger buffers per query.
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // An empty root folder has not even "." and "..".
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    }
    // The opening call has already filled entry with the first result, so it is visited before
    // FindNextFileW overwrites it.
    do
        visit(entry);
    while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return 0;
}

bool isDotOrDotDot(const wchar_t* name)
{
    return std::wstring_view(name) == L"." || std::wstring_view(name) == L"..";
}

std::wstring fullPath(const std::wstring& path)
{
    // Without a buffer the call returns the length with the closing zero, with one the length
    // without it. For "C:\a" that is 5 and then 4, so the resize below cuts the zero off.
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring result(length, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), length, result.data(), nullptr);
    result.resize(written);
    return result;
}

}  // namespace

std::string currentDirectory()
{
    const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring result(length, L'\0');
    // As in fullPath, the second call's count leaves out the closing zero, and the resize removes
    // it.
    result.resize(::GetCurrentDirectoryW(length, result.data()));
    return narrowed(result);
}

std::vector<std::string> searchDirectory(const std::string& folder, const std::string& mask)
{
    std::vector<std::string> names;
    // The error number is dropped, so a folder that can't be listed gives an empty result. The
    // mask is tested here and not put in the search pattern, which keeps matchesWildcard's rules
    // in force.
    forEachEntry(folder, [&](const WIN32_FIND_DATAW& entry) {
        const std::string name = narrowed(entry.cFileName);
        if (matchesWildcard(name, mask))
            names.push_back(name);
    });
    return names;
}

std::vector<std::string> mountedDrives()
{
    std::vector<std::string> drives;
    const DWORD present = ::GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter)
        if (present & (1u << letter))
            drives.push_back(std::string(1, static_cast<char>('A' + letter)) + ":\\");
    return drives;
}

std::string driveOf(const std::string& path)
{
    const std::wstring full = fullPath(widened(path));
    if (full.size() >= 2 && full[1] == L':') {
        // Uppercased so that the result compares equal to the entry in mountedDrives.
        const wchar_t letter = full[0] >= L'a' && full[0] <= L'z' ? full[0] - (L'a' - L'A') : full[0];
        return narrowed(std::wstring{letter, L':', L'\\'});
    }
    // A network path: its drive is \\server\share.
    size_t end = full.size();
    // In \\srv\share\x the separator after the server is at 5 and the next one at 11, so the first
    // 11 characters, \\srv\share, are kept. Without a separator after the share, the whole text
    // is.
    if (full.size() > 2 && isSeparator(full[0]) && isSeparator(full[1])) {
        const size_t server = full.find_first_of(L"\\/", 2);
        end = server == std::wstring::npos ? full.size() : full.find_first_of(L"\\/", server + 1);
    }
    return narrowed(full.substr(0, end == std::wstring::npos ? full.size() : end)) + "\\";
}

unsigned long listSubFolders(const std::string& folder, std::vector<std::string>& names)
{
    return forEachEntry(folder, [&](const WIN32_FIND_DATAW& entry) {
        // Links to folders and junctions carry the directory attribute too, so they are listed
        // without a look at their targets.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !isDotOrDotDot(entry.cFileName))
            names.push_back(narrowed(entry.cFileName));
    });
}

// By the name's UTF-16 form, as every other file call here. A link counts when its target opens.
bool pathExists(const std::string& path)
{
    const std::wstring name = widened(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // The attributes are those of the link itself, so only a reparse point needs the costlier open
    // below.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    // Asks for no access rights, since opening is the whole test. The backup flag is needed to
    // open folders, and the system follows the link because no flag tells it to open the link
    // itself.
    HANDLE target = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(target);
    return true;
}

}  // namespace platform
