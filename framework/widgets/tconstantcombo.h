#pragma once

#include "tdblookupcombobox.h"

#include <QString>

class QSortFilterProxyModel;
class TDataSetModel;

// A look-up combo over the constants of OPTIONS: it lists the active constants of its own
// section ("<dataset>.<field>" of the field it is bound to, or a section set), through a
// filter of its own over the model the combos share, and stands for the constant's NAME.
// Entering it or opening its list makes its section the one new constants are filed
// under; F3 opens the constants editor on the section to pick, add or change one.
class TConstantCombo : public TDBLookupComboBox
{
    Q_OBJECT

public:
    explicit TConstantCombo(QWidget* parent = nullptr);

    // The section set, else the one of the bound dataset's name (or table) and field.
    QString Section() const;
    void SetSection(const QString& section);

    // Makes the combo's section the one in force (ConstantsSection) and lists its constants.
    void EnterSection();
    // The constants editor in select mode on the section; a picked constant becomes the
    // combo's value. The constants are read again in either case.
    void PickConstant();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showPopup() override;

private:
    void ApplySection();

    QString mSection;
    QSortFilterProxyModel* mProxy;
};

// The model of every constant the combos share, over the shared constants cache; opens
// the cache on first use. Throws when the constants cannot be read.
TDataSetModel& SharedConstantsModel();
