#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The tab strip under a list: tab captions and the value a chosen tab filters on.

struct TabValue
{
    enum Kind
    {
        All,
        Date,
        Number,
        Text
    };
    Kind kind = All;
    QVariant value;

    bool operator==(const TabValue& other) const = default;
};

// A tab caption read: "&n " is cut off, then everything from ":: " or ": "; "HEPS…"/"ALL…"
// is the all tab; a caption holding "::" filters a number, a date field (`dateField`) a
// dd.mm.yyyy date, anything else the text. std::nullopt when the date or number cannot be
// read: the caller keeps the previous condition and says "Geçersiz tarih".
std::optional<TabValue> ParseTabText(const QString& caption, bool dateField);
// "&0 HEPSI" followed by "&n " + text for each row text.
QStringList TabCaptions(const QStringList& rows);
