/*
 * Shows file dialogs and messages through the backend inside a modal scope, or nothing once the
 * toolkit is quitting.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Toolkit.h"

namespace platform {

bool FileDialog::execute()
{
    if (Toolkit::current().quitting())
        return false;
    const Toolkit::ModalScope modal;
    auto chosen = Toolkit::current().backend().runFileDialog(*this);
    // Cancelling leaves fileName_ as it was, so the earlier name survives.
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}

void showMessage(const std::string& text)
{
    if (Toolkit::current().quitting())
        return;
    const Toolkit::ModalScope modal;
    Toolkit::current().backend().messageBox(text, MessageKind::Program);
}

}  // namespace platform
