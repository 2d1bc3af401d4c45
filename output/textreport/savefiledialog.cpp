/*
 * Keeps one process-wide pointer to the dialog that answers the save question; while it is null, a
 * static object stands in and answers as if cancelled.
 */
#include "savefiledialog.h"

namespace {
SaveFileDialog gHeadless;
SaveFileDialog* gCurrent = nullptr;
} // namespace

std::optional<QString> SaveFileDialog::AskSaveFileName(const QString& /*folder*/,
                                                       const QString& /*defaultExtension*/,
                                                       const QString& /*filter*/)
{
    return std::nullopt;
}

SaveFileDialog& CurrentSaveFileDialog()
{
    return gCurrent ? *gCurrent : gHeadless;
}

void SetSaveFileDialog(SaveFileDialog* dialog)
{
    gCurrent = dialog;
}
