#pragma once

#include "tfieldtype.h"

#include <QString>

// A column of a result set, typed as the dataset engine keeps it.
struct ResultColumn
{
    QString name;
    TFieldType type = ftUnknown;
    int size = 0; // characters of string columns
};
