#pragma once

#include <QDate>
#include <QString>

struct DatabaseFileCheck;
class TSorvanaDB;

#include <functional>
#include <vector>

class TFSDM;

// The main data module's start-up sequence and the small decisions around it: the status
// text, the skin of the day, the system language and the login name. The decisions are
// plain functions of their inputs, so the look of the program is settled without a window.

// One step of the start-up. A step whose errors are ignored swallows its own failures;
// the failure of any other step ends the start-up there.
struct StartupStep
{
    QString name; // what the step does ("OpenDatabase"), named in the error log when it fails
    bool errorsIgnored = false;
    std::function<void()> run;
};

// The start-up of `module` in order: the site folder, connection parameters, the connection
// (its files checked for damage) and its view, the working settings (StartupSettings, read
// in one step and applied by the later ones), the currency seed, the access, language and
// menu tables, the look, the e-invoice mode, the calendar switch and, while none is set, the question for the
// system password.
std::vector<StartupStep> StartupSteps(TFSDM& module);

// Runs the steps in order. A failing step that does not ignore its errors ends the run:
// a silent abort (its message already shown, or the user's own cancel) passes on as it is;
// any other error is shown once, as "Program başlatılamadı: " and its text, and then ends
// the run with EAbort. Returns normally only when every step ran.
void RunStartupSteps(const std::vector<StartupStep>& steps);

// Checks the pages of the connection's database files (SqlDialect::CheckDatabaseFiles, at most
// `limitMs`); a check cut short and a damaged file are noted in the error log with the engine's
// finding, which no message shows. The result as found.
DatabaseFileCheck CheckDatabaseFilesLogged(TSorvanaDB& db, int limitMs);

// Whose the status text is and what the program is connected to.
struct MainCaptionParts
{
    QDate programDate;
    QString user;
    int userLevel = 0;
    QString companyDbName;
    QString branchCode;
    QString branchCodes;
    QString baseCurrency;
    QString langCode;
    bool serverMode = false;
    QString defaultDatabase; // the main connection's database (server mode)
    QString dataSource;      // the main connection's data source (file database)
    QString version;
};

// The status text of the main window: "<date> : <user> (<level>) Logged In " followed by
// the company database, the branch part, the base currency and the language. The branch
// part is " Branch : <code> ", " All Branches " or " Branches : <codes>".
QString MainCaptionText(const MainCaptionParts& parts);

// The skin name that means the platform's own style, without a skin.
inline constexpr char16_t kNativeSkin[] = u"Native";

// The skin of a day when no theme is chosen, by the whole-day number of the date (days
// since 30 December 1899) modulo 5: 1 Lilian, 2 Office2010Blue, 3 MoneyTwins,
// 4 Xmas2008Blue, 0 Caramel.
QString SkinOfDay(const QDate& date);
// The skin to apply: "Native" for a right-to-left application or the theme "Native"; the
// theme itself when set; else the skin of the day.
QString ChooseSkin(const QString& theme, const QDate& today, bool rightToLeft);

// True when the language name contains TURKISH, TURKEY, TÜRKİYE, TÜRKÇE, Turkish, Turkey,
// Türkiye or Türkçe, written exactly so.
bool IsTurkishLanguageName(const QString& name);
// The name of the system's language and country as the operating system reports them
// ("Turkish (Türkiye)"), at most 50 characters.
QString SystemLanguageName();
bool IsTurkishSystem();

// The name the user logged in to the operating system with, at most 30 characters; empty
// when it cannot be told.
QString LoginUserName();
