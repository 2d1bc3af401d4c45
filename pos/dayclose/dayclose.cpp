#include "dayclose.h"

#include "appglobals.h"
#include "businessroutines.h"
#include "connectionlost.h"
#include "counters.h"
#include "dayclosesettings.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "laidoutreports.h"
#include "ownerfiles.h"
#include "possession.h"
#include "reportxml.h"
#include "sqldialect.h"
#include "settlement.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "startup.h"
#include "tdataset.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "xreport.h"
#include "zarchive.h"
#include "zstock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kRed = 0xFF0000;
constexpr quint32 kMaroon = 0x800000;

const QString kGeneral = u"GX"_s;
const QString kFailed = u"Z Raporu Alınamadı."_s;
const QString kConnectionLost = ConnectionLostText(u"Z raporu alınmadı, günün adisyonları olduğu gibi duruyor."_s);

// How long the check of the database files before the archive runs at most.
constexpr int kArchiveCheckLimitMs = 60000;

// A refusal of the Z with its text: nothing was changed.
class EZRefused : public ESystemError
{
public:
    using ESystemError::ESystemError;
};

// What the user is told of a failure, logged where it is a fault.
QString ReasonOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EZRefused& refused) {
        return refused.Message();
    } catch (const EDatabaseError& error) {
        SaveErrorLog(u"Z Raporu Hatali SQL :"_s + ErrorLogText(error));
        return EDatabaseError::UserText(error.ErrorKind());
    } catch (const ESystemError& error) {
        SaveErrorLog(ErrorLogText(error));
        return error.Message();
    } catch (const EAbort&) {
        // Whoever aborted has shown its own text.
        return {};
    } catch (const std::exception& error) {
        SaveErrorLog(QString::fromUtf8(error.what()));
        return QString::fromUtf8(error.what());
    } catch (...) {
        SaveErrorLog(u"Bilinmeyen hata"_s);
        return {};
    }
}

// Report text as the ZRP file and XRAP keep it: every line followed by CR LF.
QString ReportText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return text;
}

// The site's reports are its owner's only.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    if (const QString failure = WriteOwnerOnlyFile(path, bytes); !failure.isEmpty())
        throw ESystemError(u"Dosya yazılamadı: %1 (%2)"_s.arg(path, failure));
}

// `path`, or `path` with "-2", "-3", … before its extension when a file of that name
// exists already (two Z reports in one second never overwrite each other).
QString FreeName(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString stem = info.path() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u"."_s + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = stem + u'-' + QString::number(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// The department key and the second a Z's file name carries: "<key><yyyyMMdd><HHmmss>",
// after "ADISYON" or "ADSSATIR" for the XML files and before ".ZRP" or ".XML".
std::optional<std::pair<QString, QDateTime>> ZFileStamp(QString name)
{
    for (const QString& suffix : {u".ZRP"_s, u".XML"_s})
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            name.chop(suffix.size());
    for (const QString& prefix : {u"ADISYON"_s, u"ADSSATIR"_s})
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            name.remove(0, prefix.size());
            break;
        }
    constexpr int kStampSize = 14;
    if (name.size() < kStampSize)
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(name.right(kStampSize), u"yyyyMMddHHmmss"_s);
    if (!at.isValid())
        return std::nullopt;
    return std::make_pair(name.chopped(kStampSize), at);
}

// Whether a Z of `key` stamped in that second committed: its XRAP row is written in the
// same transaction.
bool ZCommitted(TSorvanaDB& db, const QString& key, const QDateTime& second)
{
    return db.Scalar(u"SELECT COUNT(*) FROM XRAP WHERE DEPT = ? AND SAAT >= ? AND SAAT < ?"_s,
                     {key, second, second.addSecs(1)})
               .toInt() > 0;
}

// Settles the temporary files a killed Z left behind (those older than this run): the
// files of a Z that committed before it died take their final names, since the XML files
// may be the only copy of its bills; those of a Z that never committed are removed.
void SweepTemporaryFiles(TSorvanaDB& db, const QDateTime& runStart)
{
    for (const QString& folder : {u"ZRAP"_s, u"XML"_s}) {
        QDir dir(AppSubFolder(folder));
        for (const QFileInfo& info : dir.entryInfoList({u"*.tmp"_s}, QDir::Files)) {
            if (info.lastModified() >= runStart)
                continue;
            const QString finalName = info.completeBaseName();
            const auto stamp = ZFileStamp(finalName);
            if (stamp && ZCommitted(db, stamp->first, stamp->second))
                QFile::rename(info.absoluteFilePath(), FreeName(info.absolutePath() + u'/' + finalName));
            else if (stamp)
                QFile::remove(info.absoluteFilePath());
            // A file whose name is not a Z's is not ours to remove.
        }
    }
}

// The day's bills are archived and deleted only from a file found sound: a damaged one
// refuses the Z, so that the day stays where a restored backup can take it up. A check that
// runs out of time lets the Z go on, with a note in the error log.
void CheckFilesBeforeArchive(TSorvanaDB& db)
{
    const DatabaseFileCheck check = CheckDatabaseFilesLogged(db, kArchiveCheckLimitMs);
    if (check.result == DatabaseFileCheck::Result::Damaged)
        throw EZRefused(u"Veritabanı dosyası bozuk: %1. Gün arşivlenmedi; yedekten geri yükleyin."_s.arg(check.file));
}

void Probe(ZProbe* probe, ZStep step)
{
    if (probe)
        probe->Reached(step);
}

} // namespace

