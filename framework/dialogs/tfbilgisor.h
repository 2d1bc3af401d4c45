#pragma once

#include "tformml.h"

#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;

// The one-line prompt "Bilgi Sor": the caller's question over an entry, "&Onayla" and
// "&Vazgeç". As the new-database prompt it refuses an empty answer.
class TFBilgiSor : public TFormML
{
    Q_OBJECT

public:
    explicit TFBilgiSor(QWidget* parent = nullptr);

    // Asks one line under the window caption `caption` with `prompt` over the entry,
    // starting from `value` (selected). With `requireText` an empty answer is refused with
    // a message and the prompt stays. std::nullopt when cancelled.
    static std::optional<QString> Ask(const QString& caption, const QString& prompt, const QString& value = {},
                                      bool requireText = true);

    // Whether "&Onayla" refuses an empty answer.
    bool RequireText = true;

    QGroupBox* GBBaslik = nullptr;
    QLineEdit* TEdit = nullptr;
    QPushButton* cxButton1 = nullptr; // "&Vazgeç"
    QPushButton* cxButton2 = nullptr; // "&Onayla"

protected:
    void cxButton2Click();
    void FormShow() override;
};
