#pragma once

#include <QString>

// A tab of the main window's form tab bar as the main data module's handlers see it: the
// form it stands for and what can be done to the form and the tab. The bar's owner
// implements it over its widgets.
class FormTab
{
public:
    virtual ~FormTab() = default;

    // The tab holds a form that exists and is not being destroyed.
    virtual bool HasForm() const = 0;
    virtual bool FormMinimized() const = 0;
    virtual QString FormCaption() const = 0;
    virtual void RestoreForm() = 0;
    virtual void ShowForm() = 0;
    virtual void CloseForm() = 0;
    virtual void DeleteTab() = 0;
};
