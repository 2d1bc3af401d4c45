#pragma once

#include <QDate>
#include <QString>

#include <optional>

class TDataSet;

// When an account movement (a CARIISL row) may still be changed or deleted.

// The refusal for a movement dated `date` under the lock date ("Sistem" / "Kilitleme
// Tarihi"): dated on or before it. None without a lock date; the reason when the lock date
// cannot be read.
std::optional<QString> LockRefusal(const QDate& date);

// A movement dated before `today` belongs to a closed day.
bool PastMovement(const QDate& date, const QDate& today = QDate::currentDate());

// The refusal of changing (or, with `deleting`, deleting) the current movement of
// `movements`, as it was read: posted to accounting (MUHFC above 0), under the lock date,
// or dated before today ("Eski tarihli İşlemler değiştirilemez" / "Eski tarihli İşlemler
// Silinemez"). None when it may be.
std::optional<QString> MovementChangeRefusal(const TDataSet& movements, bool deleting);