DayCloseService::DayCloseService(TSorvanaDB& db, ZPrompts& prompts, ZProbe* probe)
    : mDb(db), mPrompts(prompts), mProbe(probe)
{
}

QString DayCloseService::ReportFileName(const QString& deptOrGx, const QDateTime& now)
{
    return deptOrGx + now.toString(u"yyyyMMdd"_s) + now.toString(u"HHmmss"_s);
}

ZOutcome DayCloseService::RunZ(const ZRequest& request)
{
    ZOutcome outcome;
    outcome.stopped = true;
    const QString deptKey = request.general ? kGeneral : request.dept;
    const QDateTime now = request.now.isValid() ? request.now : QDateTime::currentDateTime();
    try {
        if (!mPrompts.AskZPassword() || !mPrompts.ConfirmArchive())
            return outcome;
        if (request.general && !mPrompts.ConfirmGeneral()) {
            outcome.reason = u"İşlem Durduruldu !"_s;
            CurrentDialogs().Show(Dialogs::Kind::Error, outcome.reason);
            return outcome;
        }
    } catch (...) {
        (void)ReasonOf(std::current_exception());
        return outcome;
    }

    struct PendingFile
    {
        QString temporary, final;
    };
    std::vector<PendingFile> files;
    const auto removeTemporaries = [&files] {
        for (const PendingFile& file : files)
            QFile::remove(file.temporary);
    };

    bool emptySet = false;
    mPrompts.Wait(true);
    try {
        SweepTemporaryFiles(mDb, QDateTime::currentDateTime());
        CheckFilesBeforeArchive(mDb);
        const QDate programDate = GetProgramDate();
        const QString deptCondition = request.general ? u"1 = 1"_s : u"DEPKODU = ?"_s;
        const QVariantList deptParams = request.general ? QVariantList{} : QVariantList{request.dept};

        TransactionScope tx(mDb);

        // Open bills: refused, or archived as cancelled with an audit row.
        QStringList openTables;
        std::vector<qint64> openBills;
        mDb.ExecRead(u"SELECT FISCOUNTER, MASANO FROM ADISYON WHERE "_s + kOpenBillSql + u" AND "_s + deptCondition +
                         u" ORDER BY MASANO, FISCOUNTER"_s,
                     deptParams, [&](QSqlQuery& q) {
                         while (q.next()) {
                             const QString table = q.value(1).toString();
                             openTables << (table.isEmpty() ? u"#"_s + q.value(0).toString() : table);
                             openBills.push_back(q.value(0).toLongLong());
                         }
                     });
        const bool cancelOpen = !openBills.empty() && DayCloseSettings::DeleteOpenBills();
        if (!openBills.empty() && !cancelOpen)
            throw EZRefused(u"Açık adisyonlar var: "_s + openTables.join(u", "_s));
        Probe(mProbe, ZStep::OpenChecked);

        // The fixed set: closed bills under this Z's number, the open ones to cancel under
        // its negative. Bills another terminal closes from now on wait for the next Z.
        const qint64 zId = NextCounter(u"ZRAP"_s, &mDb);
        outcome.zId = zId;
        mDb.Exec(u"INSERT INTO ZRAPSET (ZRAPID, FISCOUNTER) SELECT ?, FISCOUNTER FROM ADISYON WHERE "_s + kClosedBillSql +
                     u" AND "_s + deptCondition,
                 QVariantList{zId} + deptParams);
        if (cancelOpen) {
            for (const qint64 counter : openBills)
                mDb.Exec(u"INSERT INTO ZRAPSET (ZRAPID, FISCOUNTER) VALUES (?, ?)"_s, {-zId, counter});
        }
        const int closedCount =
            mDb.Scalar(u"SELECT COUNT(*) FROM ZRAPSET WHERE ZRAPID = ?"_s, {zId}).toInt();
        if (closedCount == 0 && !cancelOpen) {
            emptySet = true;
            throw EZRefused(u"Z Raporu İçin Adisyon Yok"_s);
        }
        Probe(mProbe, ZStep::SetFixed);

        mDb.Exec(u"DELETE FROM ADSSATIR WHERE FISCOUNTER NOT IN (SELECT FISCOUNTER FROM ADISYON)"_s);
        Probe(mProbe, ZStep::OrphansDeleted);

        // The text is the full report of the set: no window, no receipted-only filter.
        XReportRequest xRequest;
        xRequest.dept = request.dept;
        xRequest.deptName = request.deptName;
        xRequest.general = request.general;
        xRequest.zSet = zId;
        QStringList lines;
        if (closedCount > 0) {
            const XReportTotals totals = CollectXReportBills(mDb, xRequest);
            lines = BuildXReportText(mDb, xRequest, totals, XReportContext{now, programDate, LocalCurrency, std::nullopt});
        }
        outcome.zText = ReportText(lines);
        Probe(mProbe, ZStep::TextBuilt);

        if (DayCloseSettings::ArchiveBills())
            ArchiveBills(mDb, zId);
        Probe(mProbe, ZStep::Archived);

        if (cancelOpen)
            CancelOpenBills(mDb, zId);

        const QString stamp = ReportFileName(deptKey, now) + u".XML"_s;
        const QString xmlFolder = AppSubFolder(u"XML"_s);
        for (const QString& table : {u"ADISYON"_s, u"ADSSATIR"_s}) {
            const PendingFile file{xmlFolder + table + stamp + u".tmp"_s, xmlFolder + table + stamp};
            files.push_back(file);
            const PrintResult written =
                WriteQueryXml(mDb,
                              u"SELECT * FROM "_s + table +
                                  u" WHERE FISCOUNTER IN (SELECT FISCOUNTER FROM ZRAPSET WHERE ZRAPID IN (?, ?))"_s +
                                  (table == u"ADISYON"_s ? u" ORDER BY FISCOUNTER"_s : u" ORDER BY FISCOUNTER, COUNTER"_s),
                              {zId, -zId}, table, file.temporary);
            if (!written.ok)
                throw ESystemError(written.error);
        }
        Probe(mProbe, ZStep::XmlWritten);

        if (DayCloseSettings::PostStock())
            PostStockMovements(mDb, zId, request.general ? QString() : request.dept, FSDM ? FSDM->User : QString(),
                               DayCloseSettings::TransferBranchCode(),
                               [this](const QString& text) { mPrompts.Status(text); });
        Probe(mProbe, ZStep::StockPosted);

        mDb.Exec(u"DELETE FROM ADSSATIR WHERE FISCOUNTER IN (SELECT FISCOUNTER FROM ZRAPSET WHERE ZRAPID IN (?, ?))"_s,
                 {zId, -zId});
        mDb.Exec(u"DELETE FROM ADISYON WHERE FISCOUNTER IN (SELECT FISCOUNTER FROM ZRAPSET WHERE ZRAPID IN (?, ?))"_s,
                 {zId, -zId});
        mDb.Exec(u"DELETE FROM ZRAPSET WHERE ZRAPID IN (?, ?)"_s, {zId, -zId});
        Probe(mProbe, ZStep::Deleted);

        QSqlQuery xrap = mDb.Exec(u"INSERT INTO XRAP (TARIH, DEPT, SAAT, XRAP) VALUES (?, ?, ?, ?) RETURNING ID"_s,
                                  {QDateTime(programDate, QTime(0, 0)), deptKey, QDateTime(now.date(), now.time()),
                                   outcome.zText});
        if (!mDb.Next(xrap))
            throw ESystemError(u"XRAP kaydı yazılamadı."_s);
        outcome.xrapId = xrap.value(0).toLongLong();
        // SQLite commits only once no statement is left running.
        xrap.finish();
        Probe(mProbe, ZStep::XrapWritten);

        const QString zrp = AppSubFolder(u"ZRAP"_s) + ReportFileName(deptKey, now) + u".ZRP"_s;
        files.push_back({zrp + u".tmp"_s, zrp});
        WriteFile(files.back().temporary, outcome.zText.toUtf8());
        Probe(mProbe, ZStep::ZrpWritten);

        Probe(mProbe, ZStep::BeforeCommit);
        tx.Commit();
    } catch (...) {
        removeTemporaries();
        const std::exception_ptr failure = std::current_exception();
        outcome.reason = ReasonOf(failure);
        // Wherever the loss was met (a counter, a statement, the commit), the cashier reads it.
        if (ConnectionWasLost(failure, mDb))
            outcome.reason = kConnectionLost;
        outcome.zText.clear();
        outcome.zId = 0;
        outcome.xrapId = 0;
        mPrompts.Wait(false);
        if (emptySet) {
            CurrentDialogs().ShowPosMessage(outcome.reason, false, 20, kRed);
        } else {
            QString text = kFailed;
            if (!outcome.reason.isEmpty())
                text += u'\n' + outcome.reason;
            CurrentDialogs().ShowPosMessage(text, false, 20, kMaroon);
        }
        // A quiet day still closes.
        if (emptySet)
            outcome.newProgramDate = CloseDay(now.date());
        return outcome;
    }
    try {
        // The Z stands whatever a probe does here; its files still carry temporary names.
        Probe(mProbe, ZStep::Committed);
    } catch (...) {
        (void)ReasonOf(std::current_exception());
    }
    mPrompts.Wait(false);
    outcome.done = true;
    outcome.stopped = false;

    // The Z stands from here on: a file that cannot take its name is reported, no more.
    for (const PendingFile& file : files) {
        const QString target = FreeName(file.final);
        if (!QFile::rename(file.temporary, target)) {
            QFile::remove(file.temporary);
            CurrentDialogs().ShowPosMessage(u"Z Raporu dosyası yazılamadı: "_s + file.final, false, 20, kRed);
            continue;
        }
        if (file.final.endsWith(u".ZRP"_s)) {
            outcome.zrpFile = target;
            ShowMsg(u"Rapor Kaydedildi : "_s + QFileInfo(target).fileName());
        } else {
            outcome.xmlFiles << target;
        }
    }
    mPrompts.Status(u"Z Raporu"_s);
    CurrentDialogs().ShowPosMessage(u"Z Raporu Tamamlandı."_s, false, 20, kMaroon);
    if (DayCloseSettings::PrintGraphic(request.dept))
        PrintXrapGraphic(mDb, outcome.xrapId);
    outcome.newProgramDate = CloseDay(now.date());
    return outcome;
}

