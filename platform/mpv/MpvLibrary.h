#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

namespace platform::mpv {

// libmpv's functions, loaded when first needed rather than when the program starts: libmpv and
// the two hundred libraries it pulls in take about a tenth of a second to load, which the title
// display should not wait for.
struct MpvLibrary {
    decltype(&mpv_client_api_version) clientApiVersion;
    decltype(&mpv_create) create;
    decltype(&mpv_initialize) initialize;
    decltype(&mpv_terminate_destroy) terminateDestroy;
    decltype(&mpv_set_option_string) setOptionString;
    decltype(&mpv_command) command;
    decltype(&mpv_wait_event) waitEvent;
    decltype(&mpv_get_property) getProperty;
    decltype(&mpv_get_property_string) getPropertyString;
    decltype(&mpv_set_property) setProperty;
    decltype(&mpv_set_property_string) setPropertyString;
    decltype(&mpv_free) free;
    decltype(&mpv_error_string) errorString;
    decltype(&mpv_hook_add) hookAdd;
    decltype(&mpv_hook_continue) hookContinue;
    decltype(&mpv_render_context_create) renderContextCreate;
    decltype(&mpv_render_context_set_update_callback) renderContextSetUpdateCallback;
    decltype(&mpv_render_context_update) renderContextUpdate;
    decltype(&mpv_render_context_render) renderContextRender;
    decltype(&mpv_render_context_report_swap) renderContextReportSwap;
    decltype(&mpv_render_context_free) renderContextFree;
};

// The loaded library; waits for a load in progress (loadInBackground in MpvDevice.h). Raises
// Error when libmpv can't be loaded.
const MpvLibrary& library();

// A new mpv handle, ended with its owner; null when mpv can't make one.
class Handle {
public:
    Handle() : mpv_(library().create()) {}
    ~Handle()
    {
        if (mpv_)
            library().terminateDestroy(mpv_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    mpv_handle* get() const { return mpv_; }

private:
    mpv_handle* mpv_;
};

}  // namespace platform::mpv
