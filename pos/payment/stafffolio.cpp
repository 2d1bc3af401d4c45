#include "stafffolio.h"

#include "businessroutines.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "possession.h"
#include "sqlbasics.h"
#include "sqlroutines.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace StaffFolioSettings {

QString StaffRoomCode()
{
    static const Settings::Text setting{u"Folyo"_s, u"Personel Folyosu"_s, u"TPERSONEL"_s};
    return Settings::Value(setting);
}

} // namespace StaffFolioSettings

namespace {

constexpr int kStayDays = 30;

// The first in-house stay of `room`, by stay number.
std::optional<int> FindStaffStay(TSorvanaDB& db, const QString& room)
{
    const QVariant kno =
        db.Scalar(u"SELECT KNO FROM RES WHERE ODANO = ? AND DURUM = 'I' ORDER BY KNO"_s, {room});
    if (!kno.isValid() || kno.isNull())
        return std::nullopt;
    return kno.toInt();
}

} // namespace

int PersonelFolyosuAc(TSorvanaDB& db)
{
    const QString room = StaffFolioSettings::StaffRoomCode().trimmed();
    if (room.isEmpty())
        return 0;
    try {
        if (const std::optional<int> found = FindStaffStay(db, room))
            return *found;
        const QDate programDate = GetProgramDate();

        // An empty counter gets its row first, on its own: the stay below is then drawn under
        // that row's lock. When two terminals seed at once the counter's unique SONNO refuses
        // the second row; that terminal goes on with the row the other one wrote.
        try {
            RunInSavepoint(db, [&db] {
                db.Exec(u"INSERT INTO KNO (SONNO) SELECT 0 WHERE NOT EXISTS (SELECT * FROM KNO)"_s);
            });
        } catch (const EDatabaseError&) {
            if (!db.Scalar(u"SELECT COUNT(*) FROM KNO"_s).toInt())
                throw;
        }

        TransactionScope transaction(db);
        // The update locks the counter until the end of the transaction; a terminal that
        // waited here finds the stay the other one created and leaves the counter alone.
        db.Exec(u"UPDATE KNO SET SONNO = ISNULL(SONNO, 0)"_s);
        if (const std::optional<int> found = FindStaffStay(db, room)) {
            transaction.Rollback();
            return *found;
        }
        const int kno = db.Scalar(u"SELECT MAX(SONNO) FROM KNO"_s).toInt() + 1;
        db.Exec(u"INSERT INTO RES (ACENTAID, DURUM, KONAKLAMA, KNO, ODANO, CITARIHI, COUTTARIHI, MADI1, "
                u"ODEMESEKLI, "
                u"FIYATKODU) VALUES (0, 'I', 'SOLD', ?, ?, ?, ?, 'Personel Islemleri', 'KREDI', 'MANUAL')"_s,
                {kno, room, QDateTime(programDate, QTime(0, 0)),
                 QDateTime(programDate.addDays(kStayDays), QTime(0, 0))});
        // The counter ends one past the stay's number, whatever the front office takes
        // SONNO to mean (the last number given or the next free one).
        db.Exec(u"UPDATE KNO SET SONNO = ?"_s, {kno + 1});
        transaction.Commit();
        return kno;
    } catch (const ESystemError& error) {
        HandleError(error.Message(), ErrorLogText(error));
    }
}

void KuruAl(TSorvanaDB& db, PosSession& session)
{
    session.UsdRate = 1;
    session.EuroRate = 1;
    // Only fixed column names come back, so the column can stand in the statement.
    QString column =
        ExchangeRateColumn(session.BillRateColumn.isEmpty() ? u"KUR4"_s : session.BillRateColumn);
    if (column.isEmpty())
        column = u"KUR4"_s;
    const QString sql = u"SELECT "_s + column + u" FROM DOVIZISL WHERE TARIH = ? AND KODU = ?"_s;
    const QDate programDate = GetProgramDate();

    const auto dayRate = [&](const QString& code, bool& missing) -> double {
        missing = false;
        if (code.isEmpty())
            return 1;
        double rate = 0;
        try {
            RunInSavepoint(db, [&] {
                const QVariant value = db.Scalar(sql, {QDateTime(programDate, QTime(0, 0)), code});
                rate = value.isNull() ? 0.0 : value.toDouble();
            });
        } catch (const EDatabaseError& error) {
            SaveErrorLog(u"KuruAl: "_s + ErrorLogText(error));
            rate = 0;
        }
        // The bill's totals divide by the rate: a missing or senseless one counts as 1.
        if (rate > 0)
            return rate;
        missing = true;
        return 1;
    };
    session.UsdRate = dayRate(session.UsdCurrencyCode, session.UsdRateMissing);
    session.EuroRate = dayRate(session.EuroCurrencyCode, session.EuroRateMissing);
    // A site without foreign currency never hears of it: the note waits for a use of the rate.
    session.MissingRateTold = false;
}
