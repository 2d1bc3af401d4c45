/*
 * Lets a user who knows the password choose a stored Z report and returns its text ready for a
 * text box. The password comes first, then the file dialog, then the reading, and a refusal at
 * either of the first two steps ends it with an empty optional.
 */
#include "oldzreports.h"

#include "codepage.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "reportpasswords.h"
#include "sitefolder.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

using namespace Qt::StringLiterals;

std::optional<OldZReport> PickOldZReport(QWidget* parent, const QString& caption, const QString& dialogName)
{
    if (!AskReportPassword(u"Sistem"_s, QString::fromUtf16(kOldZReportsPasswordName),
                           u"Eski Z Raporları Şifresini Giriniz"_s))
        return std::nullopt;
    QFileDialog dialog(parent, caption, AppSubFolder(u"ZRAP"_s), u"Z Raporlari (*.ZRP *.zrp)"_s);
    dialog.setObjectName(dialogName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(u"ZRP"_s);
    const int result = CurrentDialogs().ModalForm(u"QFileDialog"_s, [&dialog] { return dialog.exec(); });
    const QStringList chosen = dialog.selectedFiles();
    // Both tests are needed: a cancelled dialog may still list a selection, and constFirst() must
    // not be called on an empty list.
    if (result != QDialog::Accepted || chosen.isEmpty())
        return std::nullopt;
    const QString path = chosen.constFirst();
    return OldZReport{path, ReadOldZReport(path)};
}

QString ReadOldZReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ShowError(path + u" okunamadı: "_s + file.errorString());
    // Older reports were written in Windows-1254, and every report ends its lines with CR LF.
    QString text = DecodeUtf8OrCp1254(file.readAll());
    // The pairs must be joined before the last line end is dropped, or the chop would leave a
    // stray CR. "A\r\nB\r\n" becomes "A\nB\n" and then "A\nB". Just one line end goes, so a blank
    // last line survives.
    text.replace(u"\r\n"_s, u"\n"_s);
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}
