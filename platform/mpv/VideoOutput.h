#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::mpv {

enum class Renderer { Software, Hardware };

// Which renders OpenGL on this machine: a render node whose driver is no software rasterizer.
// Asked once per run; without a render node no OpenGL library is loaded.
Renderer machineRenderer();

// What an OpenGL renderer string names, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)" is software.
Renderer rendererNamed(std::string_view glRenderer);

// The renderer string of this machine's default EGL display; empty when there is none.
std::string eglRenderer();

// Our own output for machines without a GPU: libmpv's software renderer drawing into the
// window (SoftwarePresenter), cheaper there than any of mpv's outputs.
inline constexpr const char* kSoftwareOutput = "software";

// The video output for a picture in a window: KINEMO_VO when set, else the GPU output where
// the GPU renders and the software output elsewhere.
std::string machineVideoOutput();

// Whether the pictures of output are put on screen by a SoftwarePresenter; and the output mpv
// itself is given for output.
bool drawnBySoftwarePresenter(const std::string& output);
std::string engineVideoOutput(const std::string& output);

// mpv's settings that go with an output: for "gpu" hardware decoding and an OpenGL context
// that also takes a software renderer; for "software" and "x11" a scaler cheap enough to
// stretch every picture.
std::vector<std::pair<std::string, std::string>> videoOutputSettings(const std::string& output);

// What an output is given while a file opens, and once its first picture is shown. The
// X11 output weighs only swscale's pixel formats while it opens: zimg, asked about every
// format mpv knows each time the formats are agreed, adds 20-25 ms to every open. zimg
// scales the pictures from then on.
std::vector<std::pair<std::string, std::string>> openingSettings(const std::string& output);
std::vector<std::pair<std::string, std::string>> playingSettings(const std::string& output);

}  // namespace platform::mpv
