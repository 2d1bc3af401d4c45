#pragma once

#include <QString>

class TDDSet;

// What the form openers need of a list-and-record form: its list dataset, the page to
// show, the opener's filter, the modal and read-only flags and the select mode. The list
// forms implement it beside their base form.
class IListForm
{
public:
    virtual ~IListForm() = default;

    // The dataset behind the list's grid.
    virtual TDDSet& ListDataSet() = 0;
    // The page to show first: 0 the list, 1 the record, higher numbers the form's others.
    virtual void SetPage(int page) = 0;
    // The filter the opener hands over; a form that restores its list keeps it as its
    // original filter.
    virtual void SetOpenerFilter(const QString& filter) = 0;
    // Shown modally: the form is freed by its opener rather than by closing.
    virtual void SetModal(bool modal) = 0;
    // Opened with the right to look at records but not to change them.
    virtual void SetReadOnly(bool readOnly) = 0;
    // Select mode: picking a row sets SelectedKey (appglobals.h) and Selected().
    virtual void SetSelectMode(bool selectMode) = 0;
    virtual bool Selected() const = 0;
};
