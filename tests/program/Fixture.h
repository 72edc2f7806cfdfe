#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Program.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "platform/sim/SimBackend.h"
#include "platform/system/Number.h"
#include "platform/ui/Application.h"

// The whole program on a simulated backend; Backend may open real media devices.
template <class Backend>
class ProgramTestOn : public ::testing::Test {
protected:
    Backend sim;
    std::unique_ptr<platform::Application> app;

    void launch(std::vector<std::string> arguments = {})
    {
        app = std::make_unique<platform::Application>(sim, std::move(arguments));
        createForms(*app);
    }

    // Start-up done: the title display is over and the control panel shows.
    void launchIdle()
    {
        launch();
        sim.advance(1500);
    }

    void TearDown() override
    {
        for (const auto& problem : sim.problems())
            ADD_FAILURE() << "simulation: " << problem;
        app.reset();
    }

    platform::MediaPlayer& player() { return Form1->MediaPlayer1; }
    platform::sim::SimDevice* device() { return sim.device(); }

    // Sets the current file and runs the Play command, as the command line does.
    void play(const std::string& path)
    {
        player().setFileName(path);
        Form2->Button2.userClick();
    }

    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : sim.messages())
            texts.push_back(m.text);
        return texts;
    }

    void setPlaylist(const std::vector<std::string>& entries)
    {
        Form4->ListBox1.clear();
        Form4->ListBox1.addAll(entries);
    }
};

using ProgramTest = ProgramTestOn<platform::sim::SimBackend>;

inline std::string unsupportedText(const std::string& path)
{
    return path + "は、このWindowsシステムではサポートされていません。";
}
