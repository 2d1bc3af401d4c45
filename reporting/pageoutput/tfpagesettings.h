#pragma once

#include "gridpagedesign.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

// "Sayfa Ayarları": the orientation, margins and header and footer texts of a report grid's
// printing link.
class TFPageSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TFPageSettings(const GridPrintLink& link, QWidget* parent = nullptr);

    // The link as the dialog's fields give it.
    GridPrintLink Link() const;

private:
    GridPrintLink mLink;
    QComboBox* cbYon;
    QDoubleSpinBox* edSol;
    QDoubleSpinBox* edUst;
    QDoubleSpinBox* edSag;
    QDoubleSpinBox* edAlt;
    QLineEdit* edUstSol;
    QLineEdit* edUstOrta;
    QLineEdit* edUstSag;
    QLineEdit* edAltSol;
    QLineEdit* edAltOrta;
    QLineEdit* edAltSag;
};

inline constexpr char16_t kPageSettingsFormName[] = u"TFPageSettings";

// Shows the dialog through the dialog seam; the settings taken with "Tamam", nothing when
// cancelled.
std::optional<GridPrintLink> EditPageSettings(const GridPrintLink& link, QWidget* parent = nullptr);
