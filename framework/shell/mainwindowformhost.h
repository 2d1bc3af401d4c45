#pragma once

#include "formhost.h"

// The form host of the program's main window: a form's size goes to its FORMLAR row
// through the main data module, its tab leaves the bar of the form area (formopener.h).
class MainWindowFormHost : public FormHost
{
public:
    // Without the main data module nothing is stored. A size that cannot be stored goes to
    // the error log; it never keeps the form open.
    void SaveFormSize(const FormGeometry& form) override;
    void RemoveFormTab(QObject* form) override;
};
