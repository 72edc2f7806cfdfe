// The whole program as a user meets it, against mpv and VLC in the same run, on the X display
// it is given (bench/run.sh gives a virtual one of 1024x768, the work area):
//
//   bench_desktop KINEMO MEDIA_DIR ROUNDS [VLC_USER]
//
// KINEMO_BENCH_CLIPS, when set, names the clips to measure (e.g. "mjpeg-320.avi music.mp3");
// KINEMO_BENCH_X_SERVER_PID names the X server's process, whose CPU is counted with each player's.
// The players: Kinemo; mpv as a user runs it; mpv given Kinemo's own settings (its scalers,
// decoder threads and read-ahead: what the engine costs standalone, for reference, not a peer);
// VLC. Every one plays its sound to the null output of its engine.
// For each file and round, the players take turns (interleaved), each as its own process:
// - CPU and peak memory: the player starts with the file and plays it full size for 10 s (the
//   peers draw into a window of the screen's size, mpv stretching as Kinemo does, VLC at 4:3,
//   which fills it); CPU is the process's user + system time from launch to 10 s of playing
//   (Kinemo's title display and its half-second wait included) plus the X server's over the
//   same time, peak memory its VmHWM then, and the shared memory it has given the X server
//   (MIT-SHM: pictures that need not go down the socket; toolkits use it for their windows too).
// - Play to first picture: the player is running with nothing open; the clock starts when the
//   command leaves this process (Kinemo: an XTest click on "＞" after "□" closed the file;
//   mpv: "loadfile" on its IPC socket; VLC: "add" on its command-line interface's socket) and stops at the first
//   screen capture (MIT-SHM, polled back to back) that shows the clip's colour bars.
// - Launch to title: from fork to the first capture that shows the player's first window
//   (Kinemo: the title picture; mpv: its idle window; VLC: its main window).
// VLC refuses to run as root; it runs as VLC_USER (setpriv, no extra process).
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The screen, captured through shared memory.
class Screen {
public:
    Screen()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("no X display");
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        width_ = screen_->width_in_pixels;
        height_ = screen_->height_in_pixels;
        const size_t bytes = size_t(width_) * height_ * 4;
        shmId_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        pixels_ = static_cast<uint8_t*>(shmat(shmId_, nullptr, 0));
        shmctl(shmId_, IPC_RMID, nullptr);
        segment_ = xcb_generate_id(connection_);
        xcb_shm_attach(connection_, segment_, shmId_, 0);
        xcb_flush(connection_);
    }
    ~Screen()
    {
        shmdt(pixels_);
        xcb_disconnect(connection_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    int width() const { return width_; }
    bool offersSharedMemory() const
    {
        xcb_shm_query_version_reply_t* reply =
            xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr);
        const bool offered = reply != nullptr;
        free(reply);
        return offered;
    }
    int height() const { return height_; }

    void capture()
    {
        auto cookie = xcb_shm_get_image(connection_, screen_->root, 0, 0, width_, height_, ~0u,
                                        XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0);
        free(xcb_shm_get_image_reply(connection_, cookie, nullptr));
    }
    // Blue, green, red of the last capture.
    const uint8_t* pixel(int x, int y) const { return pixels_ + (size_t(y) * width_ + x) * 4; }

    // The desktop's colour, so that a black window is seen when it appears.
    void paintDesktop(uint32_t rgb)
    {
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_BACK_PIXEL, &rgb);
        xcb_clear_area(connection_, 0, screen_->root, 0, 0, 0, 0);
        xcb_flush(connection_);
    }

    // A black window over the whole screen for a peer to draw into; its id.
    uint32_t makeWindow()
    {
        const uint32_t window = xcb_generate_id(connection_);
        const uint32_t values[] = {screen_->black_pixel, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, width_,
                          height_, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection_, window);
        xcb_aux_sync();
        return window;
    }
    void destroyWindow(uint32_t window)
    {
        xcb_destroy_window(connection_, window);
        xcb_aux_sync();
    }

    void click(int x, int y)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, x, y, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
    }

