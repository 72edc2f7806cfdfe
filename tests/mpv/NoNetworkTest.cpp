// Whatever a file holds, opening it reads that file and nothing else: no socket listens for a
// stream it describes, nothing connects to a server it names, and the answer comes at once.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/system/Error.h"
#include "platform/mpv/MpvDevice.h"
#include "../platform/TemporaryFolder.h"

namespace {

using namespace std::chrono_literals;

// Owns one descriptor for the length of a scope. Copying is deleted because two owners would close
// the same number twice, and the second close could hit a descriptor opened in between.
class Socket {
public:
    explicit Socket(int type) : fd_(socket(AF_INET, type, 0)) {}
    ~Socket()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// A port of the loopback interface that is free now.
int freeUdpPort()
{
    // The port stays zero in the zeroed address, so bind lets the kernel pick a free one.
    Socket probe(SOCK_DGRAM);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    // Replaces the zero port in address with the one the kernel picked.
    getsockname(probe.fd(), reinterpret_cast<sockaddr*>(&address), &length);
    // The result is computed before probe is destroyed, and the port is released on return. The
    // probe itself therefore doesn't show up in a later udpPorts() scan.
    return ntohs(address.sin_port);
}

// The local ports of the UDP sockets of the whole system, from its socket list.
std::set<int> udpPorts()
{
    std::set<int> ports;
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        // The first line of each table holds column titles, not a socket.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local;
            fields >> slot >> local;
            // The local address is hexadecimal, as in 0100007F:1F90. The part after the last colon
            // is read in base 16, so 1F90 gives port 8080.
            const auto colon = local.rfind(':');
            if (colon != std::string::npos)
                ports.insert(std::stoi(local.substr(colon + 1), nullptr, 16));
        }
    }
    return ports;
}

std::string sessionDescription(const char* media, int port, const char* format)
{
    return std::string("v=0\no=- 0 0 IN IP4 127.0.0.1\ns=clip\nc=IN IP4 0.0.0.0\nt=0 0\nm=") +
           media + " " + std::to_string(port) + " RTP/AVP 96\na=rtpmap:96 " + format + "\n";
}

// One file to open: label becomes the suffix of the test's name, name is the file name with its
// misleading extension, and text builds the content once the ports are known. A plain function
// pointer is enough because the lambdas below capture nothing.
struct Disguise {
    const char* label;
    const char* name;
    std::string (*text)(int udpPort, int tcpPort);
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, so it must
// stay in the namespace of Disguise.
void PrintTo(const Disguise& disguise, std::ostream* os)
{
    *os << disguise.name;
}

class NoNetworkTest : public testing::TestWithParam<Disguise> {};

TEST_P(NoNetworkTest, RefusesAtOnceWithoutASocket)
{
    // A server on loopback, for the files that name one: nothing may connect to it.
    Socket server(SOCK_STREAM);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // From here the kernel completes connections by itself and queues them, so one made during the
    // opening is still there for the accept at the end.
    ASSERT_EQ(listen(server.fd(), 4), 0);
    socklen_t length = sizeof address;
    getsockname(server.fd(), reinterpret_cast<sockaddr*>(&address), &length);
    const int tcpPort = ntohs(address.sin_port);
    const int udpPort = freeUdpPort();

    const TemporaryFolder folder;
    const std::string path = folder / GetParam().name;
    writeBytes(path, GetParam().text(udpPort, tcpPort));

    // Both flags are shared between this thread and the watcher, hence atomic. The watcher must
    // start before the opening, as a socket might exist only while openMedia runs.
    std::atomic<bool> opening = true;
    std::atomic<bool> listened = false;
    std::thread watcher([&] {
        while (opening) {
            if (udpPorts().count(udpPort))
                listened = true;
            std::this_thread::sleep_for(1ms);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    // An EXPECT rather than an ASSERT: a fatal failure would return here with the watcher still
    // joinable, and destroying a joinable std::thread ends the program.
    EXPECT_THROW(platform::mpv::openMedia(path, std::nullopt, {.videoOutput = "null", .audioOutput = "null"}),
                 platform::Error);
    // Taken before the join, so the watcher's last scan and sleep don't count towards the limit.
    const auto took = std::chrono::steady_clock::now() - start;
    opening = false;
    watcher.join();

    EXPECT_LT(took, 1s);
    EXPECT_FALSE(listened) << "a UDP socket listened on port " << udpPort;
    // With an empty queue a blocking accept would wait forever; non-blocking, it returns -1 at
    // once, which is the result wanted here.
    fcntl(server.fd(), F_SETFL, O_NONBLOCK);
    EXPECT_LT(accept(server.fd(), nullptr, nullptr), 0) << "something connected to port " << tcpPort;
}

INSTANTIATE_TEST_SUITE_P(
    Media, NoNetworkTest,
    testing::Values(
        Disguise{"SessionDescription", "session.mpg",
                 [](int udp, int) { return sessionDescription("video", udp, "H264/90000"); }},
        Disguise{"RtpSoundRenamedAvi", "clip.avi",
                 [](int udp, int) { return sessionDescription("audio", udp, "MPA/90000"); }},
        Disguise{"StreamListOverHttp", "list.mov",
                 [](int, int tcp) {
                     const std::string url = "http://127.0.0.1:" + std::to_string(tcp) + "/";
                     return "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + url +
                            "a.ts\n#EXT-X-ENDLIST\n";
                 }}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
