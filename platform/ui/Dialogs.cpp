#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"

namespace platform {

bool FileDialog::execute()
{
    if (Application::instance().terminated())
        return false;
    const Application::ModalScope modal;
    auto chosen = Application::instance().backend().runFileDialog(*this);
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}

void showMessage(const std::string& text)
{
    if (Application::instance().terminated())
        return;
    const Application::ModalScope modal;
    Application::instance().backend().messageBox(text, MessageKind::Program);
}

}  // namespace platform
