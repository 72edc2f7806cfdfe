#include "platform/playlist/PlaylistFile.h"

#include "platform/playlist/PlaylistFormat.h"

#include "platform/system/Error.h"
#include "platform/system/windows/Encoding.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

FileHandle openedFile(HANDLE handle)
{
    return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

std::string openErrorText(const std::string& path)
{
    return "ファイル " + path + " は開けません";
}

std::string createErrorText(const std::string& path)
{
    return "ファイル " + path + " を作成できません";
}

bool writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Temporary files of a save carry this prefix. A short name of their own keeps them within
// the limits of a name and a path whatever the list is called.
constexpr std::wstring_view kTemporaryPrefix = L".kinemo-save-";

std::wstring folderOf(const std::wstring& path)
{
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? L"." : path.substr(0, separator + 1);
}

// The path in the form without the length limit of a path (\\?\), for the calls of a save.
std::wstring unlimited(const std::wstring& path)
{
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring full(length, L'\0');
    full.resize(::GetFullPathNameW(path.c_str(), length, full.data(), nullptr));
    if (full.starts_with(L"\\\\?\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// A name no other writer uses, beside target; CREATE_NEW never reuses an existing file. The
// file is shared with no one while it is written, so a save that runs can't lose it to
// removeStaleTemporaries.
FileHandle createTemporaryBeside(const std::wstring& target, std::wstring& temporaryPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = folderOf(target) + std::wstring(kTemporaryPrefix) + std::to_wstring(::GetCurrentProcessId()) +
                        L"-" + std::to_wstring(counter++) + L"-" + std::to_wstring(::GetTickCount() & 0xffff);
        FileHandle file = openedFile(::CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return nullptr;
}

// What saves that were killed left beside target: its own temporaries, and those of the
// earlier form, the list's name with ".tmp-" and a number. One a save is writing now is open
// without sharing, so it can't be deleted.
void removeStaleTemporaries(const std::wstring& target)
{
    const std::wstring folder = folderOf(target);
    for (const std::wstring& pattern :
         {folder + std::wstring(kTemporaryPrefix) + L"*", target + L".tmp-*"}) {
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ::DeleteFileW((folder + found.cFileName).c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
}

// One replacing move, which leaves the old list or the new one whatever happens meanwhile
// (ReplaceFileW takes several steps, and a save killed between them left no list at all). The
// new file takes the old one's attributes and access rights first.
bool putInPlace(const std::wstring& temporaryPath, const std::wstring& target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        const SECURITY_INFORMATION kept = DACL_SECURITY_INFORMATION;
        DWORD size = 0;
        ::GetFileSecurityW(target.c_str(), kept, nullptr, 0, &size);
        std::vector<char> security(size);
        if (size != 0 && ::GetFileSecurityW(target.c_str(), kept, security.data(), size, &size))
            ::SetFileSecurityW(temporaryPath.c_str(), kept, security.data());
        ::SetFileAttributesW(temporaryPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    return ::MoveFileExW(temporaryPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// An entry whose bytes are no text of the code page keeps them: each byte from 0x80 up stands
// in the entry as the lone surrogate U+DC80 to U+DCFF (in the three bytes UTF-8 would give it,
// which no real text holds) and is written back as the byte it was.
constexpr unsigned kEscapedByteBase = 0xDC00;

std::string entryFromCodePage(std::string_view bytes)
{
    if (bytes.empty() || ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(),
                                               static_cast<int>(bytes.size()), nullptr, 0) != 0)
        return fromCodePage(bytes, CP_ACP);
    std::string entry;
    for (const unsigned char byte : bytes) {
        if (byte < 0x80) {
            entry += static_cast<char>(byte);
            continue;
        }
        const unsigned escaped = kEscapedByteBase + byte;
        entry += static_cast<char>(0xE0 | (escaped >> 12));
        entry += static_cast<char>(0x80 | ((escaped >> 6) & 0x3F));
        entry += static_cast<char>(0x80 | (escaped & 0x3F));
    }
    return entry;
}

// The byte an escape at `at` stands for, if one starts there.
std::optional<char> escapedByte(std::string_view entry, size_t at)
{
    if (at + 3 > entry.size() || static_cast<unsigned char>(entry[at]) != 0xED)
        return std::nullopt;
    const unsigned second = static_cast<unsigned char>(entry[at + 1]);
    const unsigned third = static_cast<unsigned char>(entry[at + 2]);
    if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80)
        return std::nullopt;
    const unsigned code = 0xD000 | ((second & 0x3F) << 6) | (third & 0x3F);
    if (code < kEscapedByteBase + 0x80 || code > kEscapedByteBase + 0xFF)
        return std::nullopt;
    return static_cast<char>(code - kEscapedByteBase);
}

bool entryToCodePage(std::string_view entry, std::string& bytes)
{
    bytes.clear();
    std::string text;
    std::string converted;
    const auto flushText = [&] {
        if (!toCodePage(text, CP_ACP, converted))
            return false;
        bytes += converted;
        text.clear();
        return true;
    };
    for (size_t at = 0; at < entry.size();) {
        if (const std::optional<char> byte = escapedByte(entry, at)) {
            if (!flushText())
                return false;
            bytes += *byte;
            at += 3;
        } else {
            text += entry[at++];
        }
    }
    return flushText();
}

}  // namespace

// Other programs may read the list while it is read, but not write it.
std::vector<std::string> readPlaylistFile(const std::string& path, std::string*)
{
    FileHandle file = openedFile(::CreateFileW(widened(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size) ||
        static_cast<uint64_t>(size.QuadPart) > kPlaylistFileLimit)
        throw Error(openErrorText(path));
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    bytes.reserve(static_cast<size_t>(size.QuadPart));
    for (;;) {
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
            throw Error(openErrorText(path));
        if (got == 0)
            break;
        // A file that grows while it is read is no more readable than a large one.
        if (bytes.size() + got > kPlaylistFileLimit)
            throw Error(openErrorText(path));
        bytes.append(buffer, got);
    }
    // Entries are stored in the system's code page; a line end or NUL never stands inside
    // one of its characters, so the lines can be split before they are converted.
    std::vector<std::string> entries = parsePlaylist(bytes);
    for (std::string& entry : entries)
        entry = entryFromCodePage(entry);
    return entries;
}

void writePlaylistFile(const std::string& path, const std::vector<std::string>& entries, std::string*)
{
    std::vector<std::string> stored(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entryToCodePage(entries[i], stored[i]))
            throw Error("項目 " + std::to_string(i + 1) + " にこのシステムの文字コードで表せない文字が含まれているため保存できません");
    const std::string bytes = formatPlaylist(stored);
    const std::wstring target = unlimited(widened(path));
    removeStaleTemporaries(target);
    std::wstring temporaryPath;
    FileHandle file = createTemporaryBeside(target, temporaryPath);
    if (!file)
        throw Error(createErrorText(path));
    const bool written = writeAll(file.get(), bytes) && ::FlushFileBuffers(file.get());
    file.reset();
    if (!written || !putInPlace(temporaryPath, target)) {
        ::DeleteFileW(temporaryPath.c_str());
        throw Error(createErrorText(path));
    }
}

}  // namespace platform
