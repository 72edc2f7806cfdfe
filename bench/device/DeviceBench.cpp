// In-process figures of the libmpv media device alone (no Qt, no window of the program), against
// mpv itself, in one run on one machine; bench_desktop measures the whole program as users see it:
//   open to first frame and an exact 100-frame step, against a bare libmpv handle doing the
//   same in this process; CPU and peak memory for playing a whole clip, against the mpv
//   program playing it with the same video output.
//
//   bench_device MEDIA_DIR        MEDIA_DIR as made by scripts/make-media.sh bench
//
// The video output is KINEMO_BENCH_VO, else x11 when there is a display, else null; sound
// goes to ao=null. Times are medians; over repeated playbacks CPU is the least, memory the
// highest seen.
#include <fcntl.h>
#include <mpv/client.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/mpv/MpvDevice.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string videoOutput()
{
    if (const char* vo = std::getenv("KINEMO_BENCH_VO"))
        return vo;
    return std::getenv("DISPLAY") ? "x11" : "null";
}

platform::mpv::Options benchOptions(const std::string& vo)
{
    return {.videoOutput = vo, .audioOutput = "null"};
}

// The reference: a libmpv handle with nothing but the settings a paused, exactly seeking
// player needs, waited on the way any client would.
class BareMpv {
public:
    explicit BareMpv(const std::string& path) : mpv_(mpv_create())
    {
        for (const auto& [name, value] :
             {std::pair{"config", "no"}, std::pair{"vo", "null"}, std::pair{"ao", "null"},
              std::pair{"pause", "yes"}, std::pair{"keep-open", "yes"},
              std::pair{"hr-seek", "yes"}})
            mpv_set_option_string(mpv_, name, value);
        mpv_initialize(mpv_);
        run({"loadfile", path.c_str()});
    }
    ~BareMpv() { mpv_terminate_destroy(mpv_); }
    BareMpv(const BareMpv&) = delete;
    BareMpv& operator=(const BareMpv&) = delete;

    void run(std::vector<const char*> args)
    {
        args.push_back(nullptr);
        if (mpv_command(mpv_, args.data()) < 0)
            throw std::runtime_error(std::string("mpv refused ") + args[0]);
        for (;;) {
            const mpv_event_id id = mpv_wait_event(mpv_, 10)->event_id;
            if (id == MPV_EVENT_PLAYBACK_RESTART)
                return;
            if (id == MPV_EVENT_NONE || id == MPV_EVENT_END_FILE)
                throw std::runtime_error(std::string("mpv did not finish ") + args[0]);
        }
    }

private:
    mpv_handle* mpv_;
};

struct Figure {
    std::string what;
    double kinemo;
    std::optional<double> mpv;
    const char* unit;
    std::string goal;
    std::function<bool(double kinemo, std::optional<double> mpv)> meets;
};

void print(const Figure& f)
{
    std::printf("%-44s %9.2f %-3s", f.what.c_str(), f.kinemo, f.unit);
    if (f.mpv)
        std::printf(" %9.2f %-3s %6.2fx", *f.mpv, f.unit, f.kinemo / *f.mpv);
    else
        std::printf(" %13s %7s", "-", "-");
    std::printf("  %-10s %s\n", f.goal.c_str(), f.meets(f.kinemo, f.mpv) ? "met" : "MISSED");
    std::fflush(stdout);
}

auto withinRatio(double ratio)
{
    return [ratio](double kinemo, std::optional<double> mpv) {
        return mpv && kinemo <= ratio * *mpv;
    };
}

Figure openToFirstFrame(const std::string& dir, const char* file)
{
    const std::string path = dir + "/" + file;
    std::vector<double> device;
    std::vector<double> bare;
    for (int i = 0; i < 15; ++i) {
        auto start = Clock::now();
        const auto opened = platform::mpv::openMedia(path, std::nullopt, benchOptions("null"));
        device.push_back(millisecondsSince(start));
        start = Clock::now();
        BareMpv reference(path);
        bare.push_back(millisecondsSince(start));
    }
    return {std::string("in-process open to 1st frame, ") + file, median(device), median(bare), "ms",
            "<= 60 ms", [](double kinemo, std::optional<double>) { return kinemo <= 60; }};
}

