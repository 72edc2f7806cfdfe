#include "platform/mpv/MpvLibrary.h"

#include <dlfcn.h>

#include <future>
#include <mutex>
#include <string>

#include "platform/system/Error.h"

namespace platform::mpv {
namespace {

MpvLibrary load()
{
    // Most of the load is the dynamic linker looking up the symbols of libmpv's two hundred
    // libraries; bound lazily, the calls a player never makes are never looked up (those
    // libraries that ask to be bound at once still are).
    void* handle = dlopen(KINEMO_LIBMPV, RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        throw Error(std::string("libmpv を読み込めません: ") + dlerror());
    const auto get = [handle](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function)
            throw Error(std::string("libmpv に ") + name + " がありません");
    };
    MpvLibrary mpv{};
    get(mpv.clientApiVersion, "mpv_client_api_version");
    get(mpv.create, "mpv_create");
    get(mpv.initialize, "mpv_initialize");
    get(mpv.terminateDestroy, "mpv_terminate_destroy");
    get(mpv.setOptionString, "mpv_set_option_string");
    get(mpv.command, "mpv_command");
    get(mpv.waitEvent, "mpv_wait_event");
    get(mpv.getProperty, "mpv_get_property");
    get(mpv.getPropertyString, "mpv_get_property_string");
    get(mpv.setProperty, "mpv_set_property");
    get(mpv.setPropertyString, "mpv_set_property_string");
    get(mpv.free, "mpv_free");
    get(mpv.errorString, "mpv_error_string");
    get(mpv.hookAdd, "mpv_hook_add");
    get(mpv.hookContinue, "mpv_hook_continue");
    get(mpv.renderContextCreate, "mpv_render_context_create");
    get(mpv.renderContextSetUpdateCallback, "mpv_render_context_set_update_callback");
    get(mpv.renderContextUpdate, "mpv_render_context_update");
    get(mpv.renderContextRender, "mpv_render_context_render");
    get(mpv.renderContextReportSwap, "mpv_render_context_report_swap");
    get(mpv.renderContextFree, "mpv_render_context_free");
    // The library stays loaded for the rest of the run.
    return mpv;
}

std::shared_future<MpvLibrary> loading()
{
    static std::mutex mutex;
    static std::shared_future<MpvLibrary> started;
    const std::lock_guard lock(mutex);
    if (!started.valid())
        started = std::async(std::launch::async, load).share();
    return started;
}

}  // namespace

const MpvLibrary& library()
{
    // A copy: the player kept between files ends at exit, after the load's own state.
    static const MpvLibrary loaded = loading().get();
    return loaded;
}

}  // namespace platform::mpv
