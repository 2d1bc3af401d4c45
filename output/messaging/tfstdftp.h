#pragma once

#include "ftptransfers.h"
#include "tformml.h"

#include <atomic>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "ftp bağlantısı": what a transfer of report files does: a line per file transferred
// (green), a line per failure with its reason (red), the current step, and "&Kapat" once the
// batch has ended. While a batch runs the window is modal, its picture moves and "&Durdur"
// stops the batch; closing it then stops the batch too.
class TFStdFtp : public TFormML, public FtpTransferLog
{
    Q_OBJECT

public:
    explicit TFStdFtp(QWidget* parent = nullptr);

    QPlainTextEdit* mmGeldi = nullptr;
    QPlainTextEdit* mmGelmedi = nullptr;
    QProgressBar* Image1 = nullptr;
    QLabel* pnlStatus = nullptr;
    QPushButton* btnDurdur = nullptr;
    QPushButton* btnKapat = nullptr;

    // From any thread: shown on the window's.
    void Status(const QString& text) override;
    void Line(const FtpLine& line) override;

    // Empties both lists and the status.
    void Clear();
    // A batch starts: shown modal, `cancel` (which outlives the batch) set by "&Durdur".
    void BatchStarted(std::atomic_bool* cancel);
    // The batch has ended: the window stays open, not modal, with "&Kapat".
    void BatchEnded();

protected:
    void FormClose(CloseAction& action) override;

private:
    void Stop();

    std::atomic_bool* mCancel = nullptr;
};
