// Reading and writing a 100 000-entry playlist, against reading the same bytes unparsed.
// Any reader that returns the entries makes 100 000 strings, which alone costs many raw reads
// (printed at the end). The goal is on the rest: reading and splitting the file, beyond making
// those strings, within five times the raw read.

#include "platform/playlist/PlaylistFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEntryCount = 100000;

std::vector<std::string> sampleEntries()
{
    std::vector<std::string> entries;
    entries.reserve(kEntryCount);
    for (int i = 0; i < kEntryCount; ++i)
        entries.push_back("/home/user/ビデオ/folder " + std::to_string(i % 97) + "/clip " + std::to_string(i) + ".avi");
    return entries;
}

class PlaylistOnDisk {
public:
    PlaylistOnDisk()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kinemo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        path_ = folder_ + "/list.VFL";
        platform::writePlaylistFile(path_, entries_);
    }
    ~PlaylistOnDisk() { std::filesystem::remove_all(folder_); }

    const std::string& path() const { return path_; }
    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::vector<std::string> entries_ = sampleEntries();
    std::string folder_;
    std::string path_;
};

PlaylistOnDisk& playlist()
{
    static PlaylistOnDisk onDisk;
    return onDisk;
}

void readPlaylist(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::readPlaylistFile(playlist().path()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(playlist().path())));
}

// The same open, size and single read as the reader, without splitting into entries.
void readRawBytes(benchmark::State& state)
{
    for (auto _ : state) {
        const int fd = ::open(playlist().path().c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        ::fstat(fd, &status);
        std::string bytes(static_cast<size_t>(status.st_size) + 1, '\0');
        benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
        ::close(fd);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(playlist().path())));
}

// What making the entries' strings alone costs: the floor under any reader returning them.
void allocateEntries(benchmark::State& state)
{
    const std::vector<std::string>& entries = playlist().entries();
    for (auto _ : state) {
        std::vector<std::string> copies;
        copies.reserve(entries.size());
        for (const std::string& entry : entries)
            copies.emplace_back(entry.data(), entry.size());
        benchmark::DoNotOptimize(copies);
    }
}

void writePlaylist(benchmark::State& state)
{
    for (auto _ : state)
        platform::writePlaylistFile(playlist().path(), playlist().entries());
}

BENCHMARK(readPlaylist)->Unit(benchmark::kMillisecond);
BENCHMARK(readRawBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(allocateEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(writePlaylist)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration (the median when repeated) for the ratio; all
// are in milliseconds.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

}  // namespace

int main(int argc, char** argv)
{
    // The goal is on a difference of two timings: each is the median of several runs, not one
    // run at whatever the machine was doing then. Options given still win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, aggregates});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& times = reporter.milliseconds;
    if (!times.count("readPlaylist") || !times.count("readRawBytes") || !times.count("allocateEntries"))
        return 0;
    const double raw = times["readRawBytes"];
    const double beyondEntries = (times["readPlaylist"] - times["allocateEntries"]) / raw;
    std::cout << "read / raw read: " << times["readPlaylist"] / raw << "\n"
              << "making the entries alone / raw read: " << times["allocateEntries"] / raw << "\n"
              << "read beyond making the entries / raw read: " << beyondEntries << " (goal: at most 5) "
              << (beyondEntries <= 5 ? "met" : "MISSED") << "\n";
    return 0;
}
