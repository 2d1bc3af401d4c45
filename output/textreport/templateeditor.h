#pragma once

#include "printersink.h"

#include <QString>

// Opens a template file for editing in the desktop's editor for its kind of file, for the
// template design of text reports. The default is the desktop's (QDesktopServices).
class TemplateEditor
{
public:
    virtual ~TemplateEditor() = default;
    // Returns once the editor has been started; a failure says the file could not be opened.
    virtual PrintResult OpenForEditing(const QString& path);
};

// The editor in force; never null.
TemplateEditor& CurrentTemplateEditor();
// Installs `editor` (not owned; nullptr restores the desktop's).
void SetTemplateEditor(TemplateEditor* editor);
