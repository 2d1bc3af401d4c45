#pragma once

#include "datamoduleutils.h"

class QObject;

// What the base forms ask of the window that holds them: keeping a form's size and
// removing its tab. This default does neither, so forms run without a main window; the
// program installs the main window's host.
class FormHost
{
public:
    virtual ~FormHost() = default;

    // Stores the form's window state, size and position (when the settings ask for it).
    virtual void SaveFormSize(const FormGeometry& /*form*/) {}
    // Removes the form's tab from the main window; may be told more than once for a form.
    virtual void RemoveFormTab(QObject* /*form*/) {}
};

// The host in force; never null.
FormHost& CurrentFormHost();
// Installs `host` (not owned; nullptr restores the default).
void SetFormHost(FormHost* host);
