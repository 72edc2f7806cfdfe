#include "platform/ui/Application.h"

#include <cassert>

#include "platform/media/MediaSession.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Form.h"

namespace platform {

namespace {
Application* current = nullptr;
}

Application::Application(Backend& backend, std::vector<std::string> arguments)
    : toolkit_(backend), arguments_(std::move(arguments))
{
    assert(current == nullptr);
    current = this;
    toolkit_.afterEvent = [this] {
        if (session_)
            session_->refresh();
    };
}

Application::~Application()
{
    // The session reads the main form's player.
    session_.reset();
    // Later forms may refer to earlier ones while they go; the main form goes last.
    while (!forms_.empty())
        forms_.pop_back();
    current = nullptr;
}

Application& Application::instance()
{
    assert(current != nullptr);
    return *current;
}

void Application::run()
{
    if (toolkit_.quitting())
        return;
    toolkit_.backend().runMainLoop();
}

MediaSession& Application::createMediaSession(MediaPlayer& player, MediaSessionActions actions)
{
    session_ = std::make_unique<MediaSession>(player, std::move(actions));
    return *session_;
}

}  // namespace platform
