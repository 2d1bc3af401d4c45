/*
 * Opens the voucher form modally for one id and counts its save signals, so that a save outweighs
 * the way the dialog was closed.
 */
#include "voucherscreen.h"

#include "formopener.h"
#include "tfcariisl2.h"

#include <QPointer>

int VoucherScreen::ShowAccountVoucher(int id)
{
    int saved = 0;
    const int result = ShowModalForm(
        FormRegistry::Register<TFCariIsl2>(),
        [id, &saved](QDialog* opened) {
            auto* form = qobject_cast<TFCariIsl2*>(opened);
            if (!form)
                return;
            form->SetVoucherId(id);
            QObject::connect(form, &TFCariIsl2::VoucherSaved, form, [&saved] { ++saved; });
        },
        0, nullptr);
    // Without a save the dialog's own result is passed on.
    return saved > 0 ? ResultSaved : result;
}
