#pragma once

#include "tfsimple.h"
#include "timewindow.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

// "X Raporu Saat Aralığını Giriniz...": the closing-time window of the X report, typed
// on a touch pad. "&Raporu Hazırla" closes with OK and the two times normalised to
// "HH:mm" (a text that is not a time becomes "00:00" for the start, "23:59" for the
// end); "&Vazgeç" changes nothing.
class TFXRapFilitre : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFXRapFilitre(QWidget* parent = nullptr);

    // The texts the edits start with (by default "00:00" and "23:59").
    void SetTimes(const QString& start, const QString& end);
    QString StartText() const;
    QString EndText() const;
    // The window the two texts give.
    TimeWindow Window() const;

    QLabel* pnlDepartman = nullptr;
    QLabel* lblRaporSaati = nullptr;
    QLineEdit* EBas = nullptr;
    QLineEdit* EBit = nullptr;
    QWidget* pnlTus = nullptr;
    // "0" … "9" and ":", appending their caption to the focused edit.
    QList<QPushButton*> PadKeys;
    QPushButton* btnSil = nullptr;

protected:
    void FormShow() override;
    bool PostCheck() override;

private:
    void PadKeyClick(const QString& caption);
    void btnSilClick();
    // The edit that has the focus; null when the focus is elsewhere.
    QLineEdit* FocusedEdit() const;
};

// A time typed as "H:M", "HH:MM" (or with seconds) as the window shows it, "HH:mm"; a text
// that is no time of day is "00:00" for the start and "23:59" for the end (`isEnd`).
QString NormaliseReportTime(const QString& text, bool isEnd);

// Shows the window modally; the normalised start and end texts, also kept in
// Pos.XReportStartTime and Pos.XReportEndTime, or std::nullopt when cancelled (the working
// values then stay as they were).
std::optional<std::pair<QString, QString>> AskXReportTimes(const QString& start = QStringLiteral("00:00"),
                                                           const QString& end = QStringLiteral("23:59"),
                                                           QWidget* parent = nullptr);
