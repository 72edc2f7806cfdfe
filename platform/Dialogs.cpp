/*
 * Hands file dialogs and messages to the application's backend; a dialog without a choice leaves
 * the earlier file name.
 */
#include "Dialogs.h"

#include "Application.h"

namespace platform {

bool FileDialog::execute()
{
    auto chosen = Application::instance().backend().runFileDialog(*this);
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}

void showMessage(const std::string& text)
{
    Application::instance().backend().messageBox(text, MessageKind::Program);
}

}  // namespace platform
