#pragma once

#include "tformml.h"

#include <optional>

class QLabel;
class QPushButton;

// The number pad "Sayı Girişi" for touch screens: digits, the decimal comma, "←" (one
// character back), "CE" (clear), "Çık" (cancel) and "Devam" (accept). "Devam" refuses a
// text that is no number, with a message, and the pad stays open.
class TFRakamGir : public TFormML
{
    Q_OBJECT

public:
    explicit TFRakamGir(QWidget* parent = nullptr);

    // The text typed ("12,5"), or std::nullopt after "Çık".
    static std::optional<QString> Ask(const QString& caption = {});

    // The typed text.
    QString Text() const;

    QLabel* edtTutar = nullptr;
    // cxButton1 .. cxButton9 are "1" .. "9", cxButton10 "0", cxButton11 ",", cxButton12
    // "CE", cxButton13 "Çık", cxButton14 "Devam", cxButton15 "←".
    QList<QPushButton*> Buttons;

protected:
    void cxButton1Click(const QString& caption);
    void cxButton12Click();
    void BackspaceClick();
    void DevamClick();
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;
};
