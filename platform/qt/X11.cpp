/*
 * Talks to the X server and its window manager over Qt's own xcb connection: it reads and sets
 * window properties, sends requests to the window manager and sorts raw events. The functions that
 * need the connection fetch it on each call, and without one they do nothing or give a neutral
 * answer. Reads are round trips that block until the server replies, while writes are only queued,
 * so the public functions that write flush before they return. What is asked of the window manager
 * by message is a request: its effect shows later, in properties or events.
 */
#include "platform/qt/X11.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::qt::x11 {

namespace {

// Null when Qt runs on another platform than xcb, such as wayland. The connection is Qt's, so it
// must not be closed here.
xcb_connection_t* connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The root of the first screen in the server's setup data; c must not be null.
xcb_window_t root(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The 0 for only_if_exists makes the server create a name it does not know yet, so XCB_ATOM_NONE
// comes back only when the request fails. Each call is a round trip, which is why the event tests
// below keep their atoms in statics.
xcb_atom_t atom(xcb_connection_t* c, const std::string& name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.c_str()), nullptr), &free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit items of a window's property, empty when it is not set.
std::vector<uint32_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // The length counts 32-bit units, so at most 1024 items are read. A property of another type
    // than asked for comes back without its value and so gives an empty result too.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr), &free);
    if (!reply || reply->format != 32)
        return {};
    const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: three windows give 12, and 12 / 4 is 3 items. The items are copied
    // because the reply is freed on return.
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

// Reads the list from the root window each time, three round trips in all, so the answer follows a
// change of window manager.
bool supported(xcb_connection_t* c, const char* name)
{
    const xcb_atom_t wanted = atom(c, name);
    for (uint32_t a : property(c, root(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM))
        if (a == wanted)
            return true;
    return false;
}

void replace(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
             const std::vector<uint32_t>& items)
{
    // In format 32 the count is of items, not of bytes.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, type, 32, items.size(), items.data());
    xcb_flush(c);
}

// A ConfigureNotify that reports the window at x, y with its present size, addressed to its parent.
std::optional<xcb_configure_notify_event_t> positionReport(xcb_connection_t* c, xcb_window_t window, int x, int y)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &free);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> now(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &free);
    // Either reply is missing when the window is already gone; there is nothing to report then.
    if (!tree || !now)
        return std::nullopt;
    xcb_configure_notify_event_t said{};
    said.response_type = XCB_CONFIGURE_NOTIFY;
    said.event = tree->parent;
    said.window = window;
    said.x = static_cast<int16_t>(x);
    said.y = static_cast<int16_t>(y);
    said.width = now->width;
    said.height = now->height;
    return said;
}

// Only the window manager, which manages the window's parent (its frame, or the root window),
// hears of the children's changes there.
void sendToParent(xcb_connection_t* c, const xcb_configure_notify_event_t& said)
{
    // The event goes to those clients that listen for substructure changes on the parent. It is
    // only queued: the caller flushes, so that it can leave together with the requests around it.
    xcb_send_event(c, 0, said.event, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, reinterpret_cast<const char*>(&said));
}

}  // namespace

bool available()
{
    return connection() != nullptr;
}

bool windowManagerRunning()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    // A window manager that follows the EWMH standard names a window of its own here; an unset
    // property or a null window means that none is running.
    const auto check = property(c, root(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    return !check.empty() && check.front() != XCB_WINDOW_NONE;
}

std::string windowManagerName()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const auto check = property(c, root(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.empty())
        return {};
    // The 256 again counts 32-bit units, which allows 1024 bytes of name.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, check.front(), atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 0, 256),
            nullptr),
        &free);
    if (!reply || reply->format != 8)
        return {};
    // The value has no terminating zero, so the string is built with its length.
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<size_t>(xcb_get_property_value_length(reply.get()))};
}

void setWindowTypes(uintptr_t window, std::initializer_list<const char*> names)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    std::vector<uint32_t> types;
    // The names are the endings only: "DIALOG" becomes _NET_WM_WINDOW_TYPE_DIALOG. Their order is
    // kept, since a window manager takes the first type it knows.
    for (const char* name : names)
        types.push_back(atom(c, std::string("_NET_WM_WINDOW_TYPE_") + name));
    replace(c, window, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, types);
}

