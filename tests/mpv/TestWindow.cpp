/*
 * Gives the device tests an X11 window to hand to a player, and reads back over the same xcb
 * connection what appears in it. Changes to the window end with a round trip to the server, so
 * another client sees them once the call returns. Sampling relies on the size recorded by the
 * constructor and by resize, and each call fetches a fresh row of pixels, so callers can poll it
 * until a picture arrives.
 */
#include "TestWindow.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// The server handles a connection's requests in order, so once this reply arrives the earlier ones
// have been carried out. The focus itself is of no interest; the reply is heap memory the caller
// must free.
void sync(xcb_connection_t* connection)
{
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace

TestWindow::TestWindow(int width, int height)
    : connection_(xcb_connect(nullptr, nullptr)), width_(width), height_(height)
{
    // xcb_connect returns an object even on failure, and that too must be disconnected. It is done
    // here because the destructor doesn't run when a constructor throws.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("no display");
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    // Values must follow the order of the mask bits: background pixel, then override-redirect. The
    // latter keeps a window manager from placing or resizing the window.
    const uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection_, window_);
    sync(connection_);
}

TestWindow::~TestWindow()
{
    xcb_destroy_window(connection_, window_);
    sync(connection_);
    xcb_disconnect(connection_);
}

void TestWindow::resize(int width, int height)
{
    const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    sync(connection_);
    width_ = width;
    height_ = height;
}

double TestWindow::colouredShare(double y, double left, double right)
{
    // A fraction of the current height: 0.55 of 480 is row 264, which lies outside a window still
    // 240 high.
    const auto row = static_cast<int16_t>(y * height_);
    auto* image = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, row,
                      static_cast<uint16_t>(width_), 1, ~0u),
        nullptr);
    if (!image)
        return 0;
    const uint8_t* pixels = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    int samples = 0;
    int coloured = 0;
    // Looks at every fourth pixel, at four bytes per pixel. For a width of 320 and fractions 0.15
    // to 0.85, x runs from 48 to 268, giving 56 samples. The length check keeps the reads inside
    // the reply.
    for (int x = static_cast<int>(left * width_); x < static_cast<int>(right * width_) && x * 4 + 2 < length;
         x += 4, ++samples) {
        const uint8_t* p = pixels + x * 4;
        // The spread between channels tells colour from grey whatever the channel order: 255, 255,
        // 0 gives 255 and counts, 128, 128, 128 gives 0 and doesn't.
        coloured += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 100;
    }
    free(image);
    return samples ? static_cast<double>(coloured) / samples : 0;
}

bool TestWindow::usedByOthers()
{
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window_), nullptr), &free);
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr),
        &free);
    if (!tree || !attributes)
        throw std::runtime_error("the test window has gone");
    // all_event_masks covers every client, so this connection's own selection is removed before
    // testing for others.
    return tree->children_len > 0 || (attributes->all_event_masks & ~attributes->your_event_mask) != 0;
}

std::optional<uintptr_t> testWindowIfOnDisplay()
{
    if (!std::getenv("KINEMO_DEVICE_VO"))
        return std::nullopt;
    // Created on the first call that gets here and shared by later ones, so the id stays valid
    // until the process exits.
    static const auto window = std::make_unique<TestWindow>(320, 240);
    return window->id();
}
