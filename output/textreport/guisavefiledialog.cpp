#include "guisavefiledialog.h"

#include "filedialogs.h"

#include <QApplication>
#include <QFileDialog>

std::optional<QString> GuiSaveFileDialog::AskSaveFileName(const QString& folder, const QString& defaultExtension,
                                                          const QString& filter)
{
    QFileDialog dialog(QApplication::activeWindow(), QString(), folder, QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
