// Folder import and playlist loading through the program's own handlers, on the simulated
// backend: what the program does between the click and the entries being in the list box.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Program.h"
#include "Unit4.h"
#include "Unit5.h"
#include "platform/ui/Application.h"
#include "platform/playlist/PlaylistFile.h"
#include "platform/sim/SimBackend.h"

namespace fs = std::filesystem;

namespace {

// Both benchmarks' folders sit under one folder named after the process id, so runs at the same
// time stay apart and removing dir.parent_path() clears the run's whole tree.
fs::path scratch(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / ("kinemo-bench-" + std::to_string(::getpid())) / name;
    fs::create_directories(dir);
    return dir;
}

void FolderImport(benchmark::State& state)
{
    const auto files = static_cast<int>(state.range(0));
    const fs::path dir = scratch("import");
    // 7919 is a prime that does not divide 20000, so the remainder takes each number from 0 to
    // files - 1 once, in scattered order: 0, 7919, 15838, 3757. The names therefore never collide,
    // and the count after the loop can be compared exactly.
    for (int i = 0; i < files; ++i)
        std::ofstream(dir / ("clip " + std::to_string(i * 7919 % files) + (i % 2 ? ".avi" : ".AVI")));

    platform::sim::SimBackend sim;
    platform::Application app(sim, {});
    createForms(app);
    for (auto _ : state) {
        Form4->ListBox1.clear();
        // The steps are queued before the click they belong to: the first sets the folder, the
        // second presses the button.
        sim.script({[&] { Form5->DirListBox1.setDirectory(dir.string()); }, [] { Form5->Button1.userClick(); }});
        Form4->Button9.userClick();
        benchmark::DoNotOptimize(Form4->ListBox1.count());
    }
    if (Form4->ListBox1.count() != files)
        state.SkipWithError("not every file was imported");
    fs::remove_all(dir.parent_path());
}
BENCHMARK(FolderImport)->Arg(20000)->Unit(benchmark::kMillisecond);

void PlaylistLoad(benchmark::State& state)
{
    const auto entries = static_cast<int>(state.range(0));
    const fs::path dir = scratch("load");
    std::vector<std::string> playlist;
    for (int i = 0; i < entries; ++i)
        playlist.push_back("/home/user/ビデオ/collection " + std::to_string(i / 100) + "/clip " + std::to_string(i) + ".avi");
    const std::string file = (dir / "big.VFL").string();
    platform::writePlaylistFile(file, playlist);

    platform::sim::SimBackend sim;
    platform::Application app(sim, {});
    createForms(app);
    // The list is not cleared between passes, so with more than one pass the count below is right
    // only if each load replaces the entries before it.
    for (auto _ : state) {
        sim.answerFileDialog(file);
        Form4->Button5.userClick();
        benchmark::DoNotOptimize(Form4->ListBox1.count());
    }
    if (Form4->ListBox1.count() != entries)
        state.SkipWithError("not every entry was loaded");
    fs::remove_all(dir.parent_path());
}
BENCHMARK(PlaylistLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
