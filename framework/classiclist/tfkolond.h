#pragma once

#include "tfalansec.h"

#include <QStringList>

#include <optional>

// The column chooser "Kolon Dizayn" of the classic list form: the field chooser without its
// sort field and "all fields" box. The caller fills both lists and reads the chosen
// columns, in their order, after "&Aktar".
class TFKolonD : public TFAlanSec
{
    Q_OBJECT

public:
    explicit TFKolonD(QWidget* parent = nullptr);

    // Shows the chooser modally; the chosen columns in order, or std::nullopt when cancelled.
    static std::optional<QStringList> Choose(const QStringList& available, const QStringList& chosen);
};
