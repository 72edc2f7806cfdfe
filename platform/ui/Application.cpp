#include "platform/ui/Application.h"

#include <cassert>

namespace platform {

namespace {
Application* current = nullptr;
}

Application::Application(Backend& backend, std::vector<std::string> arguments)
    : backend_(backend), arguments_(std::move(arguments))
{
    assert(current == nullptr);
    current = this;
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

bool Application::exists()
{
    return current != nullptr;
}

void Application::run()
{
    if (terminated_)
        return;
    backend_.runMainLoop();
}

void Application::terminate()
{
    if (terminated_)
        return;
    terminated_ = true;
    backend_.quit();
}

void Application::dispatch(const std::function<void()>& handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception& e) {
        showErrorReport(e.what());
    } catch (...) {
        // The one boundary every handler runs through: an exception of no known type stops
        // here too, so that the program goes on after the report.
        showErrorReport("予期しないエラーが発生しました");
    }
    if (session_)
        session_->refresh();
}

void Application::showErrorReport(const std::string& text)
{
    if (terminated_)
        return;
    const ModalScope modal;
    backend_.messageBox(text, MessageKind::ErrorReport);
}

void Application::enterModal(const Form* form)
{
    modal_.push_back(form);
    if (session_)
        session_->refresh();
}

void Application::leaveModal()
{
    modal_.pop_back();
    if (session_)
        session_->refresh();
}

bool Application::takesInput(const Widget& widget) const
{
    if (modal_.empty())
        return true;
    const Widget* top = &widget;
    while (top->parent())
        top = top->parent();
    return top == modal_.back();
}

MediaSession& Application::createMediaSession(MediaPlayer& player, MediaSessionActions actions)
{
    session_ = std::make_unique<MediaSession>(player, std::move(actions));
    return *session_;
}

Rect workArea()
{
    return Application::instance().backend().workArea();
}

}  // namespace platform
