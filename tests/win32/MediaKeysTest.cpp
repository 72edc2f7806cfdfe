/*
 * Feeds media keys and WM_APPCOMMAND messages to a program with a media session and compares the
 * commands that come out with the expected ones. Keys go in through SendInput and may come back as
 * hot keys, so a test has to pump messages with deliverFor before it looks at the recorded
 * commands. The tests also cover a modal form, which keeps commands away, and a key already
 * registered by another window.
 */
#include "Win32Fixture.h"

using namespace win32test;

namespace {

using platform::MediaCommand;

// Sends one complete press: the first event is the key going down, and the second, otherwise the
// same, carries the key-up flag.
void pressKey(WORD key)
{
    INPUT input[2] = {};
    for (INPUT& event : input) {
        event.type = INPUT_KEYBOARD;
        event.ki.wVk = key;
        event.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

// Delivers what arrives for ms; runFor's loop runs once a backend, since its quit lasts.
void deliverFor(DWORD ms)
{
    const ULONGLONG end = ::GetTickCount64() + ms;
    MSG message;
    // The wait below lasts at most 10 ms, so the deadline is checked regularly even when no
    // message arrives.
    while (::GetTickCount64() < end) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

platform::MediaSessionActions recordingInto(std::vector<MediaCommand>& commands)
{
    platform::MediaSessionActions actions;
    actions.command = [&commands](MediaCommand c) { commands.push_back(c); };
    return actions;
}

// The high word carries the command and, in its top bits, the device; the low word of key states
// stays 0. Stop (13) from an OEM device (0x1000) gives 0x100D0000.
LPARAM appCommand(int command, WORD device)
{
    return MAKELPARAM(0, command | device);
}

// The media session of the main form's player, recording the commands that reach it.
struct MediaKeysTest : Win32Test {
    platform::Form main{BorderStyle::ToolWindow, 101, 31, "panel"};
    platform::Panel display{&main, 0, 0, 60, 20};
    platform::Button button{&main, 60, 0, 41, 31, "停止"};
    platform::MediaPlayer player{display};
    std::vector<MediaCommand> commands;
    MediaKeysTest()
    {
        main.show();
        app.createMediaSession(player, recordingInto(commands));
    }
};

// One row of the table: send gets the windows of the form and of its button, and expected is the
// exact list of commands, empty when none may arrive.
struct MediaInput {
    const char* what;
    std::function<void(HWND form, HWND control)> send;
    std::vector<MediaCommand> expected;
};

TEST_F(MediaKeysTest, MediaKeysAndAppCommandsReachTheSessionOnceEach)
{
    // SendMessage returns the window procedure's own answer, and TRUE means the command was
    // handled. That is expected even in the keyboard play/pause row, where no command may be
    // recorded.
    const auto sent = [](int command, WORD device) {
        return [=](HWND form, HWND) { EXPECT_EQ(::SendMessageW(form, WM_APPCOMMAND, 0, appCommand(command, device)), TRUE); };
    };
    const MediaInput inputs[] = {
        {"stop key", [](HWND, HWND) { pressKey(VK_MEDIA_STOP); }, {MediaCommand::Stop}},
        {"play/pause key", [](HWND, HWND) { pressKey(VK_MEDIA_PLAY_PAUSE); }, {MediaCommand::PlayPause}},
        {"next key", [](HWND, HWND) { pressKey(VK_MEDIA_NEXT_TRACK); }, {MediaCommand::Next}},
        {"previous key", [](HWND, HWND) { pressKey(VK_MEDIA_PREV_TRACK); }, {MediaCommand::Previous}},
        {"remote play/pause", sent(APPCOMMAND_MEDIA_PLAY_PAUSE, FAPPCOMMAND_OEM), {MediaCommand::PlayPause}},
        {"remote play", sent(APPCOMMAND_MEDIA_PLAY, FAPPCOMMAND_OEM), {MediaCommand::Play}},
        {"remote pause", sent(APPCOMMAND_MEDIA_PAUSE, FAPPCOMMAND_OEM), {MediaCommand::Pause}},
        {"remote stop", sent(APPCOMMAND_MEDIA_STOP, FAPPCOMMAND_OEM), {MediaCommand::Stop}},
        {"remote next", sent(APPCOMMAND_MEDIA_NEXTTRACK, FAPPCOMMAND_OEM), {MediaCommand::Next}},
        {"remote previous", sent(APPCOMMAND_MEDIA_PREVIOUSTRACK, FAPPCOMMAND_OEM), {MediaCommand::Previous}},
        {"keyboard's pause, no hot key of it", sent(APPCOMMAND_MEDIA_PAUSE, FAPPCOMMAND_KEY), {MediaCommand::Pause}},
        {"keyboard's play/pause, taken by the hot key", sent(APPCOMMAND_MEDIA_PLAY_PAUSE, FAPPCOMMAND_KEY), {}},
        {"posted to a control",
         [](HWND, HWND control) {
             ::PostMessageW(control, WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_NEXTTRACK, FAPPCOMMAND_MOUSE));
         },
         {MediaCommand::Next}},
    };
    for (const MediaInput& input : inputs) {
        commands.clear();
        input.send(windowOf(main), windowOf(button));
        // Hot keys and posted messages need a loop to arrive. Waiting the full 150 ms also lets a
        // second, unwanted command show up in the comparison.
        deliverFor(150);
        EXPECT_EQ(commands, input.expected) << input.what;
    }
}

TEST_F(MediaKeysTest, NoCommandWhileAModalFormIsUp)
{
    platform::Form dialog(BorderStyle::Dialog, 210, 310, "再生リスト作成");
    // The input goes in at 100 ms and the dialog closes at 300 ms, which leaves the modal loop 200
    // ms to deliver it.
    whenUp(100, [&] {
        pressKey(VK_MEDIA_PLAY_PAUSE);
        ::SendMessageW(windowOf(dialog), WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_STOP, FAPPCOMMAND_OEM));
        ::SendMessageW(windowOf(main), WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_STOP, FAPPCOMMAND_OEM));
    });
    whenUp(300, [&] { dialog.close(); });
    dialog.showModal();
    EXPECT_EQ(commands, std::vector<MediaCommand>{});
    pressKey(VK_MEDIA_STOP);
    deliverFor(150);
    EXPECT_EQ(commands, std::vector<MediaCommand>{MediaCommand::Stop}) << "the keys work again after it";
}

// Keys another program holds stay with it; the session's keys are given back when it ends.
TEST_F(Win32Test, MediaKeysHeldElsewhereAreLeftAndTheOthersGivenBackAtTheEnd)
{
    // A hot key has one holder on the whole desktop, so a message-only window in this process can
    // play the other program.
    HWND other = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(::RegisterHotKey(other, 1, MOD_NOREPEAT, VK_MEDIA_STOP));
    platform::Form main(BorderStyle::ToolWindow, 101, 31, "panel");
    platform::Panel display(&main, 0, 0, 60, 20);
    platform::MediaPlayer player(display);
    main.show();
    std::vector<MediaCommand> commands;
    {
        // The block ends the session before the second registration below, which can succeed only
        // if the session has released Next.
        platform::MediaSession session(player, recordingInto(commands));
        pressKey(VK_MEDIA_STOP);
        pressKey(VK_MEDIA_NEXT_TRACK);
        deliverFor(150);
        EXPECT_EQ(commands, std::vector<MediaCommand>{MediaCommand::Next});
        EXPECT_FALSE(::RegisterHotKey(other, 2, MOD_NOREPEAT, VK_MEDIA_NEXT_TRACK)) << "the session holds Next";
    }
    EXPECT_TRUE(::RegisterHotKey(other, 2, MOD_NOREPEAT, VK_MEDIA_NEXT_TRACK)) << "Next given back";
    ::UnregisterHotKey(other, 1);
    ::UnregisterHotKey(other, 2);
    ::DestroyWindow(other);
}

}  // namespace
