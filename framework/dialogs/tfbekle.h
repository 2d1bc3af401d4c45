#pragma once

#include "tformml.h"

class BusySpinner;
class QLabel;

// The wait window "Lütfen Bekleyiniz..." with a changing message. While it is shown the
// other windows take no input, so the user cannot start another command before the
// work under it ends.
class TFBekle : public TFormML
{
    Q_OBJECT

public:
    explicit TFBekle(QWidget* parent = nullptr);

    // Shows `text` and paints it at once (the work runs on without the event loop).
    void SetMessage(const QString& text);

    BusySpinner* Image1 = nullptr;
    QLabel* Lmsg = nullptr;

public Q_SLOTS:
    // The window closes only when the work ends.
    void reject() override;

protected:
    void FormClose(CloseAction& action) override;
};
