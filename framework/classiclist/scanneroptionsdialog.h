#pragma once

#include "scanners.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;

// A device's own settings ("Ayar" of the scan window): one editor per option the device
// lets the user change, named after the option. The caller applies what was changed.
class ScannerOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    ScannerOptionsDialog(const QString& device, const QList<ScannerOption>& options, QWidget* parent = nullptr);

    // The options whose editor holds another value than the device gave, by name.
    QVariantMap ChangedValues() const;

    // Shows the settings of `device` of the scanners in force and applies the changed ones
    // in the order the device lists them; a value the device refuses is shown and the others
    // are still applied. False when the user cancelled.
    static bool Edit(const QString& device, QWidget* parent);

private:
    QVariant EditorValue(qsizetype index) const;

    QList<ScannerOption> mOptions;
    QList<QWidget*> mEditors;
};
