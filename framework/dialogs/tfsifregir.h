#pragma once

#include "tfsimple.h"

#include <optional>

class QLabel;
class QLineEdit;

// The password dialog "Şifre Giriş": one masked entry. Its caller reads SifreGirildi and
// Sifre after it closes.
class TFSifreGir : public TFSimple
{
    Q_OBJECT

public:
    explicit TFSifreGir(QWidget* parent = nullptr);

    // Asks a password under `caption` (the title bar), with `prompt` above the entry when
    // given; std::nullopt when cancelled.
    static std::optional<QString> Ask(const QString& caption, const QString& prompt = {});

    // True when the user confirmed.
    bool SifreGirildi = false;
    // The typed text; empty when cancelled.
    QString Sifre;

    QLabel* LPrompt = nullptr;
    QLineEdit* ESifre = nullptr;

protected:
    bool PostCheck() override;
    void BtnVazgecClick() override;
    void FormShow() override;
};
