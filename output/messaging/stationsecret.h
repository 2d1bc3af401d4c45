#pragma once

#include <QString>

#include <optional>

// Passwords of outside servers (the mail account, the SMS account). Each is sealed with this
// computer's site key, which no other terminal holds, so it is kept in this computer's own
// settings section (StationSection): every terminal asks for it once and keeps its own copy.
// A value found in the shared section (typed into the settings, or kept there by an older
// installation) is moved into this computer's section the first time this computer reads it:
// sealed when it was in clear, removed from the shared section either way. A value in clear
// there is the newest one typed and replaces the one this computer holds. A shared value
// sealed by another computer stays where it is for that computer.
namespace StationSecret {

// The secret, opened with the site key; std::nullopt when none is stored or the stored one
// cannot be opened here (the site key was lost or replaced).
std::optional<QString> Read(const QString& section, const QString& key);
// Seals `secret` and stores it in this computer's section; an empty secret removes it. False,
// after the message, when it could not be stored. Never throws.
bool Write(const QString& section, const QString& key, const QString& secret);
// Whether a stored value is sealed (rather than a value in clear).
bool IsSealed(const QString& stored);

} // namespace StationSecret