private:
    void xcb_aux_sync() { free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    int width_;
    int height_;
    int shmId_;
    uint8_t* pixels_;
    uint32_t segment_;
};

// The clip's colour bars fill rows 200 and 250 of the screen once its picture is up: most
// samples there are strongly coloured, which neither a black surface nor a grey desktop is.
bool showsColourBars(const Screen& screen)
{
    int coloured = 0;
    int samples = 0;
    for (const int y : {200, 250})
        for (int x = 0; x < screen.width(); x += 4, ++samples) {
            const uint8_t* p = screen.pixel(x, y);
            const int high = std::max({p[0], p[1], p[2]});
            const int low = std::min({p[0], p[1], p[2]});
            coloured += high - low > 100;
        }
    return coloured * 10 >= samples * 4;
}

// Polls the screen until test holds; milliseconds since start, or nullopt after bound.
std::optional<double> waitFor(Screen& screen, Clock::time_point start,
                              const std::function<bool(const Screen&)>& test,
                              Clock::duration bound = 5s)
{
    while (Clock::now() - start < bound) {
        screen.capture();
        if (test(screen))
            return millisecondsSince(start);
    }
    return std::nullopt;
}

struct Account {
    uid_t uid;
    gid_t gid;
    std::string home;
};

class Process {
public:
    Process(const std::vector<std::string>& args, const std::optional<Account>& account = {},
            const std::vector<std::string>& environment = {})
    {
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            setpgid(0, 0);
            const int quiet = open("/dev/null", O_RDWR);
            dup2(quiet, STDIN_FILENO);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            for (const auto& e : environment)
                putenv(const_cast<char*>(e.c_str()));
            if (account) {
                setenv("HOME", account->home.c_str(), 1);
                if (setgroups(0, nullptr) != 0 || setgid(account->gid) != 0 || setuid(account->uid) != 0)
                    _exit(126);
            }
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Process()
    {
        if (!ended_)
            end();
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool running() { return waitpid(pid_, nullptr, WNOHANG) == 0; }

    pid_t pid() const { return pid_; }

    // Ends the process and everything it started; the CPU seconds it used, user and system,
    // all its threads, as the scheduler counted them (/proc/PID/stat rounds to clock ticks,
    // a twentieth of a sound file's whole figure).
    double end()
    {
        kill(-pid_, SIGKILL);
        rusage usage{};
        wait4(pid_, nullptr, 0, &usage);
        ended_ = true;
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    // The CPU seconds another process has used so far, from the scheduler's count of each of
    // its threads.
    static double cpuSecondsOf(pid_t pid)
    {
        double seconds = 0;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            std::ifstream schedstat(task.path() / "schedstat");
            double nanoseconds = 0;
            if (schedstat >> nanoseconds)
                seconds += nanoseconds / 1e9;
        }
        return seconds;
    }

    double peakMiB() const
    {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0)
                return std::stod(line.substr(6)) / 1024;
        return 0;
    }

private:
    pid_t pid_;
    bool ended_ = false;
};

// A free TCP port of the loopback interface.
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Writes text to a player's command socket: a Unix socket path, or a port of loopback.
void sendTo(const std::string& target, const std::string& text)
{
    const bool unixSocket = target.starts_with("/");
    sockaddr_un unixAddress{};
    sockaddr_in tcpAddress{};
    if (unixSocket) {
        unixAddress.sun_family = AF_UNIX;
        std::strncpy(unixAddress.sun_path, target.c_str(), sizeof unixAddress.sun_path - 1);
    } else {
        tcpAddress.sin_family = AF_INET;
        tcpAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        tcpAddress.sin_port = htons(static_cast<uint16_t>(std::stoi(target)));
    }
    for (int tries = 0;; ++tries) {
        const int fd = socket(unixSocket ? AF_UNIX : AF_INET, SOCK_STREAM, 0);
        const int connected =
            unixSocket ? connect(fd, reinterpret_cast<sockaddr*>(&unixAddress), sizeof unixAddress)
                       : connect(fd, reinterpret_cast<sockaddr*>(&tcpAddress), sizeof tcpAddress);
        if (connected == 0) {
            const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            // Kept open a moment: the player reads the command after accepting.
            std::this_thread::sleep_for(20ms);
            close(fd);
            if (!written)
                throw std::runtime_error("could not write to " + target);
            return;
        }
        close(fd);
        // A player starting on a busy machine may take many seconds to listen.
        if (tries > 2400)
            throw std::runtime_error("no command socket at " + target);
        std::this_thread::sleep_for(25ms);
    }
}

// The MiB of System V shared memory that process made and another process (the X server, for
// MIT-SHM) has attached too.
double sharedMiBOf(pid_t process)
{
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line);  // the heading
    double mib = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long long key, id, permissions, size, creator, lastUser, attached;
        if (fields >> key >> id >> permissions >> size >> creator >> lastUser >> attached &&
            creator == process && attached >= 2)
            mib += size / 1048576.0;
    }
    return mib;
}

