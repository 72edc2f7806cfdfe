/*
 * Tests the libmpv device, and for MP3 also the device for MPEG audio alone, with media from a
 * folder named in the environment. The same checks run over many files through parameterised
 * suites: opening, exact seeking, stopping, reaching the end and starting over. Since a device may
 * simply repeat the target of a seek, expectBriefPlayFrom plays for a moment to find where
 * decoding really stands. The last suite opens files in sequence, because they share one mpv
 * player and must not affect each other. Audio goes to a null output, so no sound hardware is
 * needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TestWindow.h"
#include "platform/system/Error.h"
#include "platform/mpv/MpvDevice.h"
#include "platform/sound/SoundDevice.h"
#include "WaitBound.h"

namespace {

using platform::MediaDevice;
using platform::Size;
using namespace std::chrono_literals;

std::string media(const std::string& name)
{
    // Throwing stops the test with a clear reason; building a string from the null pointer would
    // be undefined behaviour.
    const char* dir = std::getenv("KINEMO_DEVICE_MEDIA");
    if (!dir)
        throw std::runtime_error("KINEMO_DEVICE_MEDIA names no folder of test media");
    return std::string(dir) + "/" + name;
}

// The video output under test: KINEMO_DEVICE_VO (one the device chooses on some machine, on
// a display, drawing into a window there), else none.
std::unique_ptr<MediaDevice> open(const std::string& path)
{
    const char* output = std::getenv("KINEMO_DEVICE_VO");
    // Without KINEMO_DEVICE_VO the video output is null as well, so the tests also run without a
    // display.
    return platform::mpv::openMedia(path, testWindowIfOnDisplay(),
                                    {.videoOutput = output ? output : "null", .audioOutput = "null"});
}

// A brief play from where the device stands decodes from `from` on, and no further than
// `latest`: playing clears the remembered seek target, and stopping at once leaves the position
// read from the playback clock, where the decoder really is.
void expectBriefPlayFrom(MediaDevice& device, int32_t from, int32_t latest)
{
    device.play();
    device.stop();
    const int32_t decoded = device.position();
    EXPECT_GE(decoded, from);
    EXPECT_LE(decoded, latest);
}

// Until condition holds, polled, within a bound a loaded machine meets.
bool waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + waitBound(2s);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // Asked once more after the deadline, so a condition that came true during the last sleep
    // still counts.
    return condition();
}

// Plays until the position reaches the length; returns every position seen on the way.
std::vector<int32_t> playToTheEnd(MediaDevice& device)
{
    std::vector<int32_t> seen;
    device.play();
    const auto deadline = std::chrono::steady_clock::now() + waitBound(10s);
    while (std::chrono::steady_clock::now() < deadline) {
        // On a timeout the last entry falls short of the length, so callers compare seen.back()
        // with it to learn whether the end was reached.
        seen.push_back(device.position());
        if (seen.back() == device.length())
            break;
        // Short against the 40 ms of a frame at 25 frames a second, so a step backwards on the way
        // would hardly slip through.
        std::this_thread::sleep_for(5ms);
    }
    return seen;
}

struct Clip {
    const char* file;
    // In frames, the unit in which a medium with a picture counts its positions.
    int32_t length;
    Size size;
};

// GoogleTest finds this by argument type and prints the file name in failures instead of the
// struct's raw bytes.
void PrintTo(const Clip& clip, std::ostream* os)
{
    *os << clip.file;
}

class ClipTest : public testing::TestWithParam<Clip> {
protected:
    // Opened afresh for each test, so no test depends on where another left the device. If opening
    // throws, that test fails before its body runs.
    std::unique_ptr<MediaDevice> device = open(media(GetParam().file));
    const int32_t length = GetParam().length;
};

TEST_P(ClipTest, OpensStoppedAtTheFirstFrameWithItsLengthAndSize)
{
    EXPECT_EQ(device->length(), length);
    EXPECT_EQ(device->naturalSize(), GetParam().size);
    EXPECT_EQ(device->position(), 0);
    // The position is read again after a pause because a device that opened playing could still
    // show 0 at first.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(device->position(), 0);
}

TEST_P(ClipTest, SeeksExactlyToAFrame)
{
    // For 250 frames this visits 125, 1, 0, 249 and 37: both edges, and jumps in both directions.
    for (const int32_t frame : {length / 2, 1, 0, length - 1, 37}) {
        SCOPED_TRACE(frame);
        device->seek(frame);
        EXPECT_EQ(device->position(), frame);
        // The upper bound is capped at the length: from frame 249 a brief play may reach the end
        // at 250 but not 251.
        expectBriefPlayFrom(*device, frame, std::min(frame + 2, length));
    }
}

TEST_P(ClipTest, SeekToTheLengthIsTheEnd)
{
    // Starts from the middle so that the end is reached by a real move. Position 250 lies one past
    // the last frame, 249.
    device->seek(length / 2);
    device->seek(length);
    EXPECT_EQ(device->position(), length);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(device->position(), length);
}

TEST_P(ClipTest, StepsForwardAndBackLandOnTheFrame)
{
    device->seek(20);
    // From 20 in a clip of 250 frames the targets are 120, 83, 183, 146 and 46. The clamp would
    // matter for a shorter clip.
    for (const int32_t count : {100, -37, 100, -37, -100}) {
        const int32_t target = std::clamp(device->position() + count, 0, length);
        SCOPED_TRACE(target);
        device->seek(target);
        EXPECT_EQ(device->position(), target);
        expectBriefPlayFrom(*device, target, target + 2);
        // The brief play may have moved on by a frame or two, so this goes back to make the next
        // count start from the target itself.
        device->seek(target);
    }
}

TEST_P(ClipTest, StopHoldsThePositionReached)
{
    device->seek(50);
    device->play();
    // Waits for real progress beyond 50, so that the place held afterwards can't be mistaken for
    // the seek target.
    EXPECT_TRUE(waitUntil([&] { return device->position() > 55; }));
    device->stop();
    const int32_t stopped = device->position();
    EXPECT_GT(stopped, 50);
    EXPECT_LT(stopped, length);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(device->position(), stopped);
}

TEST_P(ClipTest, PlaysToTheLengthAndStaysThere)
{
    // Leaves 12 frames, about half a second, so the end is reached soon without playing the whole
    // clip.
    device->seek(length - 12);
    const std::vector<int32_t> seen = playToTheEnd(*device);
    ASSERT_EQ(seen.back(), length);
    // Positions may repeat between samples but must not go back, not even at the change from
    // playing to the end.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), length), 1);
    EXPECT_GE(seen.front(), length - 12);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(device->position(), length);
}

TEST_P(ClipTest, PlayAtTheEndStartsOver)
{
    device->seek(length);
    device->play();
    // Both bounds are needed: 0 would mean it rewound without playing, and the length that it
    // never left the end.
    EXPECT_TRUE(waitUntil([&] { return device->position() > 0 && device->position() < length; }));
    const int32_t playing = device->position();
    EXPECT_GT(playing, 0);
    // Below the middle, frame 125, shows that it began again from the start and not from some
    // later place.
    EXPECT_LT(playing, length / 2);
    device->stop();
}

INSTANTIATE_TEST_SUITE_P(Media, ClipTest,
                         testing::Values(Clip{"mjpeg.avi", 250, {320, 240}},
                                         Clip{"mpeg4.avi", 250, {320, 240}},
                                         Clip{"mpeg4-zero-frame.avi", 250, {320, 240}},
                                         Clip{"mpeg1.mpg", 250, {320, 240}},
                                         Clip{"vcd.dat", 250, {384, 288}},
                                         Clip{"h264.mov", 250, {320, 240}}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             // GoogleTest names allow only letters, digits and underscores, so
                             // "mpeg4-zero-frame.avi" becomes "mpeg4_zero_frame_avi". The cast is
                             // needed because isalnum is undefined for negative char values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The devices an MP3 may play in: libmpv's, and the one for MPEG audio alone.
struct SoundDevice {
    const char* name;
    // Holding the way to open as a function lets one set of tests run on either device.
    std::function<std::unique_ptr<MediaDevice>(const std::string& path)> open;
};

void PrintTo(const SoundDevice& device, std::ostream* os)
{
    *os << device.name;
}

// The first entry calls the free open() above and so follows KINEMO_DEVICE_VO; the second goes to
// the sound device directly.
const SoundDevice kSoundDevices[] = {
    {"Mpv", [](const std::string& path) { return open(path); }},
    {"MpegAudio", [](const std::string& path) { return platform::sound::openSound(path, {.audioOutput = "null"}); }},
};

std::string soundDeviceName(const testing::TestParamInfo<SoundDevice>& info)
{
    return info.param.name;
}

class SoundTest : public testing::TestWithParam<SoundDevice> {
protected:
    // Hides the free open() inside these tests, so a plain open(path) there uses the device under
    // test. Calling the free one by mistake would test libmpv twice.
    std::unique_ptr<MediaDevice> open(const std::string& path) const { return GetParam().open(path); }
};

// A 10 s tone: libmpv counts the encoder's padding as well (10031 ms), mpg123 leaves it out.
constexpr int32_t kToneLength = 10015;
// Allows 9995 to 10035 ms around kToneLength, which takes in libmpv's 10031 and a count without
// padding.
constexpr int32_t kLengthsDiffer = 20;

TEST_P(SoundTest, CountsMillisecondsAndHasNoPicture)
{
    const auto device = open(media("sound.mp3"));
    // The size must be absent, not zero by zero: callers tell sound from picture by whether there
    // is one.
    EXPECT_EQ(device->naturalSize(), std::nullopt);
    EXPECT_EQ(device->unitsPerSecond(), 1000);
    EXPECT_NEAR(device->length(), kToneLength, kLengthsDiffer);
    EXPECT_EQ(device->position(), 0);
    EXPECT_FALSE(device->playing());
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(device->position(), 0);

    for (const int32_t target : {5000, 20, 9000, 0}) {
        SCOPED_TRACE(target);
        device->seek(target);
        EXPECT_EQ(device->position(), target);
        // Sound is decoded in blocks and the clock runs on between play and stop, so up to 100 ms
        // past the target is accepted.
        expectBriefPlayFrom(*device, target, target + 100);
    }
}

TEST_P(SoundTest, PlaysToTheLength)
{
    const auto device = open(media("sound.mp3"));
    // Only the last half second of the ten is played.
    device->seek(device->length() - 500);
    const std::vector<int32_t> seen = playToTheEnd(*device);
    ASSERT_EQ(seen.back(), device->length());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(device->playing());
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(device->position(), device->length());

    // Playing at the end starts over: after 200 ms the position has to be near the beginning,
    // under 1000, instead of near 10000.
    device->play();
    std::this_thread::sleep_for(200ms);
    EXPECT_LT(device->position(), 1000);
    EXPECT_TRUE(device->playing());
}

TEST_P(SoundTest, StopHoldsThePositionReachedAndPlayGoesOnFromThere)
{
    const auto device = open(media("sound.mp3"));
    device->seek(3000);
    device->play();
    EXPECT_TRUE(device->playing());
    // Lets at least 200 ms play, so the stopped place is clearly apart from the seek target 3000.
    EXPECT_TRUE(waitUntil([&] { return device->position() > 3200; }));
    device->stop();
    EXPECT_FALSE(device->playing());
    const int32_t stopped = device->position();
    EXPECT_GT(stopped, 3200);
    EXPECT_LT(stopped, device->length());
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(device->position(), stopped);

    // Playing again has to go on from the stopped place; a return to 3000 would fall below the
    // lower bound.
    expectBriefPlayFrom(*device, stopped, stopped + 100);
}

TEST_P(SoundTest, SeekToTheLengthIsTheEndAndPlayThereStartsOver)
{
    const auto device = open(media("sound.mp3"));
    // Targets out of range are brought back to the nearest end: past the length gives the length,
    // and -5 gives 0.
    device->seek(device->length() + 5000);
    EXPECT_EQ(device->position(), device->length());
    device->seek(-5);
    EXPECT_EQ(device->position(), 0);
    device->seek(device->length());
    device->play();
    EXPECT_TRUE(waitUntil([&] { return device->position() > 0 && device->position() < device->length(); }));
    EXPECT_LT(device->position(), device->length() / 2);
    device->stop();
}

TEST_P(SoundTest, AFileCutShortPlaysWhatItHasToItsEnd)
{
    const auto device = open(media("truncated-half.mp3"));
    // Half of the tone is about 5000 ms, so this leaves roughly half a second to play. A device
    // that trusted the full length would never report the end there.
    device->seek(4500);
    EXPECT_EQ(playToTheEnd(*device).back(), device->length());
}

TEST_P(SoundTest, TheFileSaysItsTitleArtistAlbumAndCoverAndAFileWithoutTagsNothing)
{
    const auto tagged = open(media("tagged.mp3"));
    EXPECT_EQ(tagged->naturalSize(), std::nullopt) << "the cover is no picture to play";
    const platform::MediaTags tags = tagged->tags();
    EXPECT_EQ(tags.title, "夜の曲");
    EXPECT_EQ(tags.artist, "キネモ楽団");
    EXPECT_EQ(tags.album, "試験盤");
    EXPECT_EQ(tags.coverType, "image/jpeg");
    std::ifstream file(media("cover.jpg"), std::ios::binary);
    // Read in binary so that the bytes compare exactly. The extra parentheses keep the line from
    // being parsed as a function declaration.
    const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An assertion because the next line dereferences the cover.
    ASSERT_TRUE(tags.cover);
    EXPECT_EQ(*tags.cover, stored) << "the picture's bytes as stored";

    // Compared with a default-made MediaTags, so one stray field is enough to fail.
    EXPECT_EQ(open(media("sound.mp3"))->tags(), platform::MediaTags{});
}

// Files named .MP3 that are no sound to play, and names that are no local file.
class UnplayableSoundTest : public SoundTest {};

TEST_P(UnplayableSoundTest, RaisesTheLayerError)
{
    for (const std::string& path : {media("text.mp3"), media("empty.mp3"), media("truncated.mp3"),
                                   media("folder.mp3"), media("missing.mp3"), "file://" + media("sound.mp3"),
                                   std::string("http://localhost/a.mp3"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(open(path), platform::Error);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, SoundTest, testing::ValuesIn(kSoundDevices), soundDeviceName);
INSTANTIATE_TEST_SUITE_P(Devices, UnplayableSoundTest, testing::ValuesIn(kSoundDevices), soundDeviceName);

TEST(MpegAudioTest, RefusesEveryOtherKindOfFile)
{
    for (const char* name : {"mjpeg.avi", "mpeg1.mpg", "h264.mov"})
        EXPECT_THROW(platform::sound::openSound(media(name), {.audioOutput = "null"}), platform::Error) << name;
    // The extension is matched whatever its case, and only the last one counts: a name without a
    // dot and "song.mp3.avi" are both turned down.
    EXPECT_TRUE(platform::sound::takes("/music/Song.Mp3"));
    EXPECT_FALSE(platform::sound::takes("/music/mp3"));
    EXPECT_FALSE(platform::sound::takes("/music/song.mp3.avi"));
}

// The length is read from the sound itself, not from what the file's header says it was.
TEST(MpegAudioTest, AFileCutShortIsAsLongAsTheSoundItHas)
{
    // Half of 10015 is 5007, so 4907 to 5107 passes; a length taken from the header would be near
    // 10000.
    EXPECT_NEAR(platform::sound::openSound(media("truncated-half.mp3"), {.audioOutput = "null"})->length(),
                kToneLength / 2, 100);
}

TEST(TagsTest, AClipWithoutTagsSaysNothing)
{
    EXPECT_EQ(open(media("mjpeg.avi"))->tags(), platform::MediaTags{});
}

TEST(OpenTest, TakesAPathRelativeToTheWorkingFolder)
{
    const auto relative = std::filesystem::relative(media("mjpeg.avi"));
    // Makes sure the test really passes a relative path and doesn't merely repeat the absolute
    // case.
    ASSERT_TRUE(relative.is_relative());
    EXPECT_EQ(open(relative.string())->length(), 250);
}

TEST(OpenTest, PlaysTheFramesOfATruncatedFile)
{
    const auto device = open(media("truncated-half.avi"));
    ASSERT_EQ(device->naturalSize(), (Size{320, 240}));
    device->seek(100);
    expectBriefPlayFrom(*device, 100, 102);
    // The end must be reported even though the file stops early: playing has to arrive at the
    // length the device itself gives.
    EXPECT_EQ(playToTheEnd(*device).back(), device->length());
}

// A path is text before a file of the media folder; a file of nullptr stands alone.
struct Unplayable {
    const char* label;
    const char* before;
    const char* file;
};

void PrintTo(const Unplayable& medium, std::ostream* os)
{
    *os << medium.before << (medium.file ? medium.file : "");
}

class UnplayableTest : public testing::TestWithParam<Unplayable> {};

TEST_P(UnplayableTest, RaisesTheLayerError)
{
    const Unplayable& medium = GetParam();
    const std::string path = std::string(medium.before) + (medium.file ? media(medium.file) : "");
    EXPECT_THROW(open(path), platform::Error);
}

INSTANTIATE_TEST_SUITE_P(Media, UnplayableTest,
                         testing::Values(Unplayable{"Text", "", "text.avi"},
                                         Unplayable{"Empty", "", "empty.avi"},
                                         Unplayable{"TruncatedHeaders", "", "truncated.avi"},
                                         Unplayable{"FolderNamedAvi", "", "folder.avi"},
                                         Unplayable{"FolderOfMedia", "", "media-folder"},
                                         Unplayable{"Playlist", "", "playlist.avi"},
                                         Unplayable{"StreamList", "", "stream-list.avi"},
                                         Unplayable{"Missing", "", "missing.avi"},
                                         Unplayable{"FileUrl", "file://", "mjpeg.avi"},
                                         Unplayable{"HttpUrl", "http://localhost/a.avi", nullptr},
                                         Unplayable{"NoName", "", nullptr}),
                         [](const auto& info) { return std::string(info.param.label); });

// Files opened one after another, each after the last one closed, share one mpv player. What a
// file was left doing when it closed must not reach the next one.
enum class LeftAs { Stopped, Playing, AtTheEnd, Midway };

struct Opening {
    const char* file;
    std::optional<Size> size;  // a picture of this size; nullopt: sound only
    int32_t length;            // frames, or milliseconds for sound; 0: the file can't be opened
    // Being left stopped is the default, which the last opening of each sequence uses, as no file
    // follows it.
    LeftAs left = LeftAs::Stopped;
};

struct Sequence {
    const char* label;
    std::vector<Opening> openings;
};

void PrintTo(const Sequence& sequence, std::ostream* os)
{
    *os << sequence.label;
}

class SequenceTest : public testing::TestWithParam<Sequence> {};

TEST_P(SequenceTest, EachFileOpensAsIfItWereTheFirst)
{
    // Taken as a difference because earlier tests in the same process may already have made a
    // player.
    const uint64_t playersBefore = platform::mpv::playersMade();
    for (const Opening& opening : GetParam().openings) {
        SCOPED_TRACE(opening.file);
        // The refused file stays in the sequence on purpose: the opening after it shows whether
        // the failed load left anything behind.
        if (opening.length == 0) {
            EXPECT_THROW(open(media(opening.file)), platform::Error);
            continue;
        }
        // Lives for one round of the loop, so the device closes in the state set below before the
        // next file opens.
        const auto device = open(media(opening.file));
        const bool sound = !opening.size;
        EXPECT_EQ(device->naturalSize(), opening.size);
        // Frame counts must match exactly; milliseconds of sound may differ by 30.
        EXPECT_NEAR(device->length(), opening.length, sound ? 30 : 0);
        EXPECT_EQ(device->unitsPerSecond(), sound ? 1000 : 25);
        EXPECT_FALSE(device->playing());
        EXPECT_EQ(device->position(), 0);
        // A play state carried over from the file before would move the position during this
        // pause.
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(device->position(), 0);

        // A third of the way in: frame 83 of 250, or about 3343 of 10031 ms. This shows that
        // seeking works on this file and no old target is remembered.
        const int32_t target = device->length() / 3;
        device->seek(target);
        expectBriefPlayFrom(*device, target, target + (sound ? 100 : 2));

        // Puts the device into the state that the next opening must not inherit.
        switch (opening.left) {
        case LeftAs::Stopped:
            break;
        case LeftAs::Playing:
            device->play();
            std::this_thread::sleep_for(100ms);
            // Confirms that the file really closes while playing; otherwise the case would quietly
            // be the same as Stopped.
            ASSERT_TRUE(device->playing());
            break;
        case LeftAs::AtTheEnd:
            device->seek(device->length());
            ASSERT_EQ(device->position(), device->length());
            break;
        case LeftAs::Midway:
            device->seek(device->length() / 2);
            break;
        }
    }
    // At most one: 0 when the shared player already existed, 1 when this sequence was the first to
    // need it. Refused files count as well, so a failed open must not cost a new player.
    EXPECT_LE(platform::mpv::playersMade() - playersBefore, 1u);
}

const Size kClipSize{320, 240};
// The sequences mix what differs most between neighbours: picture and sound, playable and refused
// files, and picture sizes. The same file returns later in two of them, so its second opening can
// be held to the same values as its first.
INSTANTIATE_TEST_SUITE_P(
    Media, SequenceTest,
    testing::Values(
        Sequence{"VideoSoundVideo",
                 {{"mjpeg.avi", kClipSize, 250, LeftAs::Playing},
                  {"sound.mp3", std::nullopt, 10031, LeftAs::AtTheEnd},
                  {"h264.mov", kClipSize, 250, LeftAs::Midway},
                  {"sound.mp3", std::nullopt, 10031, LeftAs::Playing},
                  {"mjpeg.avi", kClipSize, 250}}},
        Sequence{"GoodBadGood",
                 {{"mjpeg.avi", kClipSize, 250, LeftAs::AtTheEnd},
                  {"text.avi", std::nullopt, 0},
                  {"mpeg4.avi", kClipSize, 250, LeftAs::Playing},
                  {"truncated.avi", std::nullopt, 0},
                  {"empty.avi", std::nullopt, 0},
                  {"mjpeg.avi", kClipSize, 250}}},
        Sequence{"ProgramStreamsAndOthers",
                 {{"vcd.dat", Size{384, 288}, 250, LeftAs::Midway},
                  {"mpeg4-zero-frame.avi", kClipSize, 250, LeftAs::AtTheEnd},
                  {"mpeg1.mpg", kClipSize, 250, LeftAs::Playing},
                  {"h264.mov", kClipSize, 250}}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
