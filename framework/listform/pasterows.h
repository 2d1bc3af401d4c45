#pragma once

#include "spreadsheetpaste.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TDDSet;

// Rows copied from a spreadsheet added to a list ("Excelden Kopyala ve Yapıştır"): the
// questions, the wait window and the messages around the checks and the one-transaction
// save of spreadsheetpaste.h. The caller checks the add right first.

// Pastes the clipboard's text. `columns` are the visible columns of the grid the rows go
// to, in order; `caption` is the form's caption bar text, named in the first question;
// `requiredNames` are the form's required fields. Returns what was saved; std::nullopt
// when the user stopped at the first question. Ends with EAbort after its message when
// the clipboard is empty, the user stops at a later question or the save fails (nothing
// is then saved).
std::optional<PasteResult> ExceldenOku(TDDSet& dataSet, const QList<PasteColumn>& columns, const QString& caption,
                                       const QStringList& requiredNames = {});
// The same with the text given.
std::optional<PasteResult> PasteRowsText(TDDSet& dataSet, const QList<PasteColumn>& columns, const QString& caption,
                                         const QString& text, const QStringList& requiredNames = {});
