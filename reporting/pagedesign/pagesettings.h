#pragma once

#include "gridpagedesign.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The page settings of a report's grid printing link as stored bytes: the definition's
// stored page settings (PAGEDESIGN) and the print part of a saved view hold this form.
// UTF-8 JSON, docs/report-views.md describes it.

QJsonObject PageSettingsToJson(const GridPrintLink& link);
// Keys that are missing keep the values of `defaults`; a value of the wrong type is an error.
std::optional<GridPrintLink> PageSettingsFromJson(const QJsonObject& object, const GridPrintLink& defaults,
                                                  QString* error = nullptr);

QByteArray PageSettingsToBytes(const GridPrintLink& link);

// LoadPageDesign: the settings stored in `bytes` over `link`. Bytes that hold no design (10
// or fewer), or that are not ours or damaged, leave `link` as it was and give false.
bool LoadPageDesign(const QByteArray& bytes, GridPrintLink& link);
