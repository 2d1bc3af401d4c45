#pragma once

#include "savefiledialog.h"

// The save question as the platform's file dialog over the active window.
class GuiSaveFileDialog : public SaveFileDialog
{
public:
    std::optional<QString> AskSaveFileName(const QString& folder, const QString& defaultExtension,
                                           const QString& filter) override;
};