std::optional<QDate> DayCloseService::CloseDay(const QDate& today)
{
    try {
        return CloseBusinessDay(mDb, today);
    } catch (...) {
        const QString reason = ReasonOf(std::current_exception());
        if (!reason.isEmpty())
            CurrentDialogs().ShowPosMessage(reason, false, 20, kRed);
        return std::nullopt;
    }
}

QString SaveReportText(const QString& text, const QString& deptOrGx, const QDateTime& now)
{
    QString path;
    try {
        path = FreeName(AppSubFolder(u"ZRAP"_s) + DayCloseService::ReportFileName(deptOrGx, now) + u".ZRP"_s);
        QString body = text;
        body.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u"\r\n"_s);
        if (!body.isEmpty() && !body.endsWith(u"\r\n"_s))
            body += u"\r\n"_s;
        WriteFile(path, body.toUtf8());
    } catch (const ESystemError& error) {
        SaveErrorLog(ErrorLogText(error));
        ShowError(error.Message());
    }
    ShowMsg(u"Rapor Kaydedildi : "_s + QFileInfo(path).fileName());
    return path;
}

std::optional<QDate> CloseBusinessDay(TSorvanaDB& db, const QDate& today)
{
    if (Pos.IntegrationMode == u"0"_s)
        return std::nullopt;
    const QDate programDate = GetProgramDate();
    if (!(programDate < today))
        return std::nullopt;
    if (db.Scalar(u"SELECT COUNT(*) FROM ADISYON"_s).toInt() != 0)
        return std::nullopt;
    const QDate next = programDate.addDays(1);
    SetProgramDate(next);
    DayCloseSettings::ResetReceiptNumberSettings();
    ShowMsg(u"Gün Kapatıldı ; Program Tarihi :"_s + next.toString(u"dd.MM.yyyy"_s));
    return next;
}

void PrintXrapGraphic(TSorvanaDB& db, qint64 xrapId)
{
    try {
        TDataSet rows(&db);
        rows.SetCommandText(u"SELECT * FROM XRAP WHERE ID = :ID"_s);
        rows.ParamByName(u"ID"_s) = xrapId;
        rows.Open();
        const PrintResult printed = PrintBillFastReport(u"Xrap.fr3"_s, &rows, nullptr, {});
        if (!printed.ok)
            CurrentDialogs().ShowPosMessage(printed.error, false, 20, kRed);
    } catch (...) {
        const QString reason = ReasonOf(std::current_exception());
        if (!reason.isEmpty())
            CurrentDialogs().ShowPosMessage(reason, false, 20, kRed);
    }
}
