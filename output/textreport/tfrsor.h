#pragma once

#include "tformml.h"

#include <QString>

class QGroupBox;
class QPushButton;

// The modal results of the destination question. The close box gives the platform's
// cancel (2), which is not an answer of its own: callers read it as "screen".
inline constexpr int kFRSorCloseBox = 2;
inline constexpr int kFRSorEkran = 11;
inline constexpr int kFRSorIptal = 12;
inline constexpr int kFRSorDizayn = 13;
inline constexpr int kFRSorYazdir = 14;
inline constexpr int kFRSorMail = 15;

// Where a laid-out report goes, as read from the question's modal result.
enum class ReportDestination
{
    Screen,
    Cancel,
    Design,
    Print,
    Mail
};

// 12 cancel, 13 design, 14 print, 15 mail; anything else (11, the close box's 2, a result
// of a form that could not be shown) is the screen.
ReportDestination DestinationOf(int modalResult);

// The name the installation's upload access code is stored under ("Sistem" section, as a
// hash; a code typed into the settings window is hashed at its first use). An empty code
// refuses every upload, saying where it is set; so does a user without the design right
// ("FR Rapor Tasarım", right 3).
inline constexpr char16_t kUploadCodeName[] = u"FTP Upload Şifresi";
inline constexpr char16_t kWrongUploadCode[] = u"Upload şifresi yanlış.";
inline constexpr char16_t kUploadCodeNotSet[] =
    u"FTP upload şifresi belirlenmemiş. Çalışma Paremetreleri'nde \"Sistem\" bölümünün \"FTP Upload "
    u"Şifresi\" "
    u"satırına yazınız.";

// "Rapor Çıktısı": asks users of a higher level where the layout CurrentReportFile goes, and
// exchanges that layout with the update server ("FR3/" + CurrentReportFile, whatever the
// user's language folder) without closing.
class TFRSor : public TFormML
{
    Q_OBJECT

public:
    explicit TFRSor(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QPushButton* btnEkran = nullptr;
    QPushButton* btnYazdir = nullptr;
    QPushButton* btnMail = nullptr;
    QPushButton* btnDizayn = nullptr;
    QPushButton* btnIptal = nullptr;
    QPushButton* btnftpguncelle = nullptr;
    QPushButton* btnUpload = nullptr;

    // The close box and Escape end the form with kFRSorCloseBox.
    void reject() override;

protected:
    void FormShow() override;

private:
    // Fetches the layout again once the system password is given; a failure is shown.
    void btnftpguncelleClick();
    // Sends the layout up for a user with the design right once the upload access code is
    // typed; a missing right or a wrong code is told.
    void btnUploadClick();
};

// Shows TFRSor through the dialog seam (form name "TFRSor") and reads its answer.
ReportDestination AskReportDestination();