void setMotifTitleOnly(uintptr_t window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    enum : uint32_t { kFunctions = 1, kDecorations = 2 };
    enum : uint32_t { kMove = 4 };
    enum : uint32_t { kBorder = 2, kTitle = 8 };
    const xcb_atom_t hints = atom(c, "_MOTIF_WM_HINTS");
    // Five fields: which of the others count (1 | 2 = 3), the functions (4, move only), the
    // decorations (2 | 8 = 10, border and title), then input mode and status, unused here. The
    // property's type is the same atom as its name.
    replace(c, window, hints, hints, {kFunctions | kDecorations, kMove, kBorder | kTitle, 0, 0});
}

void setOwnFrameOfNone(uintptr_t window)
{
    // Four zero widths, one for each side: the window draws no frame or shadow of its own that the
    // window manager would have to leave out of its bounds.
    if (xcb_connection_t* c = connection())
        replace(c, window, atom(c, "_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, {0, 0, 0, 0});
}

void setTransientFor(uintptr_t window, uintptr_t owner)
{
    if (xcb_connection_t* c = connection())
        replace(c, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, {static_cast<uint32_t>(owner)});
}

bool windowManagerSupports(const char* name)
{
    xcb_connection_t* c = connection();
    return c && supported(c, name);
}

// Bottom window first, the order in which the restacking compares ranks.
std::vector<uintptr_t> clientStacking()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const auto ids = property(c, root(c), atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    return {ids.begin(), ids.end()};
}

// 0 stands for no connection and for an unset property as well as for no active window.
uintptr_t activeWindow()
{
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    const auto ids = property(c, root(c), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return ids.empty() ? 0 : ids.front();
}

bool changesStackingOrFocus(const void* event)
{
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    // The top bit marks an event that a client sent; masking it off lets those count like the
    // server's own.
    if ((generic->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    xcb_connection_t* c = connection();
    const auto* change = static_cast<const xcb_property_notify_event_t*>(event);
    if (!c || change->window != root(c))
        return false;
    // Asked of the server once, as this runs for each event that passes the tests above. The check
    // for a connection has to come first, because the statics are filled through it.
    static const xcb_atom_t stacking = atom(c, "_NET_CLIENT_LIST_STACKING");
    static const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    return change->atom == stacking || change->atom == active;
}

// 0 for every event that is not a MapNotify.
uintptr_t mappedWindow(const void* event)
{
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    if ((generic->response_type & 0x7f) != XCB_MAP_NOTIFY)
        return 0;
    return static_cast<const xcb_map_notify_event_t*>(event)->window;
}

uintptr_t placedWindow(const void* event)
{
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    constexpr uint8_t kSent = 0x80;
    // The whole byte is compared, without the mask used elsewhere: only a ConfigureNotify sent by
    // a client, as window managers do to tell a window its place, counts. The server's own, with
    // the top bit clear, gives 0.
    if (generic->response_type != (XCB_CONFIGURE_NOTIFY | kSent))
        return 0;
    return static_cast<const xcb_configure_notify_event_t*>(event)->window;
}

// The window whose _NET_WM_STATE changed, or 0. It does not tell which state was added or removed.
uintptr_t stateChangedOn(const void* event)
{
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    xcb_connection_t* c = connection();
    if (!c || (generic->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return 0;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(event);
    static const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    return change->atom == state ? change->window : 0;
}

// True means that a removal was asked for, not that it has happened; the window manager changes
// the property itself later.
bool undoShadeAndMaximise(uintptr_t window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t unwanted[] = {atom(c, "_NET_WM_STATE_SHADED"), atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                   atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ")};
    bool asked = false;
    // One message for each unwanted state found: a window maximised both ways gets two, a plain
    // one none.
    for (uint32_t now : property(c, window, state, XCB_ATOM_ATOM)) {
        if (std::find(std::begin(unwanted), std::end(unwanted), now) == std::end(unwanted))
            continue;
        enum : uint32_t { kRemove = 0, kFromApplication = 1 };
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window;
        request.type = state;
        // Action, first state, second state, source: the second state, data32[2], stays 0 because
        // each message names one.
        request.data.data32[0] = kRemove;
        request.data.data32[1] = now;
        request.data.data32[3] = kFromApplication;
        // Sent to the root with both masks, the way EWMH asks for, so that the window manager
        // receives it although the window is not its own.
        xcb_send_event(c, 0, root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&request));
        asked = true;
    }
    if (asked)
        xcb_flush(c);
    return asked;
}

void clearTransientFor(uintptr_t window)
{
    if (xcb_connection_t* c = connection()) {
        xcb_delete_property(c, window, XCB_ATOM_WM_TRANSIENT_FOR);
        xcb_flush(c);
    }
}

void requestActivation(uintptr_t window)
{
    xcb_connection_t* c = connection();
    // Where the window manager does not list the message, nothing is sent.
    if (!c || !supported(c, "_NET_ACTIVE_WINDOW"))
        return;
    enum : uint32_t { kFromApplication = 1 };
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atom(c, "_NET_ACTIVE_WINDOW");
    // The timestamp and the requester's own active window, the next two items, stay 0.
    request.data.data32[0] = kFromApplication;
    xcb_send_event(c, 0, root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
}

bool pointerButtonDown()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&free)> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, root(c)), nullptr), &free);
    // Buttons 4 and 5 are left out: X reports wheel steps as those, and scrolling is not a press.
    constexpr uint16_t anyButton = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    return pointer && (pointer->mask & anyButton) != 0;
}

void mapUnfocused(uintptr_t window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // A user time of 0 asks the window manager not to focus the window when it appears. It is read
    // at the map, so it must be set before.
    replace(c, window, atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, {0});
    xcb_map_window(c, window);
    xcb_flush(c);
}

bool placesOnlyAtMap()
{
    // Asked on every move the window manager reports, so asked of the server only until a window
    // manager answers: weston's is there from its X server's start, and none other becomes it.
    static std::optional<bool> known;
    if (known)
        return *known;
    const std::string name = windowManagerName();
    // An empty name settles nothing: the answer is false for now and the next call asks again.
    // Once a name is there, the result holds until the program ends.
    if (!name.empty())
        known = name == "Weston WM";
    return name == "Weston WM";
}

void mapAgainAt(uintptr_t window, int x, int y)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // weston takes 0,0 for no position at all and places such a window itself, anywhere: the
    // window is told one row lower, which weston's own panel covers anyway. Asked before the
    // unmap: a round trip in between would let the window manager's answers to earlier requests
    // come between the report and the map.
    if (x == 0 && y == 0)
        y = 1;
    // Nothing when the window is gone; the window is then still unmapped and mapped, without a
    // report.
    const auto said = positionReport(c, window, x, y);
    // The size hints say the same place: weston takes a borderless window that they put at the
    // screen's origin with the screen's size for a full-screen one, above every other window.
    const xcb_atom_t sizeHints = XCB_ATOM_WM_NORMAL_HINTS;
    auto hints = property(c, window, sizeHints, XCB_ATOM_WM_SIZE_HINTS);
    // Items 1 and 2 are x and y, after the flags in item 0, which stay as they are. Without hints
    // there is nothing to correct, and none are made up.
    if (hints.size() >= 3) {
        hints[1] = static_cast<uint32_t>(x);
        hints[2] = static_cast<uint32_t>(y);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, sizeHints, XCB_ATOM_WM_SIZE_HINTS, 32, hints.size(),
                            hints.data());
    }
    // From here on requests are only queued, so unmap, report and map leave in one run. The report
    // has to come before the map, as the window manager chooses the place when the window is
    // mapped.
    xcb_unmap_window(c, window);
    if (said)
        sendToParent(c, *said);
    xcb_map_window(c, window);
    xcb_flush(c);
}

// True when there is nothing more to ask: the size fits, or it cannot be asked or read. False when
// a resize has just been requested, so a caller can look again later.
bool insistOnSize(uintptr_t window, int width, int height)
{
    xcb_connection_t* c = connection();
    if (!c || width <= 0 || height <= 0)
        return true;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> now(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &free);
    if (!now || (now->width == width && now->height == height))
        return true;
    const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(c);
    return false;
}

std::optional<Margins> frameExtents(uintptr_t window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const auto e = property(c, window, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (e.size() != 4)
        return std::nullopt;
    // The property's order is left, right, top, bottom, and the values are handed on as left, top,
    // right, bottom: 4, 5, 24, 6 becomes 4, 24, 5, 6.
    return Margins{static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]), static_cast<int>(e[3])};
}

// True only says that the request went out. The window manager answers by setting
// _NET_FRAME_EXTENTS on the window, which frameExtents() reads; this works before the window is
// mapped.
bool requestFrameExtents(uintptr_t window)
{
    xcb_connection_t* c = connection();
    if (!c || !supported(c, "_NET_REQUEST_FRAME_EXTENTS"))
        return false;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    return true;
}

}  // namespace platform::qt::x11