struct Bench {
    std::string kinemo;
    std::string media;
    std::string work;
    std::optional<Account> vlcAccount;
    std::optional<pid_t> xServer;
    Screen screen;
};

enum class Player { Kinemo, Mpv, MpvKinemoSettings, Vlc };
constexpr Player kPlayers[] = {Player::Kinemo, Player::Mpv, Player::MpvKinemoSettings, Player::Vlc};
// The players a user would pick instead: the ratios are to the best of these.
constexpr Player kPeers[] = {Player::Mpv, Player::Vlc};
const char* nameOf(Player p)
{
    return p == Player::Kinemo ? "kinemo" : p == Player::Mpv ? "mpv" : p == Player::Vlc ? "vlc" : "mpv-k";
}

// The peers get their software X11 outputs, as Kinemo does here: their defaults render with
// OpenGL on the software rasterizer, which costs them several times more.
const std::vector<std::string> kMpv = {"mpv", "--no-config", "--load-scripts=no", "--osc=no",
                                       "--ytdl=no", "--terminal=no", "--ao=null", "--vo=x11"};
// Kinemo's settings of the engine (platform/mpv): the scaler of its software output, decoding
// and reading.
const std::vector<std::string> kKinemoSettings = {
    "--sws-scaler=fast-bilinear", "--sws-allow-zimg=no", "--sws-fast=yes", "--cache=no",
    "--demuxer-max-bytes=16MiB", "--demuxer-max-back-bytes=0", "--vd-lavc-threads=2",
    "--hr-seek=yes", "--gapless-audio=no", "--audio-display=no", "--demuxer=lavf"};
const std::vector<std::string> kVlc = {"vlc", "--no-qt-privacy-ask", "--aout=adummy", "--vout=xcb_x11",
                                       "--no-video-title-show", "--no-snapshot-preview"};

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::unique_ptr<Process> start(Bench& b, Player player, const std::vector<std::string>& args)
{
    const std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + b.work, "KINEMO_AO=null"};
    return std::make_unique<Process>(args, player == Player::Vlc ? b.vlcAccount : std::nullopt, environment);
}

// A player showing path in window (ignored by Kinemo, which makes its own).
std::unique_ptr<Process> startWith(Bench& b, Player player, uint32_t window, const std::vector<std::string>& more)
{
    const std::string wid = std::to_string(window);
    switch (player) {
    case Player::Kinemo:
        return start(b, player, plus({b.kinemo}, more));
    case Player::Mpv:
        return start(b, player, plus(kMpv, plus({"--keepaspect=no", "--wid=" + wid}, more)));
    case Player::MpvKinemoSettings:
        return start(b, player, plus(plus(kMpv, kKinemoSettings), plus({"--keepaspect=no", "--wid=" + wid}, more)));
    case Player::Vlc:
        break;
    }
    return start(b, player, plus(kVlc, plus({"--aspect-ratio=4:3", "--drawable-xid=" + wid}, more)));
}

