#pragma once

#include "dayclose.h"
#include "tfsimple.h"
#include "xreport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

// The Z report's questions asked on screen: the Z password (the system password while
// it is unset; a wrong answer ends the Z without a message), the archive question as a
// large-text message, the general Z's confirmation, the wait cursor and the status line.
class GuiZPrompts : public ZPrompts
{
public:
    bool AskZPassword() override;
    bool ConfirmArchive() override;
    bool ConfirmGeneral() override;
    void Status(const QString& text) override;
    void Wait(bool on) override;
};

// The X report window: builds the report of its request when shown (after the X
// password), prints it, shows it in the text report window, saves it as a report file,
// loads old Z reports and runs the Z report, whose text it shows afterwards.
class TFXRaporu : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFXRaporu(QWidget* parent = nullptr);

    // Which bills the report covers; set before the window is shown.
    XReportRequest Request;
    // The report's clock; the time of each build when not set.
    QDateTime Now;

    QPlainTextEdit* MX1 = nullptr;
    QPushButton* BtnYaz = nullptr;    // "&Yazdır"
    QPushButton* BitBtn1 = nullptr;   // "Z Raporu"
    QPushButton* BitBtn2 = nullptr;   // "&Z Raporu", hidden
    QPushButton* BtnKaydet = nullptr; // "&Dosyala", hidden
    QMenuBar* MainMenu1 = nullptr;
    QAction* XRaporuAc1 = nullptr;
    QAction* XRaporuYazdir1 = nullptr;
    QAction* Dosyayakaydet1 = nullptr;
    QAction* ZRaporuAl1 = nullptr;
    QAction* Kapat1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* EskiZRaporu1 = nullptr;

    // The report's text as shown.
    QString Text() const;
    QStringList Lines() const;

    // Builds the report: the X password, then the bills and the text. False when the
    // password was refused, there was no bill or the connection was lost (the message shown).
    bool XRaporuClick();
    // "&Yazdır": the text on the Windows printer with its size and bold markers and
    // page footers.
    void BtnYazClick();
    // "X Raporu Yazdır": the text as a document titled "X RAPORU".
    void XRaporuYazdirClick();
    // "X Raporu Ac": the text in the text report window.
    void XRaporuAcClick();
    // "&Dosyala", "Dosyaya kaydet": the text as a report file in ZRAP.
    void BtnKaydetClick();
    // "Z Raporu", "&Z Raporu", "Z Raporu Al".
    void BitBtn2Click();
    // "Eski Z Raporu": the old-Z password, then a .ZRP file of ZRAP into the text box.
    void EskiZRaporuClick();
    // Loads a report file into the text box: UTF-8, or Windows-1254 for older files.
    void LoadReportFile(const QString& path);

protected:
    void FormShow() override;
    // "&X Raporu" rebuilds, then closes the window with OK.
    bool PostCheck() override;

private:
    // XRaporuClick without its handling of a lost connection.
    bool ShowReport();
    void EnableReportButtons(bool enabled);
    // A stored report's text (CR LF lines) in the text box, the caret at its start.
    void ShowReportText(QString text);
    QDateTime ReportNow() const;
    QString FileKey() const;
};

// The X report of the logged-in department (or of all departments when `general`): asks
// the time window (TFXRapFilitre), then shows TFXRaporu. False when the time window was
// cancelled.
bool ShowXReport(bool general, QWidget* parent = nullptr);
