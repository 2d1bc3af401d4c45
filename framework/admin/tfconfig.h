#pragma once

#include "tfstddev.h"

class QLabel;
struct SqlCondition;

// The settings editor: rows of CONFIG, opened on this program's settings, on this
// computer's or on a form's. Every saved or deleted row empties the settings cache, and so
// does closing, so an edited setting takes effect at its next read.
class TFConfig : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFConfig(QWidget* parent = nullptr);

    // The name of the database the list comes from.
    QLabel* LDB = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(CloseAction& action) override;
};

// Opens the settings editor as a new modal instance on the CONFIG rows `condition` selects
// (adminforms.h); returns when it is closed.
void ShowConfigEditor(const SqlCondition& condition);
