/*
 * Decides whether an account movement may be changed or deleted; a text is the refusal and an
 * empty optional is consent. MovementChangeRefusal tests posting first, then the lock date, then
 * the day, and returns the first reason it meets.
 */
#include "movementrules.h"

#include "eabort.h"
#include "edatabaseerror.h"
#include "tdataset.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

std::optional<QString> LockRefusal(const QDate& date)
{
    std::optional<QDate> lock;
    try {
        lock = Settings::LockDate();
    } catch (const EDatabaseError& error) {
        // A lost connection is no unreadable date: the caller tells it.
        if (error.ErrorKind() == EDatabaseError::Kind::ConnectionFailed)
            throw;
        return error.Message();
    } catch (const ESystemError& error) {
        return error.Message();
    }
    // With a lock date of 31 March, a movement of 31 March is refused and one of 1 April passes.
    if (lock && date.isValid() && date <= *lock)
        return u"Kilit Tarihinden Önceki İşlemler Değişitirilip, Silinemez !"_s;
    return std::nullopt;
}

bool PastMovement(const QDate& date, const QDate& today)
{
    return date.isValid() && date < today;
}

std::optional<QString> MovementChangeRefusal(const TDataSet& movements, bool deleting)
{
    // OldValue judges the row as it was read, so a date edited since then does not change the
    // verdict.
    if (movements.FieldByName(u"MUHFC"_s).OldValue().toInt() > 0)
        return u"Bu Cari İşlem Muhasebeleştiği İçin Değiştirilemez"_s;
    const QDate date = movements.FieldByName(u"TARIH"_s).OldValue().toDateTime().date();
    if (std::optional<QString> locked = LockRefusal(date))
        return locked;
    if (PastMovement(date))
        return deleting ? u"Eski tarihli İşlemler Silinemez"_s : u"Eski tarihli İşlemler değiştirilemez"_s;
    return std::nullopt;
}
