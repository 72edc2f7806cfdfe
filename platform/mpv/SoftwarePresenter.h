#pragma once

#include <cstdint>
#include <memory>
#include <optional>

struct mpv_handle;

namespace platform::mpv {

// Puts an mpv player's pictures on screen without a GPU: on a thread of its own, libmpv's
// software renderer scales and converts each picture, once, straight into an image of the
// window's size, which goes to the X server through shared memory (MIT-SHM) where the server
// offers it and down the socket otherwise. The window is redrawn at once when it is resized
// or uncovered, so a stopped picture follows its window. The player must use vo=libmpv and
// be initialised; the presenter must end before the player does.
class SoftwarePresenter {
public:
    // Raises Error when libmpv has no software renderer.
    explicit SoftwarePresenter(mpv_handle* mpv);
    ~SoftwarePresenter();
    SoftwarePresenter(const SoftwarePresenter&) = delete;
    SoftwarePresenter& operator=(const SoftwarePresenter&) = delete;

    // The native X window to draw into from now on; none: pictures are taken and dropped.
    void show(std::optional<uintptr_t> window);

private:
    class Thread;
    std::unique_ptr<Thread> thread_;
};

}  // namespace platform::mpv
