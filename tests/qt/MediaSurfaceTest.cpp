/*
 * Drives a media player on a panel against a device that draws nothing, and checks what becomes of
 * the child widget whose window id the backend passes to the media factory. The fixture's factory
 * writes each request into one shared record, and the device it returns goes on writing there
 * until its destructor. The tests compare that record with the panel's direct children. The ending
 * of the path decides how an open turns out, so no media file is needed.
 */
#include <QApplication>
#include <QWidget>

#include <optional>
#include <string>

#include "QtFixture.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/Error.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"

namespace {

// What the factory was asked for, and what became of the surface when its device went.
struct Opening {
    std::string path;
    std::optional<uintptr_t> windowId;
    // Written by the device's destructor, so it stays false while the device lives.
    bool surfaceAliveAtDeviceEnd = false;
    // Empty until the backend passes the device a rectangle.
    std::optional<platform::Bounds> drawnAt;
};

// A device that draws nothing; it only notes how the backend treats it.
class NotingDevice : public platform::MediaDevice {
public:
    NotingDevice(Opening& opening, std::optional<platform::Size> picture) : opening_(opening), picture_(picture) {}
    ~NotingDevice() override { opening_.surfaceAliveAtDeviceEnd = surfaceExists(); }

    int32_t length() override { return 100; }
    int32_t position() override { return 0; }
    void play() override {}
    void stop() override {}
    void seek(int32_t) override {}
    bool playing() override { return false; }
    double unitsPerSecond() override { return 25; }
    std::optional<platform::Size> naturalSize() override { return picture_; }
    void setDisplayRect(const platform::Bounds& rect) override { opening_.drawnAt = rect; }

private:
    bool surfaceExists() const
    {
        // allWidgets() also lists hidden and child widgets. internalWinId() only reads an id,
        // whereas winId() would create a native window and change what is being looked for.
        for (QWidget* w : QApplication::allWidgets())
            if (w->internalWinId() && opening_.windowId && w->internalWinId() == *opening_.windowId)
                return true;
        return false;
    }

    Opening& opening_;
    std::optional<platform::Size> picture_;
};

class MediaSurfaceTest : public QtFixture {
protected:
    // The base receives the factory before the members below exist, so it must not be called until
    // they have been constructed.
    MediaSurfaceTest()
        : QtFixture([this](const std::string& path, std::optional<uintptr_t> windowId) {
              // Recorded before the path is judged, so a refused file replaces the previous record
              // too.
              opening = Opening{path, windowId, false, std::nullopt};
              if (path.ends_with(".txt"))
                  throw platform::Error("このファイルは再生できません");
              // No natural size is how the device says it has sound only; other accepted files
              // report 320 by 240.
              const bool sound = path.ends_with(".mp3");
              return std::make_unique<NotingDevice>(opening, sound ? std::nullopt
                                                                   : std::optional(platform::Size{320, 240}));
          })
    {
        form.show();
    }

    QList<QWidget*> surfaces() { return qt(panel)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }

    // Declared before the player so that it is destroyed after it: a device still open at the end
    // of a test writes here from its destructor.
    Opening opening;
    platform::Form form{platform::BorderStyle::None, 640, 480, "Kinemo"};
    platform::Panel panel{&form, 0, 0, 640, 480};
    platform::MediaPlayer player{panel};
};

TEST_F(MediaSurfaceTest, PictureGoesToANativeChildOfThePanelAtTheDisplayRectangle)
{
    player.setFileName("/media/clip.avi");
    player.open();
    ASSERT_EQ(surfaces().size(), 1);
    QWidget* surface = surfaces().front();
    EXPECT_EQ(opening.path, "/media/clip.avi");
    ASSERT_TRUE(opening.windowId.has_value());
    EXPECT_EQ(surface->internalWinId(), *opening.windowId);
    EXPECT_TRUE(surface->testAttribute(Qt::WA_NativeWindow));
    EXPECT_TRUE(surface->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Until a rectangle is set, the picture sits at the panel's origin in its natural size.
    EXPECT_EQ(surface->geometry(), QRect(0, 0, 320, 240));
    EXPECT_TRUE(surface->isVisibleTo(qt(panel)));
    EXPECT_EQ(player.displayRect(), (platform::Bounds{0, 0, 320, 240}));

    player.setDisplayRect({10, 20, 600, 400});
    EXPECT_EQ(surface->geometry(), QRect(10, 20, 600, 400));
    ASSERT_TRUE(opening.drawnAt.has_value());
    EXPECT_EQ(*opening.drawnAt, (platform::Bounds{10, 20, 600, 400}));

    player.close();
    // The device has to go first, while the window it was given still exists; the surface is then
    // hidden but stays a child of the panel.
    EXPECT_TRUE(opening.surfaceAliveAtDeviceEnd);
    ASSERT_EQ(surfaces().size(), 1);
    EXPECT_FALSE(surface->isVisibleTo(qt(panel)));
}

// A closed file leaves its surface hidden; the next file is drawn on it where the last
// picture was, and a file without a picture leaves it hidden.
TEST_F(MediaSurfaceTest, FilesOneAfterAnotherShareTheSurface)
{
    player.setFileName("/media/clip.avi");
    player.open();
    player.setDisplayRect({10, 20, 600, 400});
    QWidget* surface = surfaces().front();
    const auto windowId = opening.windowId;

    player.setFileName("/media/song.mp3");
    player.open();
    // Sound gets the same window id, though its surface stays hidden.
    EXPECT_EQ(opening.windowId, windowId);
    ASSERT_EQ(surfaces().size(), 1);
    EXPECT_FALSE(surface->isVisibleTo(qt(panel)));

    player.setFileName("/media/next.avi");
    player.open();
    EXPECT_EQ(opening.path, "/media/next.avi");
    EXPECT_EQ(opening.windowId, windowId);
    ASSERT_EQ(surfaces(), QList<QWidget*>{surface});
    EXPECT_TRUE(surface->isVisibleTo(qt(panel)));
    EXPECT_EQ(surface->geometry(), QRect(10, 20, 600, 400));
    // The two rectangles differ here: the surface keeps the earlier 600 by 400 placement, while
    // the player reports the new file's natural size.
    EXPECT_EQ(player.displayRect(), (platform::Bounds{0, 0, 320, 240}));
}

TEST_F(MediaSurfaceTest, SoundHasNoSurfaceShown)
{
    player.setFileName("/media/song.mp3");
    player.open();
    ASSERT_EQ(surfaces().size(), 1);
    EXPECT_FALSE(surfaces().front()->isVisibleTo(qt(panel)));
}

TEST_F(MediaSurfaceTest, FailedOpenShowsNoSurface)
{
    player.setFileName("/media/clip.avi");
    player.open();
    player.setFileName("/media/notes.txt");
    EXPECT_THROW(player.open(), platform::Error);
    EXPECT_FALSE(player.isOpen());
    // Holds whether the failed open left a hidden surface or none.
    for (QWidget* surface : surfaces())
        EXPECT_FALSE(surface->isVisibleTo(qt(panel)));
}

}  // namespace