struct Usage {
    double cpu;        // the player's and the X server's
    double serverCpu;  // the X server's alone
    double peak;
    double sharedMiB;
};

Usage playTenSeconds(Bench& b, Player player, const std::string& path)
{
    std::optional<uint32_t> window;
    if (player != Player::Kinemo)
        window = b.screen.makeWindow();
    const double serverBefore = b.xServer ? Process::cpuSecondsOf(*b.xServer) : 0;
    // Kinemo plays the command-line file after its title second and a half-second wait.
    const std::chrono::milliseconds wait = player == Player::Kinemo ? 11500ms : 10s;
    auto process = startWith(b, player, window.value_or(0),
                             player == Player::Vlc ? std::vector<std::string>{"-I", "dummy", path}
                                                   : std::vector<std::string>{path});
    std::this_thread::sleep_for(wait);
    const double server = b.xServer ? Process::cpuSecondsOf(*b.xServer) - serverBefore : 0;
    const double peak = process->peakMiB();
    const double shared = sharedMiBOf(process->pid());
    const Usage usage{process->end() + server, server, peak, shared};
    process.reset();
    if (window)
        b.screen.destroyWindow(*window);
    return usage;
}

// Kinemo's control panel at the bottom left of the 1024x768 work area: "□" and "＞".
constexpr int kStopX = 14 + 3 + 8, kPlayX = 14 + 36 + 8, kButtonY = 693 + 8;

std::vector<double> playToFirstPicture(Bench& b, Player player, const std::string& path, int times)
{
    std::vector<double> found;
    std::optional<uint32_t> window;
    std::unique_ptr<Process> process;
    const std::string socket = player != Player::Vlc ? b.work + "/mpv.socket" : std::to_string(freePort());
    std::filesystem::remove(b.work + "/mpv.socket");
    if (player == Player::Kinemo) {
        process = start(b, player, {b.kinemo, path});
        if (!waitFor(b.screen, Clock::now(), showsColourBars, 10s))
            throw std::runtime_error("kinemo showed no picture");
    } else {
        window = b.screen.makeWindow();
        process = startWith(b, player, *window,
                            player == Player::Vlc
                                ? std::vector<std::string>{"-I", "cli", "--lua-config",
                                                           "cli={host='127.0.0.1:" + socket + "'}"}
                                : std::vector<std::string>{"--idle=yes", "--force-window=yes",
                                                           "--input-ipc-server=" + socket});
    }
    const auto stop = [&] {
        if (player == Player::Kinemo)
            b.screen.click(kStopX, kButtonY);
        else
            sendTo(socket, player != Player::Vlc ? "{\"command\":[\"stop\"]}\n" : "stop\nclear\n");
    };
    for (int i = 0; i < times; ++i) {
        stop();
        std::this_thread::sleep_for(700ms);
        if (waitFor(b.screen, Clock::now(), showsColourBars, 100ms))
            throw std::runtime_error(std::string(nameOf(player)) + " still shows the picture after stopping");
        const auto t0 = Clock::now();
        if (player == Player::Kinemo)
            b.screen.click(kPlayX, kButtonY);
        else if (player != Player::Vlc)
            sendTo(socket, "{\"command\":[\"loadfile\",\"" + path + "\"]}\n");
        else
            sendTo(socket, "add " + path + "\n");
        if (const auto ms = waitFor(b.screen, t0, showsColourBars))
            found.push_back(*ms);
        else
            std::fprintf(stderr, "%s showed no picture of %s\n", nameOf(player), path.c_str());
    }
    process.reset();
    if (window)
        b.screen.destroyWindow(*window);
    return found;
}

