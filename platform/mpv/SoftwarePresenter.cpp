/*
 * Renders a player's pictures with libmpv's software renderer and copies them into an X window
 * over its own xcb connection. SoftwarePresenter forwards to Thread, whose run() sleeps on an
 * eventfd, written by show(), the destructor and libmpv's update callback, and on the X socket.
 * Once awake it takes a window change first, then the queued X events, then libmpv's flags, and
 * calls draw() for a new frame or when redraw_ is set. draw() renders into an Image and put()
 * hands that to the server. The constructor fills the fields before the thread starts, and the
 * destructor joins it before releasing them.
 */
#include "platform/mpv/SoftwarePresenter.h"

#include <mpv/render.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/system/Error.h"
#include "platform/mpv/MpvLibrary.h"

namespace platform::mpv {
namespace {

// xcb allocates replies and errors with malloc, so they go back through free() and not delete.
template <typename Reply>
struct FreeReply {
    void operator()(Reply* reply) const { free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

// How a window's pixels lie in memory, in the names of libmpv's software renderer; null when
// the renderer writes none of them (a display of fewer than 24 bits).
const char* pixelFormatOf(xcb_connection_t* connection, xcb_window_t window, uint8_t depth)
{
    // The setup data belongs to the connection and is not freed here, unlike the attributes reply
    // below.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    bool fourBytes = false;
    // Depth and pixel size differ: a window of depth 24 usually has 32 bits a pixel, the fourth
    // byte unused. The formats below are four bytes wide, so another size is refused.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == depth)
            fourBytes = formats.data->bits_per_pixel == 32;
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!fourBytes || !attributes)
        return nullptr;
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                const xcb_visualtype_t& visual = *visuals.data;
                // Green sits in bits 8 to 15 in both layouts told apart below, so one test here
                // covers them; red and blue then decide.
                if (visual.visual_id != attributes->visual || visual.green_mask != 0xff00)
                    continue;
                // The masks describe the pixel as a number, the renderer's names its bytes in
                // memory. Red 0xff0000 with blue 0xff is 0x00RRGGBB: stored low byte first it
                // reads BB GG RR 00, "bgr0", and high byte first 00 RR GG BB, "0rgb".
                const bool lowByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
                if (visual.red_mask == 0xff0000 && visual.blue_mask == 0xff)
                    return lowByteFirst ? "bgr0" : "0rgb";
                if (visual.red_mask == 0xff && visual.blue_mask == 0xff0000)
                    return lowByteFirst ? "rgb0" : "0bgr";
                return nullptr;
            }
    return nullptr;
}

// The picture in memory that goes to the window: shared with the X server where it can be.
// Rows start 64 bytes apart, as the renderer's fast paths want.
class Image {
public:
    // Tries a shared segment when asked to and falls back to plain memory if any step of that
    // fails; shared() tells which it became. The stride rounds up to 64 bytes: a width of 100
    // needs 400 bytes, (400 + 63) / 64 is 7, and 7 * 64 gives 448.
    Image(xcb_connection_t* connection, bool shared, int width, int height)
        : connection_(connection), width_(width), height_(height),
          stride_((static_cast<size_t>(width) * 4 + 63) / 64 * 64)
    {
        const size_t bytes = stride_ * static_cast<size_t>(height);
        if (shared) {
            const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            // shmat reports failure as -1 and not as null, so a failed shmget is folded into the
            // same value and one test covers both.
            void* memory = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (memory != reinterpret_cast<void*>(-1)) {
                const xcb_shm_seg_t segment = xcb_generate_id(connection);
                // A server on another machine can't attach it: the picture goes down the socket then.
                if (const ReplyPtr<xcb_generic_error_t> error{
                        xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, id, 0))};
                    !error) {
                    segment_ = segment;
                    pixels_ = static_cast<uint8_t*>(memory);
                } else {
                    shmdt(memory);
                }
            }
            // Marked for removal now, the segment goes when the last of the two detaches.
            if (id >= 0)
                shmctl(id, IPC_RMID, nullptr);
        }
        if (!pixels_) {
            // aligned_alloc wants a size that is a multiple of the alignment; bytes is one because
            // the stride is.
            pixels_ = static_cast<uint8_t*>(std::aligned_alloc(64, bytes));
            if (!pixels_)
                throw std::bad_alloc();
        }
    }
    ~Image()
    {
        // segment_ tells how pixels_ was obtained and so how it must be released. The connection
        // has to be still open here when the image is shared.
        if (segment_) {
            xcb_shm_detach(connection_, segment_);
            xcb_flush(connection_);
            shmdt(pixels_);
        } else {
            std::free(pixels_);
        }
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    bool shared() const { return segment_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    size_t stride() const { return stride_; }
    uint8_t* pixels() const { return pixels_; }

    // Sends the picture to window; a shared one tells its completion with an event.
    void put(xcb_window_t window, xcb_gcontext_t context, uint8_t depth)
    {
        // The server is told the row length in pixels, padding included: a stride of 448 bytes is
        // 112 pixels for a picture 100 wide. The shared request then names 100 as the part to
        // show; the socket request sends all 112, and the last 12 fall past the right edge of a
        // window as wide as the picture.
        const auto fullWidth = static_cast<uint16_t>(stride_ / 4);
        if (segment_) {
            xcb_shm_put_image(connection_, window, context, fullWidth, static_cast<uint16_t>(height_), 0, 0,
                              static_cast<uint16_t>(width_), static_cast<uint16_t>(height_), 0, 0, depth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 1, segment_, 0);
        } else {
            // As many rows at a time as one request holds.
            const size_t requestBytes = static_cast<size_t>(xcb_get_maximum_request_length(connection_)) * 4;
            const int rowsPerRequest = std::max(1, static_cast<int>((requestBytes - 64) / stride_));
            for (int top = 0; top < height_; top += rowsPerRequest) {
                const int rows = std::min(rowsPerRequest, height_ - top);
                xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, context, fullWidth,
                              static_cast<uint16_t>(rows), 0, static_cast<int16_t>(top), 0, depth,
                              static_cast<uint32_t>(stride_ * rows), pixels_ + stride_ * top);
            }
        }
        // xcb only queues requests; without the flush the picture could sit in its buffer while
        // the thread sleeps.
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_;
    int width_;
    int height_;
    size_t stride_;
    uint8_t* pixels_ = nullptr;
    // 0 means the pixels are plain memory of this process.
    xcb_shm_seg_t segment_ = 0;
};

}  // namespace

// Everything here but show() and the update callback runs on the presenter's own thread,
// which calls no libmpv function but the render API's, as that API asks.
class SoftwarePresenter::Thread {
public:
    // Ends by starting the thread, so what comes before needs no lock. Throws when the eventfd or
    // the render context can't be had, and closes the eventfd itself then, since the destructor
    // does not run for an object whose constructor threw.
    explicit Thread(mpv_handle* mpv) : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        const MpvLibrary& mpvLibrary = library();
        char api[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (wake_ < 0 || mpvLibrary.renderContextCreate(&context_, mpv, parameters) < 0) {
            if (wake_ >= 0)
                close(wake_);
            throw Error("mpv のソフトウェア描画を使えません");
        }
        connection_ = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even on failure, and that too must be disconnected. With
        // connection_ null the thread still runs: useWindow() takes no window, and draw() drops
        // the pictures so that playback goes on.
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        } else {
            const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
            if (shm && shm->present) {
                const ReplyPtr<xcb_shm_query_version_reply_t> version(
                    xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr));
                sharedMemory_ = version != nullptr;
                // The server hands out an extension's event numbers at run time, so the completion
                // event's number is counted from first_event.
                shmCompletion_ = static_cast<uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
            }
        }
        // A call that comes before the thread runs is not lost: the eventfd keeps its count until
        // it is read.
        mpvLibrary.renderContextSetUpdateCallback(context_, &Thread::updated, this);
        thread_ = std::thread([this] { run(); });
    }

    // The order matters. The thread is joined before anything it uses goes; the callback is
    // removed before the eventfd it writes to is closed; and the image goes before the connection,
    // which its destructor still uses.
    ~Thread()
    {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        signal();
        thread_.join();
        const MpvLibrary& mpvLibrary = library();
        mpvLibrary.renderContextSetUpdateCallback(context_, nullptr, nullptr);
        mpvLibrary.renderContextFree(context_);
        image_.reset();
        if (connection_) {
            if (gc_)
                xcb_free_gc(connection_, gc_);
            xcb_disconnect(connection_);
        }
        close(wake_);
    }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Callable from another thread: it only leaves the request for run() and wakes it. When called
    // twice before the thread looks, the last window wins.
    void show(std::optional<uintptr_t> window)
    {
        {
            const std::lock_guard lock(mutex_);
            wanted_ = window ? std::optional<xcb_window_t>(static_cast<xcb_window_t>(*window)) : std::nullopt;
            windowChanged_ = true;
        }
        signal();
    }

