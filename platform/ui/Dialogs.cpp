#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"

namespace platform {

bool FileDialog::execute()
{
    const Application::ModalScope modal;
    auto chosen = Application::instance().backend().runFileDialog(*this);
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}

void showMessage(const std::string& text)
{
    const Application::ModalScope modal;
    Application::instance().backend().messageBox(text, MessageKind::Program);
}

}  // namespace platform
