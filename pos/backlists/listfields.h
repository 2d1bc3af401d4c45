#pragma once

#include "tfieldtype.h"

#include <QList>
#include <QStringList>

#include <span>
#include <utility>

class QWidget;
class TDataSet;
class TDataSource;

// A column a back-office list declares: its name, type, width (text) and caption.
struct ListField
{
    const char16_t* name;
    TFieldType type;
    int size;
    const char16_t* label;
};

// Adds `fields` to `dataSet` as data fields with their captions; returns their names in order.
QStringList DeclareListFields(TDataSet& dataSet, std::span<const ListField> fields);

// Each time `dataSet` opens (a list reading every column of its table makes its fields then),
// the columns holding the system's row numbers and links (a name ending in "ID") are left
// out of its grids, but for those `labels` names, which get their captions. An AfterOpen
// set before still runs first.
void HideKeyColumnsOnOpen(TDataSet& dataSet, const QList<std::pair<QString, QString>>& labels = {});

// The record page of a back-office list: for each field of `fields`, its caption and an
// edit bound to it through `source`, named "ed" followed by the field's name, laid out by
// position on `panel` in two columns. Sizes the panel to hold them.
void PlaceRecordEdits(QWidget* panel, TDataSource* source, const TDataSet& dataSet, const QStringList& fields);