double launchToFirstWindow(Bench& b, Player player)
{
    b.screen.capture();
    std::vector<uint32_t> before;
    for (int y = 0; y < b.screen.height(); y += 8)
        for (int x = 0; x < b.screen.width(); x += 8) {
            const uint8_t* p = b.screen.pixel(x, y);
            before.push_back(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16));
        }
    const auto changed = [&before](const Screen& s) {
        int count = 0;
        size_t i = 0;
        for (int y = 0; y < s.height(); y += 8)
            for (int x = 0; x < s.width(); x += 8, ++i) {
                const uint8_t* p = s.pixel(x, y);
                count += static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) != before[i];
            }
        return count >= 50;  // Kinemo's 121x60 title covers about a hundred samples
    };
    const auto t0 = Clock::now();
    const auto process = player == Player::Kinemo ? start(b, player, {b.kinemo})
                         : player == Player::Vlc  ? start(b, player, plus(kVlc, {"-I", "qt"}))
                                                  : start(b, player, plus(kMpv, {"--idle=yes", "--force-window=yes"}));
    const auto ms = waitFor(b.screen, t0, changed, 10s);
    if (!ms)
        throw std::runtime_error(std::string(nameOf(player)) + " showed no window");
    return *ms;
}

struct Goal {
    std::string text;
    std::function<bool(double kinemo, double best)> meets;
};

using Samples = std::map<Player, std::vector<double>>;

// The first three fields of /proc/loadavg: the 1, 5 and 15 minute averages.
std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + "/" + five + "/" + fifteen;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void report(const std::string& what, const char* unit, const Samples& samples, const Goal& goal)
{
    std::printf("%-42s", what.c_str());
    for (const Player p : kPlayers) {
        const auto& v = samples.at(p);
        if (v.empty()) {
            std::printf(" %-6s %23s", nameOf(p), "none");
            continue;
        }
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        // Seconds to the millisecond: a sound file's whole figure is a fifth of one.
        const int decimals = std::string_view(unit) == "s" ? 3 : 2;
        std::printf(" %-6s %7.*f/%7.*f/%7.*f", nameOf(p), decimals, *low, decimals, median(v), decimals, *high);
    }
    double best = 0;
    for (const Player p : kPeers)
        if (const auto& v = samples.at(p); !v.empty() && (best == 0 || median(v) < best))
            best = median(v);
    const double kinemo = median(samples.at(Player::Kinemo));
    const double ratio = best > 0 ? kinemo / best : 0;
    std::printf(" %s  %5.2fx  %-14s %s\n", unit, ratio, goal.text.c_str(),
                goal.text.empty() ? "" : goal.meets(kinemo, best) ? "met" : "MISSED");
    std::fflush(stdout);
}

Goal noMoreThan(double ratio, const char* text)
{
    return {text, [ratio](double kinemo, double best) { return best > 0 && kinemo <= ratio * best; }};
}

Goal atMost(double ms)
{
    return {"<= " + std::to_string(static_cast<int>(ms)) + " ms", [ms](double kinemo, double) { return kinemo <= ms; }};
}

