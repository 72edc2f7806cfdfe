// Saves a generated playlist, for tests that kill a save midway: writes one byte to standard
// output just before the save starts, so the test knows when to start counting.
//
// usage: playlist_saver PATH TAG ENTRIES

#include "GeneratedPlaylist.h"
#include "platform/system/Error.h"
#include "platform/playlist/PlaylistFile.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: playlist_saver PATH TAG ENTRIES\n", stderr);
        return 2;
    }
    const std::vector<std::string> entries = generatedPlaylist(argv[2], std::strtoul(argv[3], nullptr, 10));
    std::fputc('>', stdout);
    std::fflush(stdout);
    try {
        platform::writePlaylistFile(argv[1], entries);
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
