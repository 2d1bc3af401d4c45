#pragma once

#include <QString>

#include <optional>

class QWidget;

// A stored Z report read back for showing: its path and its text with plain line ends and
// no line end after the last line.
struct OldZReport
{
    QString path;
    QString text;
};

// "Eski Z Raporları": asks the old-Z password, lets the user pick a .ZRP file of the ZRAP
// folder in a dialog named `dialogName` and headed `caption`, and reads it. Nothing when the
// password or the pick is refused; a file that cannot be read is shown as an error (EAbort).
std::optional<OldZReport> PickOldZReport(QWidget* parent, const QString& caption, const QString& dialogName);

// The text of a stored report file, UTF-8 else Windows-1254 (older files), with CR LF read
// as LF and the last line end dropped. A file that cannot be read is shown as an error (EAbort).
QString ReadOldZReport(const QString& path);
