// CPU the real program takes while it waits: the control panel shown and the position refresh
// armed, nothing playing. Prints the share of one core over ten seconds (goal: at most 0.5 %).
#include <sys/resource.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Program.h"
#include "Unit2.h"
#include "platform/ui/Application.h"
#include "platform/system/Error.h"
#include "platform/ui/Timer.h"
#include "platform/qt/Backend.h"

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int, char** argv)
{
    auto backend = platform::qt::makeBackend(argv[0], [](const std::string&, std::optional<uintptr_t>)
                                                       -> std::unique_ptr<platform::MediaDevice> {
        throw platform::Error("no media in this benchmark");
    });
    platform::Application app(*backend, {});
    createForms(app);

    constexpr int measureMs = 10000;
    double startCpu = 0;
    platform::Timer begin(2000);  // after the title display and the control panel's first paint
    platform::Timer end(2000 + measureMs);
    begin.onTimer = [&] {
        begin.setInterval(0);
        Form2->Timer1.setInterval(500);
        startCpu = cpuSeconds();
    };
    end.onTimer = [&] {
        end.setInterval(0);
        const double share = (cpuSeconds() - startCpu) / (measureMs / 1000.0) * 100.0;
        std::printf("idle with the control panel shown and the position refresh armed: %.3f %% of a core "
                    "(goal <= 0.5 %%) %s\n", share, share <= 0.5 ? "met" : "MISSED");
        app.terminate();
    };
    app.run();
    return 0;
}
