/*
 * Decides which video output a machine gets and which mpv settings go with it.
 * machineVideoOutput() takes the environment's choice first and otherwise asks machineRenderer(),
 * which looks for a render node, has eglRenderer() ask the driver its name and lets
 * rendererNamed() judge that name. The answer is kept for the rest of the run. The other functions
 * only map an output's name to what mpv is given for it.
 */
#include "platform/mpv/VideoOutput.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace platform::mpv {
namespace {

constexpr const char* kGpuOutput = "gpu";
constexpr const char* kX11Output = "x11";

// With no /dev/dri, or one that can't be opened, the error code keeps the iterator from throwing
// and leaves it at its end, so the answer is false.
bool hasRenderNode()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD"))
            return true;
    return false;
}

// libEGL is loaded only here, so a machine without a render node never pays for it.
class EglLibrary {
public:
    EglLibrary() : library_(dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL)) {}
    ~EglLibrary()
    {
        if (library_)
            dlclose(library_);
    }
    EglLibrary(const EglLibrary&) = delete;
    EglLibrary& operator=(const EglLibrary&) = delete;

    // Null when the library or the symbol is missing, so the caller tests the functions alone.
    // What it returns is valid only while this object lives.
    template <typename Function>
    Function get(const char* name) const
    {
        return library_ ? reinterpret_cast<Function>(dlsym(library_, name)) : nullptr;
    }

private:
    void* library_;
};

}  // namespace

// Looks for the names anywhere in the string, case included: "llvmpipe (LLVM 15.0.6, 256 bits)"
// matches the first. An empty string, eglRenderer()'s answer to any failure, counts as software
// too.
Renderer rendererNamed(std::string_view glRenderer)
{
    for (const std::string_view software :
         {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast", "Basic Render Driver"})
        if (glRenderer.find(software) != std::string_view::npos)
            return Renderer::Software;
    return glRenderer.empty() ? Renderer::Software : Renderer::Hardware;
}

std::string eglRenderer()
{
    const EglLibrary egl;
    const auto getDisplay = egl.get<PFNEGLGETDISPLAYPROC>("eglGetDisplay");
    const auto initialize = egl.get<PFNEGLINITIALIZEPROC>("eglInitialize");
    const auto bindApi = egl.get<PFNEGLBINDAPIPROC>("eglBindAPI");
    const auto createContext = egl.get<PFNEGLCREATECONTEXTPROC>("eglCreateContext");
    const auto makeCurrent = egl.get<PFNEGLMAKECURRENTPROC>("eglMakeCurrent");
    const auto destroyContext = egl.get<PFNEGLDESTROYCONTEXTPROC>("eglDestroyContext");
    const auto terminate = egl.get<PFNEGLTERMINATEPROC>("eglTerminate");
    const auto procAddress = egl.get<PFNEGLGETPROCADDRESSPROC>("eglGetProcAddress");
    if (!getDisplay || !initialize || !bindApi || !createContext || !makeCurrent ||
        !destroyContext || !terminate || !procAddress)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    // Asked through EGL, so no OpenGL library has to be linked or opened by name.
    const auto getString = reinterpret_cast<GetString>(procAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;

    EGLDisplay display = getDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !initialize(display, nullptr, nullptr))
        return {};
    std::string renderer;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // A context without a surface or a configuration: enough to ask who renders.
    if (getString && bindApi(EGL_OPENGL_ES_API)) {
        EGLContext context = createContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context != EGL_NO_CONTEXT) {
            if (makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
                // Copied into the string at once, since the name belongs to the driver and the
                // context is about to go.
                if (const unsigned char* name = getString(kGlRenderer))
                    renderer = reinterpret_cast<const char*>(name);
                // Released first, because EGL puts off destroying a context that is still current.
                makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            }
            destroyContext(display, context);
        }
    }
    // Reached also when no context could be made; renderer is then still empty.
    terminate(display);
    return renderer;
}

Renderer machineRenderer()
{
    // A local static is initialised once, even when several threads ask together; the others wait
    // for the result.
    static const Renderer renderer =
        hasRenderNode() ? rendererNamed(eglRenderer()) : Renderer::Software;
    return renderer;
}

std::string machineVideoOutput()
{
    // A variable that is set but empty counts as not set. Any other value is passed on unchecked.
    if (const char* chosen = std::getenv("KINEMO_VO"); chosen && *chosen)
        return chosen;
    return machineRenderer() == Renderer::Hardware ? kGpuOutput : kSoftwareOutput;
}

bool drawnBySoftwarePresenter(const std::string& output)
{
    return output == kSoftwareOutput;
}

std::string engineVideoOutput(const std::string& output)
{
    // "software" is a name of this program's own, so mpv is given "libmpv", the output that feeds
    // the render API.
    return drawnBySoftwarePresenter(output) ? "libmpv" : output;
}

std::vector<std::pair<std::string, std::string>> videoOutputSettings(const std::string& output)
{
    if (output == kGpuOutput)
        return {{"gpu-context", "x11egl"}, {"hwdec", "auto-safe"}};
    if (output == kSoftwareOutput)
        // One pass of swscale scales and converts each picture into the window's image; its
        // fast paths (sws-fast) cost a fifth less than the exact ones, zimg a third more.
        return {{"sws-scaler", "fast-bilinear"}, {"sws-allow-zimg", "no"}, {"sws-fast", "yes"}};
    if (output == kX11Output)
        // One thread of bilinear zimg costs a third of mpv's default and starts 15 ms sooner;
        // swscale's fast bilinear takes the formats zimg does not.
        return {{"zimg-scaler", "bilinear"}, {"zimg-threads", "1"}, {"sws-scaler", "fast-bilinear"}};
    return {};
}

// Goes with playingSettings(): what is turned off here is turned on again there, so an output
// added to one needs its counterpart in the other.
std::vector<std::pair<std::string, std::string>> openingSettings(const std::string& output)
{
    if (output == kX11Output)
        return {{"sws-allow-zimg", "no"}};
    return {};
}

std::vector<std::pair<std::string, std::string>> playingSettings(const std::string& output)
{
    if (output == kX11Output)
        return {{"sws-allow-zimg", "yes"}};
    return {};
}

}  // namespace platform::mpv
