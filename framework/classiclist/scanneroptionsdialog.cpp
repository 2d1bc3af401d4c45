/*
 * Builds a form from a list of scanner options and finds out which values the user changed. The
 * constructor creates one editor per option and keeps editors and options in parallel lists, which
 * EditorValue and ChangedValues walk by the same index. Edit runs the whole sequence: read the
 * options from the scanners in force, show the dialog, then send back the differences one by one.
 */
#include "scanneroptionsdialog.h"

#include "dialogbuttons.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

ScannerOptionsDialog::ScannerOptionsDialog(const QString& device, const QList<ScannerOption>& options,
                                           QWidget* parent)
    : QDialog(parent), mOptions(options)
{
    setObjectName(u"ScannerOptionsDialog"_s);
    setWindowTitle(u"Tarayıcı Ayarları - "_s + device);
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* form = new QFormLayout(body);
    for (const ScannerOption& option : std::as_const(mOptions)) {
        QWidget* editor = nullptr;
        switch (option.kind) {
        case ScannerOption::Kind::Switch: {
            auto* box = new QCheckBox(body);
            box->setChecked(option.value.toBool());
            editor = box;
            break;
        }
        case ScannerOption::Kind::Number: {
            auto* spin = new QSpinBox(body);
            // The bounds are doubles and are limited to the int range before the cast, which would
            // be undefined beyond it. The range must come before the value: a spin box starts with
            // 0 to 99 and would cut 300 down to 99.
            spin->setRange(int(std::max<double>(option.minimum, INT_MIN)), int(std::min<double>(option.maximum, INT_MAX)));
            // A step of 0 leaves the spin box at its own step of 1.
            if (option.step > 0)
                spin->setSingleStep(int(option.step));
            spin->setValue(option.value.toInt());
            editor = spin;
            break;
        }
        case ScannerOption::Kind::Decimal: {
            auto* spin = new QDoubleSpinBox(body);
            // Set before range and value because both are rounded to this number of decimals.
            // ChangedValues bases its tolerance on the two digits.
            spin->setDecimals(2);
            spin->setRange(option.minimum, option.maximum);
            if (option.step > 0)
                spin->setSingleStep(option.step);
            spin->setValue(option.value.toDouble());
            editor = spin;
            break;
        }
        case ScannerOption::Kind::Choice: {
            auto* combo = new QComboBox(body);
            combo->addItems(option.choices);
            combo->setCurrentIndex(option.choices.indexOf(option.value.toString()));
            editor = combo;
            break;
        }
        case ScannerOption::Kind::Text: {
            auto* edit = new QLineEdit(option.value.toString(), body);
            editor = edit;
            break;
        }
        }
        editor->setObjectName(option.name);
        form->addRow(option.title, editor);
        // Appended for every option without exception, which keeps index i the same in both lists.
        mEditors.append(editor);
    }
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    layout->addWidget(OkCancelButtons(this));
    resize(480, 520);
}

// The static casts rely on the constructor having made exactly this widget type for the kind. A
// new kind needs a case in both switches.
QVariant ScannerOptionsDialog::EditorValue(qsizetype index) const
{
    const ScannerOption& option = mOptions.at(index);
    QWidget* editor = mEditors.at(index);
    switch (option.kind) {
    case ScannerOption::Kind::Switch:
        return static_cast<QCheckBox*>(editor)->isChecked();
    case ScannerOption::Kind::Number:
        return static_cast<QSpinBox*>(editor)->value();
    case ScannerOption::Kind::Decimal:
        return static_cast<QDoubleSpinBox*>(editor)->value();
    case ScannerOption::Kind::Choice:
        return static_cast<QComboBox*>(editor)->currentText();
    case ScannerOption::Kind::Text:
        return static_cast<QLineEdit*>(editor)->text();
    }
    return {};
}

QVariantMap ScannerOptionsDialog::ChangedValues() const
{
    QVariantMap changed;
    for (qsizetype i = 0; i < mOptions.size(); ++i) {
        const ScannerOption& option = mOptions.at(i);
        const QVariant value = EditorValue(i);
        // The spin box rounds to two decimals, so an untouched value can differ by up to half a
        // hundredth. A device value of 1.239 shows as 1.24, is 0.001 off and counts as the same;
        // 1.25 is 0.011 off and counts as changed. The other kinds are compared as text.
        const bool same = option.kind == ScannerOption::Kind::Decimal
                              ? std::abs(value.toDouble() - option.value.toDouble()) < 0.005
                              : value.toString() == option.value.toString();
        if (!same)
            changed.insert(option.name, value);
    }
    return changed;
}

bool ScannerOptionsDialog::Edit(const QString& device, QWidget* parent)
{
    // Read before the dialog exists, so a device that cannot be reached throws to the caller and
    // no window appears.
    const QList<ScannerOption> options = CurrentScanners().Options(device);
    ScannerOptionsDialog dialog(device, options, parent);
    if (CurrentDialogs().ModalForm(dialog.objectName(), [&dialog] { return dialog.exec(); }) != QDialog::Accepted)
        return false;
    const QVariantMap changed = dialog.ChangedValues();
    // Walks the option list and not the map, because a QVariantMap is sorted by name and would
    // lose the device's order.
    for (const ScannerOption& option : options) {
        if (!changed.contains(option.name))
            continue;
        try {
            CurrentScanners().SetOption(device, option.name, changed.value(option.name));
        } catch (const ESystemError& error) {
            // Caught inside the loop so that one refused value does not stop the rest; the result
            // is still true, since the user accepted the dialog.
            ShowMsg(error.Message());
        }
    }
    return true;
}
