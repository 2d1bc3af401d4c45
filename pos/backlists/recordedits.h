#pragma once

#include <QStringList>

class QWidget;
class TDataSet;
class TDataSource;

// The record page of a back-office list: for each field of `fields`, its caption and an
// edit bound to it through `source`, named "ed" followed by the field's name, laid out by
// position on `panel` in two columns. Sizes the panel to hold them.
void PlaceRecordEdits(QWidget* panel, TDataSource* source, const TDataSet& dataSet, const QStringList& fields);