// Steps from starting frames spread over the clip, timing only the steps.
Figure exactStep(const std::string& dir, const char* file)
{
    const std::string path = dir + "/" + file;
    const auto device = platform::mpv::openMedia(path, std::nullopt, benchOptions("null"));
    BareMpv reference(path);
    const double fps = 25;  // the fixtures' rate; the bare handle steps by time
    const std::string stepSeconds = std::to_string(100 / fps);
    std::vector<double> kinemo;
    std::vector<double> bare;
    for (int32_t from = 0; from + 100 < device->length(); from += 3) {
        device->seek(from);
        auto start = Clock::now();
        device->seek(device->position() + 100);
        kinemo.push_back(millisecondsSince(start));

        const std::string fromSeconds = std::to_string(from / fps);
        reference.run({"seek", fromSeconds.c_str(), "absolute+exact"});
        start = Clock::now();
        reference.run({"seek", stepSeconds.c_str(), "relative+exact"});
        bare.push_back(millisecondsSince(start));
    }
    return {std::string("in-process 100-frame step, ") + file, median(kinemo), median(bare), "ms",
            "<= 1.2x", withinRatio(1.2)};
}

struct Usage {
    double cpuSeconds;
    double peakMiB;
};

double highWaterKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6));
    return 0;
}

Usage runChild(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // ru_maxrss of a forked child starts from the parent's size, so the peak is read from the
    // child's own memory while it runs.
    double peakKiB = 0;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        peakKiB = std::max(peakKiB, highWaterKiB(pid));
        std::this_thread::sleep_for(50ms);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[0] + " failed");
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), peakKiB / 1024};
}

bool haveProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The child that plays a clip to its end through the device, reading the position twice a
// second as the control panel does.
int playThrough(const std::string& path, const std::string& vo)
{
    const auto device = platform::mpv::openMedia(path, std::nullopt, benchOptions(vo));
    device->play();
    const auto deadline = Clock::now() + 60s;
    while (device->position() != device->length()) {
        if (Clock::now() > deadline)
            return 1;
        std::this_thread::sleep_for(500ms);
    }
    return 0;
}

// Over repeated runs: the least CPU, which is the least disturbed, and the highest peak.
Usage keepBest(const std::optional<Usage>& sofar, const Usage& run)
{
    if (!sofar)
        return run;
    return {std::min(sofar->cpuSeconds, run.cpuSeconds), std::max(sofar->peakMiB, run.peakMiB)};
}

std::vector<Figure> playback(const std::string& self, const std::string& dir, const char* file,
                             const std::string& vo, bool withMpv)
{
    const std::string path = dir + "/" + file;
    std::vector<std::string> mpvProgram = {
        "mpv", "--no-config", "--load-scripts=no", "--osc=no", "--ytdl=no", "--terminal=no",
        "--keep-open=no", "--pause=no", "--hr-seek=yes", "--gapless-audio=no", "--demuxer=lavf",
        "--keepaspect=no", "--audio-display=no", "--vo=" + vo, "--ao=null", path};
    if (vo == "gpu")
        mpvProgram.push_back("--gpu-context=x11egl");  // as the device sets it
    std::optional<Usage> device;
    std::optional<Usage> mpv;
    for (int run = 0; run < 2; ++run) {
        device = keepBest(device, runChild({self, "--play", path, vo}));
        if (!withMpv)
            continue;
        mpv = keepBest(mpv, runChild(mpvProgram));
    }
    const auto when = std::string(file) + " vo=" + vo;
    const auto cpu = mpv ? std::optional(mpv->cpuSeconds) : std::nullopt;
    const auto peak = mpv ? std::optional(mpv->peakMiB) : std::nullopt;
    return {{"device CPU 10 s, " + when, device->cpuSeconds, cpu, "s", "<= 1.05x", withinRatio(1.05)},
            {"device peak memory, " + when, device->peakMiB, peak, "MiB", "<= 1.3x", withinRatio(1.3)}};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--play")
        return playThrough(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MEDIA_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string vo = videoOutput();
    const bool withMpv = haveProgram("mpv");
    if (!withMpv)
        std::printf("mpv is not installed: no playback ratios\n");

    std::printf("%-44s %13s %13s %7s  %-10s\n", "", "kinemo", "mpv", "ratio", "goal");
    for (const char* file : {"mjpeg.avi", "h264-720.mov", "h264-1080.mov"})
        for (const Figure& f : playback("/proc/self/exe", dir, file, vo, withMpv))
            print(f);
    for (const char* file : {"mjpeg.avi", "mpeg1-640.mpg", "h264-720.mov", "h264-1080.mov", "sound.mp3"})
        print(openToFirstFrame(dir, file));
    for (const char* file : {"mjpeg.avi", "h264-720.mov", "h264-1080.mov"})
        print(exactStep(dir, file));
    return 0;
}
