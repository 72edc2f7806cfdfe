#include "platform/playlist/PlaylistFile.h"

#include "platform/playlist/PlaylistFormat.h"

#include "platform/system/Error.h"
#include "platform/system/windows/Encoding.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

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

// A name no other writer uses, beside target; CREATE_NEW never reuses an existing file.
FileHandle createTemporaryBeside(const std::wstring& target, std::wstring& temporaryPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = target + L".tmp-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                        std::to_wstring(counter++) + L"-" + std::to_wstring(::GetTickCount() & 0xffff);
        FileHandle file = openedFile(::CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return nullptr;
}

// ReplaceFileW keeps the old file's attributes and security; a first save has nothing to keep,
// and a file system without ReplaceFileW still has the plain replacing move.
bool putInPlace(const std::wstring& temporaryPath, const std::wstring& target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        ::ReplaceFileW(target.c_str(), temporaryPath.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr))
        return true;
    return ::MoveFileExW(temporaryPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace

std::vector<std::string> readPlaylistFile(const std::string& path)
{
    FileHandle file = openedFile(::CreateFileW(widened(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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
        entry = fromCodePage(entry, CP_ACP);
    return entries;
}

void writePlaylistFile(const std::string& path, const std::vector<std::string>& entries)
{
    std::vector<std::string> stored(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        if (!toCodePage(entries[i], CP_ACP, stored[i]))
            throw Error("項目 " + std::to_string(i + 1) + " にこのシステムの文字コードで表せない文字が含まれているため保存できません");
    const std::string bytes = formatPlaylist(stored);
    const std::wstring target = widened(path);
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
