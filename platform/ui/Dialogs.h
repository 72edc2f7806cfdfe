#pragma once

#include <string>

namespace platform {

enum class FileDialogKind { Open, Save };

// A file dialog that keeps its file name between uses.
class FileDialog {
public:
    explicit FileDialog(FileDialogKind kind) : kind_(kind) {}

    FileDialogKind kind() const { return kind_; }
    // "Description|*.A;*.B" pairs, as the window definitions write them.
    const std::string& filter() const { return filter_; }
    void setFilter(const std::string& f) { filter_ = f; }
    const std::string& fileName() const { return fileName_; }
    void setFileName(const std::string& f) { fileName_ = f; }
    // An open dialog normally takes only names of existing files.
    bool requireExisting() const { return requireExisting_; }
    void setRequireExisting(bool v) { requireExisting_ = v; }

    // Runs the dialog modally; true and the chosen path in fileName() when a file was chosen.
    bool execute();

private:
    FileDialogKind kind_;
    std::string filter_;
    std::string fileName_;
    bool requireExisting_ = true;
};

// The program's own messages: a plain modal message box with OK.
void showMessage(const std::string& text);

}  // namespace platform
