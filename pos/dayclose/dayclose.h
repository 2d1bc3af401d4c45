#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class TSorvanaDB;

// What the Z report asks of the person running it. The program shows dialogs; a headless
// or scripted run answers from its own values. A prompt may throw EAbort to stop the Z.
class ZPrompts
{
public:
    virtual ~ZPrompts() = default;
    // The Z password (or the system password while it is unset); false ends the Z silently.
    virtual bool AskZPassword() = 0;
    // "Adisyonlarınız Arsivlenecek; Tüm İşlemlerinizi Tamamladınız mı ?"
    virtual bool ConfirmArchive() = 0;
    // "Tüm Departmanlara Ait Z Raporu Alınacak. Emin misiniz ?" (general Z only).
    virtual bool ConfirmGeneral() = 0;
    virtual void Status(const QString& text) { (void)text; }
    virtual void Wait(bool on) { (void)on; }
};

// The points of the Z's transaction a probe is told about, in order.
enum class ZStep
{
    OpenChecked,
    SetFixed,
    OrphansDeleted,
    TextBuilt,
    Archived,
    XmlWritten,
    StockPosted,
    Deleted,
    XrapWritten,
    ZrpWritten,
    BeforeCommit,
    // After the commit, before the files take their final names; throwing here does not
    // undo the Z.
    Committed,
};

// Told of each step the Z reaches; throwing from Reached fails the Z at that point (tests
// inject failures and crashes through it).
class ZProbe
{
public:
    virtual ~ZProbe() = default;
    virtual void Reached(ZStep step) = 0;
};

struct ZRequest
{
    QString dept;
    QString deptName;
    bool general = false;
    // The Z's clock: file names, XRAP.SAAT and the day close's "today".
    QDateTime now;
};

struct ZOutcome
{
    bool done = false;      // committed
    bool stopped = false;   // ended by a prompt, a refusal or a failure before anything changed
    QString reason;         // why the Z was refused or failed
    QString zText;
    QString zrpFile;
    QStringList xmlFiles;
    qint64 zId = 0;         // the ZRAP counter's number of this Z
    qint64 xrapId = 0;      // this Z's XRAP row
    std::optional<QDate> newProgramDate;
};

// The Z report and the day close: one transaction over a fixed set of closed bills that
// builds the report text, archives, exports, posts stock and deletes exactly that set.
class DayCloseService
{
public:
    // `probe` is not owned and may be null.
    DayCloseService(TSorvanaDB& db, ZPrompts& prompts, ZProbe* probe = nullptr);

    // Shows its own messages and never throws; a failure rolls everything back and
    // leaves no file behind.
    ZOutcome RunZ(const ZRequest& request);

    // <dept or GX><yyyyMMdd><HHmmss>
    static QString ReportFileName(const QString& deptOrGx, const QDateTime& now);

private:
    // The day close after a Z; its failure is shown and the Z stands.
    std::optional<QDate> CloseDay(const QDate& today);

    TSorvanaDB& mDb;
    ZPrompts& mPrompts;
    ZProbe* mProbe = nullptr;
};

// Saves a report text as ZRAP/<name>.ZRP in the site folder (UTF-8, CRLF, atomically) and
// says "Rapor Kaydedildi : <file>"; returns the path. EAbort after showing the error.
QString SaveReportText(const QString& text, const QString& deptOrGx, const QDateTime& now);

// Moves the program date one day on when the site is not in hotel mode, the program date
// is before `today` and no bill is left; resets "Fis Noları" 01-08. The new date, or
// nullopt when the conditions are not met.
std::optional<QDate> CloseBusinessDay(TSorvanaDB& db, const QDate& today);

// Prints the XRAP row `xrapId` on the laid-out "Xrap.fr3"; a failure is shown, never thrown.
void PrintXrapGraphic(TSorvanaDB& db, qint64 xrapId);
