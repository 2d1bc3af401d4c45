#pragma once

#include <QString>

#include <optional>

// The question where a report's output file goes. The default has nobody to ask and
// refuses, as the headless dialog seam does; the program installs GuiSaveFileDialog when
// it has a screen.
class SaveFileDialog
{
public:
    virtual ~SaveFileDialog() = default;
    // The chosen path, opening in `folder`; a name without an extension gets
    // `defaultExtension`. `filter` is written as the system writes filters ("Text|*.txt").
    // std::nullopt when cancelled.
    virtual std::optional<QString> AskSaveFileName(const QString& folder, const QString& defaultExtension,
                                                   const QString& filter);
};

// The dialog in force; never null.
SaveFileDialog& CurrentSaveFileDialog();
// Installs `dialog` (not owned; nullptr restores the default, which refuses).
void SetSaveFileDialog(SaveFileDialog* dialog);