struct Clip {
    const char* file;
    const char* label;
    std::optional<double> firstPictureGoal;  // none: no goal; sound only has no picture
    bool picture;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s KINEMO MEDIA_DIR ROUNDS [VLC_USER]\n", argv[0]);
        return 2;
    }
    try {
        std::string work = (std::filesystem::temp_directory_path() / "kinemo-bench-XXXXXX").string();
        if (!mkdtemp(work.data()))
            throw std::runtime_error("mkdtemp failed");
        // The unprivileged user that runs VLC makes its home in here.
        chmod(work.c_str(), 0777);
        std::optional<pid_t> xServer;
        if (const char* pid = std::getenv("KINEMO_BENCH_X_SERVER_PID"); pid && *pid)
            xServer = static_cast<pid_t>(std::stol(pid));
        Bench b{argv[1], argv[2], work, std::nullopt, xServer, {}};
        const int rounds = std::stoi(argv[3]);
        if (argc == 5) {
            const passwd* user = getpwnam(argv[4]);
            if (!user)
                throw std::runtime_error(std::string("no user ") + argv[4]);
            const std::string home = b.work + "/vlc-home";
            std::filesystem::create_directory(home);
            chown(home.c_str(), user->pw_uid, user->pw_gid);
            b.vlcAccount = Account{user->pw_uid, user->pw_gid, home};
        }
        b.screen.paintDesktop(0x808080);

        const Clip clips[] = {{"mjpeg-320.avi", "MJPEG 320x240 AVI", 60, true},
                              {"mpeg1-640.mpg", "MPEG-1 640x480", 60, true},
                              {"h264-720.mov", "H.264 1280x720 MOV", std::nullopt, true},
                              {"music.mp3", "MP3", std::nullopt, false},
                              {"h264-1080.mov", "H.264 1920x1080 MOV", 100, true},
                              {"h264-2160.mov", "H.264 3840x2160 MOV", std::nullopt, true}};
        const char* display = std::getenv("DISPLAY");
        std::printf("display %s, %dx%d, MIT-SHM %s; X server CPU %s; load average %s\n",
                    display ? display : "(none)", b.screen.width(), b.screen.height(),
                    b.screen.offersSharedMemory() ? "offered" : "not offered",
                    b.xServer ? "counted" : "NOT counted (KINEMO_BENCH_X_SERVER_PID unset)", loadAverage().c_str());
        std::printf("%-42s %-30s %-30s %-30s %-30s      ratio of kinemo to best of mpv and vlc\n", "",
                    "kinemo min/median/max", "mpv", "mpv with kinemo's settings", "vlc");
        const char* only = std::getenv("KINEMO_BENCH_CLIPS");
        for (const Clip& clip : clips) {
            if (only && std::string(only).find(clip.file) == std::string::npos)
                continue;
            const std::string path = b.media + "/" + clip.file;
            Samples cpu, serverCpu, peak, shared, first;
            for (const Player p : kPlayers)
                cpu[p], serverCpu[p], peak[p], shared[p], first[p];
            std::string loads;
            for (int round = 0; round < rounds; ++round) {
                loads += " " + loadAverage();
                for (const Player p : kPlayers) {
                    const Usage usage = playTenSeconds(b, p, path);
                    cpu[p].push_back(usage.cpu);
                    serverCpu[p].push_back(usage.serverCpu);
                    peak[p].push_back(usage.peak);
                    shared[p].push_back(usage.sharedMiB);
                    if (clip.picture && p != Player::MpvKinemoSettings)
                        for (const double ms : playToFirstPicture(b, p, path, 1))
                            first[p].push_back(ms);
                }
            }
            std::printf("%s: load average at each round's start:%s\n", clip.label, loads.c_str());
            report(std::string("CPU 10 s + X server, ") + clip.label, "s", cpu, noMoreThan(1.0, "<= best peer"));
            report("  of which the X server", "s", serverCpu, Goal{});
            if (clip.picture)
                report("  MIT-SHM shared with the X server", "MiB", shared, Goal{});
            report(std::string("peak RSS, ") + clip.label, "MiB", peak, noMoreThan(1.2, "<= 1.2x best"));
            if (clip.picture)
                report(std::string("Play to picture, ") + clip.label, "ms", first,
                       clip.firstPictureGoal ? atMost(*clip.firstPictureGoal) : Goal{});
        }
        Samples launch;
        for (int round = 0; round < rounds; ++round)
            for (const Player p : kPlayers)
                launch[p].push_back(launchToFirstWindow(b, p));
        report("launch to first window (title)", "ms", launch, atMost(100));
        std::filesystem::remove_all(b.work);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_desktop: %s\n", e.what());
        return 1;
    }
    return 0;
}
