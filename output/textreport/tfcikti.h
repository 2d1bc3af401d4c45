#pragma once

#include "printersink.h"
#include "textreportwindow.h"
#include "tformml.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

// "Rapor Çiktisi": a report's text in a fixed-pitch, unwrapped view, with F1 save, F2
// font, F3 open, F4 Windows print, F5 raw print, F6 hint, F7 mail, F8 settings and F9
// close. The caller sets the caption and the lines and shows it modally.
class TFCikti : public TFormML
{
    Q_OBJECT

public:
    explicit TFCikti(QWidget* parent = nullptr);
    ~TFCikti() override;

    QPlainTextEdit* M = nullptr;
    QAction* FontuDegistir1 = nullptr;  // pop-up menu of M
    QToolBar* ToolBar1 = nullptr;
    QToolButton* BtnKaydet = nullptr;   // F1
    QToolButton* BtnFont = nullptr;     // F2
    QToolButton* BtnAc = nullptr;       // F3
    QToolButton* BtnGrafik = nullptr;   // F4
    QToolButton* BtnText = nullptr;     // F5
    QToolButton* BtnEMail = nullptr;    // F7
    QAction* SendMail1 = nullptr;
    QToolButton* BtnAyarlar = nullptr;  // F8
    QToolButton* BtnKapat = nullptr;    // F9
    QGroupBox* GroupBox1 = nullptr;     // "Windowsta Yazdirirken"
    QLineEdit* ESS = nullptr;           // lines per page of the Windows print
    QLineEdit* EFB = nullptr;           // font size of the Windows print
    QStatusBar* StatusBar1 = nullptr;

    void SetLines(const QStringList& lines);
    QStringList Lines() const;
    // The text engine's page-header lines for the raw print; empty: taken from the text.
    void SetHeaders(const QString& header1, const QString& header2);

    void SaveText();          // F1
    void ChangeFont();        // F2, "Fontu Degistir"
    void OpenText();          // F3
    void WindowsPrint();      // F4
    void DosPrint();          // F5
    void ShowFilterHint();    // F6
    void SendMail();          // F7
    void OpenSetup();         // F8
    void ShowPageEstimate();  // double-click on the toolbar

    // Screen font and Windows print values from the setup: the font of M and the edits.
    void ApplySetup(const QString& screenFontName, int screenFontSize, const QString& lines, const QString& fontSize);
    // The header lines the raw print repeats.
    const QString& Header1() const { return mHeader1; }
    const QString& Header2() const { return mHeader2; }
    // The font dialog on M's font; the chosen family and size, or false when cancelled.
    bool AskFont(QString& family, int& pointSize);

    // The report window open now (the innermost), for the setup; nullptr when none.
    static TFCikti* OpenWindow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString mHeader1;
    QString mHeader2;
    QPointer<TFCikti> mPreviousOpen;
};

inline constexpr char16_t kFilterHint[] = u"Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz";

// Shows `lines` in a report window captioned `caption`, modally, through the dialog seam,
// and frees it. Fails only without a widget application.
PrintResult ShowCikti(const QString& caption, const QStringList& lines, QWidget* parent = nullptr);
PrintResult ShowCikti(const QString& caption, const QStringList& lines, const QString& header1,
                      const QString& header2, QWidget* parent = nullptr);

// The text report window of the program: TFCikti.
class GuiTextReportWindow : public TextReportWindow
{
public:
    PrintResult ShowTextReport(const QString& caption, const QStringList& lines) override;
};
