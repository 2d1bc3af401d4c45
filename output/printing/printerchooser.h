#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Shows the printer chooser TFDosCikti over `printers` modally through the dialog seam.
// The chosen printer on OK; std::nullopt on Cancel, when the list is empty, and without a
// widget application or a display (the headless seam refuses every form).
std::optional<QString> ChooseDosPrinter(const QStringList& printers);