private:
    // libmpv calls this from threads of its own and allows no call back into mpv from it, so it
    // only wakes the loop.
    static void updated(void* self) { static_cast<Thread*>(self)->signal(); }

    // The writes add up in the eventfd's counter, so several signals before the next read make one
    // wake.
    void signal()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    }

    void run()
    {
        const MpvLibrary& mpvLibrary = library();
        for (;;) {
            // The outer optional says whether show() was called since the last round, the inner
            // one whether it named a window.
            std::optional<std::optional<xcb_window_t>> change;
            {
                const std::lock_guard lock(mutex_);
                if (quit_)
                    break;
                if (windowChanged_)
                    change = wanted_;
                windowChanged_ = false;
            }
            if (change)
                useWindow(*change);
            // Emptied before sleeping, because xcb may already have read events into its own queue
            // while it waited for a reply, and poll() sees only the socket.
            if (connection_)
                while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                    handle(*event);
                    free(event);
                }
            // Asked after the events, so that a new frame and a resize that came together cost one
            // drawing.
            const uint64_t flags = mpvLibrary.renderContextUpdate(context_);
            if ((flags & MPV_RENDER_UPDATE_FRAME) || redraw_) {
                // Cleared before draw(), which may handle events while it waits for the server; a
                // redraw they ask for then survives to the next round.
                redraw_ = false;
                draw();
                continue;  // what came meanwhile is looked at before sleeping
            }
            // A connection the server has closed is not waited on: it would wake the thread for ever.
            const bool connected = connection_ && !xcb_connection_has_error(connection_);
            // poll() skips an entry whose descriptor is -1, so without a connection only the
            // eventfd wakes the thread.
            pollfd waits[] = {{wake_, POLLIN, 0}, {connected ? xcb_get_file_descriptor(connection_) : -1, POLLIN, 0}};
            poll(waits, 2, -1);
            uint64_t count = 0;
            // Resets the counter to zero. The eventfd is non-blocking, so this returns at once
            // when the X socket was what woke the thread. The state is looked at after the read,
            // so a later signal wakes the loop again.
            [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
        }
        useWindow(std::nullopt);
    }

    void useWindow(std::optional<xcb_window_t> window)
    {
        if (!connection_ || window == window_)
            return;
        // Stops the old window's events, which would otherwise be taken for the new one's: the
        // map, unmap and expose cases in handle() don't compare windows.
        if (window_) {
            const uint32_t none = 0;
            xcb_change_window_attributes(connection_, *window_, XCB_CW_EVENT_MASK, &none);
        }
        window_.reset();
        format_ = nullptr;
        if (window) {
            // Resizes, unmapping and mapping, and uncovering, from now on.
            const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
            // Selected before the size is asked for: a resize in between is then either in the
            // reply or comes as an event.
            xcb_change_window_attributes(connection_, *window, XCB_CW_EVENT_MASK, &events);
            const ReplyPtr<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, *window), nullptr));
            const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, *window), nullptr));
            // A window that is already gone gives no replies; window_ stays empty and pictures are
            // dropped.
            if (geometry && attributes) {
                window_ = window;
                depth_ = geometry->depth;
                width_ = geometry->width;
                height_ = geometry->height;
                // A window mapped inside an unmapped parent counts as mapped too.
                mapped_ = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
                format_ = pixelFormatOf(connection_, *window, depth_);
                // A graphics context fits only drawables of the depth it was made for, so each new
                // window gets a fresh one under the same id.
                if (!gc_)
                    gc_ = xcb_generate_id(connection_);
                else
                    xcb_free_gc(connection_, gc_);
                xcb_create_gc(connection_, gc_, *window, 0, nullptr);
            }
        }
        redraw_ = true;
    }

    void handle(const xcb_generic_event_t& event)
    {
        // The top bit only marks events sent by another client; without it the type compares
        // equal.
        const uint8_t type = event.response_type & 0x7f;
        // A picture put to a window that has just gone ends in an error instead.
        if (type == 0 || (type == shmCompletion_ && shmCompletion_ != 0)) {
            putPending_ = false;
            return;
        }
        switch (type) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            // A configure event also comes for a mere move, which needs no new picture.
            if (window_ && configure.window == *window_ &&
                (configure.width != width_ || configure.height != height_)) {
                width_ = configure.width;
                height_ = configure.height;
                redraw_ = true;
            }
            break;
        }
        case XCB_EXPOSE:
            // Also when the window's parent has just been shown: the window is seen now.
            mapped_ = true;
            // count is how many expose events still follow: of three with counts 2, 1 and 0, the
            // last alone asks for a redraw.
            redraw_ = redraw_ || reinterpret_cast<const xcb_expose_event_t&>(event).count == 0;
            break;
        case XCB_MAP_NOTIFY:
            mapped_ = true;
            redraw_ = true;
            break;
        case XCB_UNMAP_NOTIFY:
            mapped_ = false;
            break;
        case XCB_DESTROY_NOTIFY:
            if (window_ && reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == *window_)
                window_.reset();
            break;
        default:
            break;
        }
    }

    // The picture of the moment into the window; or, with no window to show it in, taken and
    // dropped, so that playback does not wait for it.
    void draw()
    {
        const MpvLibrary& mpvLibrary = library();
        if (!window_ || !format_ || !mapped_ || width_ == 0 || height_ == 0) {
            int skip = 1;
            mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                             {MPV_RENDER_PARAM_INVALID, nullptr}};
            mpvLibrary.renderContextRender(context_, parameters);
            // Told after every picture, or mpv waits a fifth of a second for the news.
            mpvLibrary.renderContextReportSwap(context_);
            return;
        }
        // Comes before the size check for two reasons: the server may still be reading the image
        // that would be replaced, and the events handled while waiting may change width_ and
        // height_.
        awaitPut();
        if (!image_ || image_->width() != width_ || image_->height() != height_) {
            image_.reset();
            image_ = std::make_unique<Image>(connection_, sharedMemory_, width_, height_);
            sharedMemory_ = image_->shared();  // a server that can't attach one won't attach the next
        }
        int size[] = {width_, height_};
        size_t stride = image_->stride();
        mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                         {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>(format_)},
                                         {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                         {MPV_RENDER_PARAM_SW_POINTER, image_->pixels()},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpvLibrary.renderContextRender(context_, parameters) >= 0) {
            image_->put(*window_, gc_, depth_);
            // A picture sent down the socket was copied into the requests, so there is nothing to
            // wait for.
            putPending_ = image_->shared();
        }
        mpvLibrary.renderContextReportSwap(context_);
    }

    // The server reads a shared picture after the request: it is not written again before.
    void awaitPut()
    {
        while (putPending_) {
            xcb_generic_event_t* event = xcb_wait_for_event(connection_);
            if (!event) {
                putPending_ = false;  // the connection is gone
                break;
            }
            // Other events that arrive meanwhile are handled here and not dropped, or a resize
            // would be lost.
            handle(*event);
            free(event);
        }
    }

    mpv_render_context* context_ = nullptr;
    int wake_;
    xcb_connection_t* connection_ = nullptr;
    bool sharedMemory_ = false;
    uint8_t shmCompletion_ = 0;

    // Guards the three fields below, which show() and the destructor write and run() reads.
    std::mutex mutex_;
    std::optional<xcb_window_t> wanted_;
    bool windowChanged_ = false;
    bool quit_ = false;

    // From here to image_ the state is the thread's own while it runs, and needs no lock. An empty
    // window_ means pictures are dropped.
    std::optional<xcb_window_t> window_;
    // One of pixelFormatOf()'s string literals, so nothing to free; null drops the pictures like a
    // missing window.
    const char* format_ = nullptr;
    uint8_t depth_ = 0;
    uint16_t width_ = 0;
    uint16_t height_ = 0;
    bool mapped_ = false;
    bool redraw_ = false;
    bool putPending_ = false;
    xcb_gcontext_t gc_ = 0;
    std::unique_ptr<Image> image_;
    std::thread thread_;
};

SoftwarePresenter::SoftwarePresenter(mpv_handle* mpv) : thread_(std::make_unique<Thread>(mpv)) {}

// Defined here, where Thread is a complete type, as unique_ptr needs to delete it.
SoftwarePresenter::~SoftwarePresenter() = default;

void SoftwarePresenter::show(std::optional<uintptr_t> window)
{
    thread_->show(window);
}

}  // namespace platform::mpv
