#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;

// One column of a list as the default list template lays it out.
struct ListLayoutColumn
{
    QString fieldName;
    QString title;
    // Numbers are right-aligned in the template (their slot starts with ">", or "|" while
    // the program runs in another language).
    bool numeric = false;
    // Characters; widened to hold the slot.
    int width = 0;
};

// The default list template of a list form: an empty line, the three header lines (the
// English ones while `translated`), a blank and `title`, an empty line, the column titles,
// the rule line and the detail line of the columns' slots.
QStringList DefaultListLayout(const QList<ListLayoutColumn>& columns, const QString& title, bool translated);

// Writes the default list template of `dataSet`'s visible fields (each as wide as its
// display width, titled by its display label) as "Tsr/<fileName>" unless it exists. An
// error is shown with ShowMsg.
void LoadTextReportHeader(const TDataSet& dataSet, const QString& fileName, const QString& title);
