#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The point of sale's large-text message window "Sorvana POS": one text in a chosen size
// and colour, an OK button and, when asked, a cancel button. The application keeps one
// window (object name "FMesajForm"), made on first use.
class TFMesajForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;

    // Shows the application's window modally with `text` in `fontSize` points (0 means 10)
    // and the colour `rgb` (0xRRGGBB); returns ResultOk or ResultCancel (also for Esc).
    static int Execute(const QString& text, bool cancelVisible, int fontSize, quint32 rgb);

    explicit TFMesajForm(QWidget* parent = nullptr);

    // Sets the window up for one message, as Execute does before showing it.
    void Prepare(const QString& text, bool cancelVisible, int fontSize, quint32 rgb);

    QLabel* lblMesaj = nullptr;
    QPushButton* BtnPost = nullptr;
    QPushButton* BtnVazgec = nullptr;

public Q_SLOTS:
    void reject() override;
};
