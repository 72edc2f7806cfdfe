/*
 * Times refilling a list box through the Qt backend and painting it, with 1000 and with 100 000
 * entries. The strings are built and the form is shown before the loop, so a pass covers only
 * clearing, adding and painting.
 */
#include <QApplication>
#include <QListView>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/qt/Backend.h"
#include "platform/qt/Peers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"

namespace {

// A whole playlist shown at once in the editor's list box, laid out and painted.
void BM_ShowPlaylist(benchmark::State& state)
{
    auto backend = platform::qt::makeBackend("bench", {});
    platform::Application app(*backend, {});
    platform::Form form(platform::BorderStyle::Dialog, 210, 310, "再生リスト作成");
    platform::ListBox list(&form, 8, 9, 193, 241, 12);
    form.show();
    std::vector<std::string> entries;
    for (int64_t i = 0; i < state.range(0); ++i)
        entries.push_back("/home/user/movies/clip" + std::to_string(i) + ".avi");
    auto* view = static_cast<QListView*>(platform::qt::widgetOf(list));
    for (auto _ : state) {
        list.clear();
        list.addAll(entries);
        // grab renders the view into a pixmap at once, so the painting falls inside the timed pass
        // without an event loop running.
        view->grab();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShowPlaylist)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform plugin when constructed; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
