#include "businessroutines.h"

#include "appglobals.h"
#include "auditlog.h"
#include "connectionparams.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "sqlroutines.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

namespace {

const QString kReadProgramDate = u"SELECT MAX(TARIH) AS TARIH FROM PTARIH WITH (NOLOCK)"_s;

TFSDM& Module()
{
    if (!FSDM)
        throw ESystemError(u"Ana veri modülü oluşturulmamış."_s);
    return *FSDM;
}

} // namespace

QDate GetProgramDate()
{
    const QDate today = QDate::currentDate();
    if (ModuleNo > 8 || !ProgramDateActive)
        return today;
    TSorvanaDB& db = Module().DB;
    if (const QDateTime stored = SQLLookupDate(kReadProgramDate, db); stored.isValid())
        return stored.date();

    // An empty table gets today. The insert only happens while the table is empty, so of
    // two terminals starting at once one inserts; the other's insert finds the row (or
    // fails on the key) and both read the same date back.
    int inserted = 0;
    std::exception_ptr insertError;
    try {
        RunInSavepoint(db, [&] {
            inserted = db.ExecCount(u"INSERT INTO PTARIH (TARIH) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM PTARIH)"_s,
                                    {today});
        });
    } catch (const EDatabaseError&) {
        insertError = std::current_exception();
    }
    const QDateTime stored = SQLLookupDate(kReadProgramDate, db);
    if (!stored.isValid()) {
        if (insertError)
            std::rethrow_exception(insertError);
        throw ESystemError(u"Program tarihi PTARIH tablosuna yazılamadı."_s);
    }
    if (inserted > 0)
        WriteAuditLog(u"PTARIH"_s, u"0"_s, u"SETPROGDATE"_s, today.toString(u"yyyy-MM-dd") + u" ONBURO"_s);
    return stored.date();
}

void SetProgramDate(const QDate& date)
{
    TSorvanaDB& db = Module().DB;
    try {
        TransactionScope transaction(db);
        db.Exec(u"DELETE FROM PTARIH"_s);
        db.Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {date});
        transaction.Commit();
    } catch (const ESystemError& error) {
        LoadConnectionParams();
        HandleError(error.Message(), ErrorLogText(error));
    }
    LoadConnectionParams();
}

QString ExchangeRateColumn(const QString& rateType)
{
    QString type = rateType.trimmed().toUpper();
    if (type.isEmpty())
        type = u"KUR3"_s;
    if (!type.startsWith(u"KUR"))
        type = Settings::StandardRateType().trimmed().toUpper();
    static const QStringList kDirect{u"KUR1"_s, u"KUR2"_s, u"KUR3"_s, u"KUR4"_s};
    if (kDirect.contains(type))
        return type;
    if (type == u"KUR5")
        return u"MBDOVSATIS"_s;
    if (type == u"KUR6")
        return u"MBEFALIS"_s;
    if (type == u"KUR7")
        return u"MBEFSATIS"_s;
    return {};
}

double GetExchangeRate(const QString& currency, const QString& rateType, const QDate& date)
{
    if (currency.isEmpty())
        return 1;
    const QString column = ExchangeRateColumn(rateType);
    if (column.isEmpty())
        HandleError(u"Geçersiz kur tipi: %1"_s.arg(rateType));

    double rate = 0;
    TSorvanaDB& db = Module().DB;
    try {
        // The column comes from the fixed list above; the values are bound.
        RunInSavepoint(db, [&] {
            const QVariant value =
                db.Scalar(u"SELECT "_s + column + u" AS SONUC FROM DOVIZISL WITH (NOLOCK) WHERE TARIH = ? AND KODU = ?"_s,
                          {date, currency});
            rate = value.isNull() ? 0.0 : value.toDouble();
        });
    } catch (const EDatabaseError& error) {
        // A table that cannot be read gives no rate; the error goes to the log.
        if (Settings::SaveErrorMessages())
            SaveErrorLog(u"GetExchangeRate: "_s + ErrorLogText(error));
        rate = 0;
    }
    if (rate != 0.0)
        return rate;
    const QString localCurrency = LocalCurrency.isEmpty() ? u"TL"_s : LocalCurrency;
    if (currency.compare(localCurrency, Qt::CaseInsensitive) == 0)
        return 1;
    AbortWithError(u"%1 dövizi için %2 tarihli kur bulunamadı."_s.arg(currency, date.toString(u"dd.MM.yyyy")));
}
