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

// The video output for a picture in a window: KINEMO_VO when set, else the GPU output where
// the GPU renders and the cheapest software output elsewhere.
std::string machineVideoOutput();

// mpv's settings that go with an output: for "gpu" hardware decoding and an OpenGL context
// that also takes a software renderer; for "x11" a scaler cheap enough to stretch every picture.
std::vector<std::pair<std::string, std::string>> videoOutputSettings(const std::string& output);

// What an output is given while a file opens, and once its first picture is shown. The
// software output weighs only swscale's pixel formats while it opens: zimg, asked about every
// format mpv knows each time the formats are agreed, adds 20-25 ms to every open. zimg
// scales the pictures from then on.
std::vector<std::pair<std::string, std::string>> openingSettings(const std::string& output);
std::vector<std::pair<std::string, std::string>> playingSettings(const std::string& output);

}  // namespace platform::mpv
