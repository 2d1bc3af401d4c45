#include "tfxraporu.h"

#include <QtGlobal>

bool ShowXReport(bool general, QWidget* parent)
{
    Q_UNUSED(general);
    Q_UNUSED(parent);
    return false;
}
