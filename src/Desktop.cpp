#include "Desktop.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "DirListBox.h"
#include "MediaKinds.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit4.h"
#include "platform/media/MediaSession.h"
#include "platform/system/Path.h"
#include "platform/system/Wildcard.h"

namespace {

using platform::Key;
using platform::MediaCommand;

bool isMediaFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::string name = platform::fileNamePart(path);
    for (const std::string& mask : mediaMasks())
        if (platform::matchesWildcard(name, mask))
            return true;
    return false;
}

bool isFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Pause while the device plays, Play otherwise (stopped in place, at the end, closed).
void playOrPause()
{
    if (Form1->MediaPlayer1.playing())
        Form2->Button8.userClick();
    else
        Form2->Button2.userClick();
}

// The first media file plays as if chosen with File.
void playDropped(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        if (isMediaFile(path)) {
            Form2->PlayFileAsChosen(path);
            return;
        }
}

// Media files are appended in the order given; a folder adds its media files in the order of
// the folder import. Sub-folders are not entered.
void appendDropped(const std::vector<std::string>& paths)
{
    std::vector<std::string> entries;
    for (const std::string& path : paths) {
        if (isFolder(path)) {
            for (std::string& file : sortedListing(path, mediaMasks()))
                if (isMediaFile(file))
                    entries.push_back(std::move(file));
        } else if (isMediaFile(path)) {
            entries.push_back(path);
        }
    }
    if (!entries.empty())
        Form4->AddEntries(entries);
}

std::vector<platform::Shortcut> shortcuts()
{
    return {
        {{Key::Space}, playOrPause},
        {{Key::S}, [] { Form2->Button3.userClick(); }},
        {{Key::Left}, [] { Form2->TrackBar1.userLineLeft(); }},
        {{Key::Right}, [] { Form2->TrackBar1.userLineRight(); }},
        {{Key::PageUp}, [] { Form2->Button4.userClick(); }},
        {{Key::PageDown}, [] { Form2->Button5.userClick(); }},
        {{Key::O, true}, [] { Form2->Button6.userClick(); }},
        {{Key::L, true}, [] { Form2->Button7.userClick(); }},
        {{Key::Q, true}, [] { Form2->Button1.userClick(); }},
    };
}

void runCommand(MediaCommand command)
{
    switch (command) {
    case MediaCommand::Play:
        Form2->Button2.userClick();
        break;
    case MediaCommand::Pause:
        Form2->Button8.userClick();
        break;
    case MediaCommand::PlayPause:
        playOrPause();
        break;
    case MediaCommand::Stop:
        Form2->Button3.userClick();
        break;
    case MediaCommand::Next:
        Form2->Button5.userClick();
        break;
    case MediaCommand::Previous:
        Form2->Button4.userClick();
        break;
    case MediaCommand::Quit:
        Form2->Button1.userClick();
        break;
    }
}

// Whether "<<" (-1) or ">>" (+1) would play another entry now. They move from an open file
// only, and an index outside the list goes to its first entry.
bool movesToAnotherEntry(int step)
{
    const int count = Form4->ListBox1.count();
    if (count == 0 || !Form1->MediaPlayer1.isOpen())
        return false;
    const int from = Form2->PlayIndex;
    const int to = from + step;
    return (to >= 0 && to < count ? to : 0) != from;
}

// The position bar moves as its thumb does when dragged there.
void moveBarTo(int64_t frame)
{
    platform::ScrollBar& bar = Form2->TrackBar1;
    bar.userThumb(static_cast<int32_t>(std::clamp<int64_t>(frame, bar.min(), bar.max())));
}

// What a screen reader says of each of the panel's controls: a name, then what it does (the
// hints drawn on screen are English).
void nameControls()
{
    const std::tuple<platform::Widget&, const char*, const char*> controls[] = {
        {Form2->Button2, "再生", "ファイルを再生します"},
        {Form2->Button8, "一時停止", "再生をその位置で止めます"},
        {Form2->Button3, "停止", "再生を止めて映像を閉じます"},
        {Form2->Button9, "設定", "シークの間隔、再生の大きさ、繰り返す範囲を設定します"},
        {Form2->Button1, "終了", "キネモを終了します"},
        {Form2->Button4, "前へ", "再生リストの前のファイルを再生します"},
        {Form2->Button5, "次へ", "再生リストの次のファイルを再生します"},
        {Form2->Button6, "ファイル", "再生するファイルを選びます"},
        {Form2->Button7, "再生リスト", "再生リストを作ります"},
        {Form2->TrackBar1, "再生位置", "再生の進み具合を示し、動かすとその位置へ移ります"},
    };
    for (const auto& [control, name, description] : controls) {
        control.setAccessibleName(name);
        control.setAccessibleDescription(description);
    }
    Form2->Edit1.setHiddenFromAssistiveTools(true);
}

}  // namespace

void connectDesktop(platform::Application& app)
{
    Form1->setShortcuts(shortcuts());
    Form2->setShortcuts(shortcuts());
    Form1->setDropHandler(playDropped);
    Form2->setDropHandler(playDropped);
    Form4->setDropHandler(appendDropped);
    nameControls();
    app.createMediaSession(Form1->MediaPlayer1, {
        .command = runCommand,
        .seekBy = [](int32_t frames) { moveBarTo(int64_t{Form2->TrackBar1.position()} + frames); },
        .seekTo = [](int32_t frame) { moveBarTo(frame); },
        .open = [](const std::string& path) { playDropped({path}); },
        .moves = [](MediaCommand command) { return movesToAnotherEntry(command == MediaCommand::Next ? 1 : -1); },
        // The bar's place: what the user sees, and where a relative seek starts from.
        .position = [] { return Form2->TrackBar1.position(); },
    });
}
