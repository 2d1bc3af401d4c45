#pragma once

#include "savefiledialog.h"

#include <QString>
#include <QStringList>

#include <optional>

// Answers the save question with a fixed path (nothing: cancelled) and remembers the folders
// it opened in and the filters offered.
class FixedSaveFileDialog : public SaveFileDialog
{
public:
    FixedSaveFileDialog() { SetSaveFileDialog(this); }
    ~FixedSaveFileDialog() override { SetSaveFileDialog(nullptr); }

    std::optional<QString> AskSaveFileName(const QString& folder, const QString&, const QString& filter) override
    {
        folders.append(folder);
        filters.append(filter);
        return answer;
    }

    std::optional<QString> answer;
    QStringList folders;
    QStringList filters;
};
