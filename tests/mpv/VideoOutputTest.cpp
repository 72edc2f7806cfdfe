/*
 * Checks how a renderer's name is sorted into software or hardware, and which video output is
 * picked for the machine. The sorting is tested on fixed names, while the other tests ask the
 * running machine and expect it to render in software. Those on the output choice first put
 * KINEMO_VO into a known state through a scoped guard, since that variable overrides the choice.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/mpv/VideoOutput.h"

namespace {

using platform::mpv::Renderer;

struct RendererName {
    const char* name;
    Renderer renderer;
};

class RendererNameTest : public testing::TestWithParam<RendererName> {};

TEST_P(RendererNameTest, TellsSoftwareFromHardware)
{
    EXPECT_EQ(platform::mpv::rendererNamed(GetParam().name), GetParam().renderer);
}

// A software name counts even when wrapped in another, as in the zink entry, while LLVM alone
// proves nothing, since a hardware entry mentions it too. An empty name counts as software.
INSTANTIATE_TEST_SUITE_P(
    Names, RendererNameTest,
    testing::Values(RendererName{"llvmpipe (LLVM 15.0.6, 256 bits)", Renderer::Software},
                    RendererName{"softpipe", Renderer::Software},
                    RendererName{"Software Rasterizer", Renderer::Software},
                    RendererName{"zink (llvmpipe (LLVM 15.0.6, 256 bits))", Renderer::Software},
                    RendererName{"D3D12 (Microsoft Basic Render Driver)", Renderer::Software},
                    RendererName{"", Renderer::Software},
                    RendererName{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Renderer::Hardware},
                    RendererName{"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)",
                                 Renderer::Hardware},
                    RendererName{"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", Renderer::Hardware}));

// Sets KINEMO_VO for one scope, or removes it when given null, and puts the earlier value back at
// the end. The environment belongs to the whole process, so without this one test's choice would
// leak into the next.
class KinemoVo {
public:
    explicit KinemoVo(const char* value)
    {
        // Copied into a string before the change, because setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("KINEMO_VO"))
            old_ = old;
        value ? setenv("KINEMO_VO", value, 1) : unsetenv("KINEMO_VO");
    }
    ~KinemoVo() { old_.empty() ? unsetenv("KINEMO_VO") : setenv("KINEMO_VO", old_.c_str(), 1); }
    KinemoVo(const KinemoVo&) = delete;
    KinemoVo& operator=(const KinemoVo&) = delete;

private:
    std::string old_;
};

// This machine renders OpenGL in software (no render node, or Mesa's llvmpipe behind it).
TEST(VideoOutputTest, SoftwareOutputHere)
{
    const KinemoVo none(nullptr);
    EXPECT_EQ(platform::mpv::machineRenderer(), Renderer::Software);
    EXPECT_EQ(platform::mpv::machineVideoOutput(), "software");
}

TEST(VideoOutputTest, OverrideIsHonoured)
{
    for (const char* chosen : {"gpu", "xv", "x11", "software"}) {
        // Destroyed at the end of each pass, so every value starts from the original environment.
        const KinemoVo override(chosen);
        EXPECT_EQ(platform::mpv::machineVideoOutput(), chosen);
    }
    // Set but empty is a different case from unset, and must also leave the choice to the machine.
    const KinemoVo empty("");
    EXPECT_EQ(platform::mpv::machineVideoOutput(), "software");
}

// Where there is a display, EGL names the renderer that the probe would ask on a machine with
// a render node; here it is software.
TEST(VideoOutputTest, EglNamesASoftwareRendererHere)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display to ask";
    const std::string renderer = platform::mpv::eglRenderer();
    // Needed besides the next check: an empty name is also sorted as software, so that check alone
    // would pass with no renderer found.
    EXPECT_FALSE(renderer.empty());
    EXPECT_EQ(platform::mpv::rendererNamed(renderer), Renderer::Software) << renderer;
}

}  // namespace
