#include "replaceworddialog.h"

#include "formstyle.h"
#include "guard.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

ReplaceWordDialog::ReplaceWordDialog(const QString& caption, const QString& prompt, const QString& value,
                                     QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"ReplaceWordDialog"_s);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFont(FormFont());

    // Dialog units: a quarter of the average letter width, an eighth of the letter height.
    const QFontMetrics metrics(font());
    const QString letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s;
    const double unitX = metrics.horizontalAdvance(letters) / 52.0 / 4.0;
    const double unitY = metrics.height() / 8.0;
    const auto x = [unitX](int units) { return int(units * unitX + 0.5); };
    const auto y = [unitY](int units) { return int(units * unitY + 0.5); };

    Prompt = new QLabel(prompt, this);
    Prompt->setObjectName(u"Prompt"_s);
    Prompt->setWordWrap(true);
    Prompt->setFixedWidth(x(164));
    Prompt->move(x(8), y(8));
    Prompt->adjustSize();

    Edit = new QLineEdit(value, this);
    Edit->setObjectName(u"Edit"_s);
    Edit->setMaxLength(255);
    Edit->setFixedWidth(x(164));
    Edit->move(x(8), Prompt->geometry().bottom() + 1 + 5);
    Edit->selectAll();

    ReplaceAll = new QCheckBox(u"Tüm aynı kelimeleri değiştir."_s, this);
    ReplaceAll->setObjectName(u"ReplaceAll"_s);
    ReplaceAll->setFixedWidth(x(164));
    ReplaceAll->move(x(8), Edit->geometry().bottom() + 1 + 5);

    const int buttonTop = ReplaceAll->geometry().bottom() + 1 + 15;
    OkButton = new QPushButton(u"Tamam"_s, this);
    OkButton->setObjectName(u"OkButton"_s);
    OkButton->setGeometry(x(38), buttonTop, x(50), std::max(y(14), TouchSize(28)));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(u"İptal"_s, this);
    CancelButton->setObjectName(u"CancelButton"_s);
    CancelButton->setGeometry(x(92), buttonTop, x(50), std::max(y(14), TouchSize(28)));
    CancelButton->setAutoDefault(false);

    setFixedSize(x(180), OkButton->geometry().bottom() + 1 + 13);

    connect(OkButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { accept(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { reject(); }); });
}

std::optional<std::pair<QString, bool>> ReplaceWordDialog::Ask(const QString& caption, const QString& prompt,
                                                               const QString& value)
{
    ReplaceWordDialog dialog(caption, prompt, value);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::pair<QString, bool>(dialog.Edit->text(), dialog.ReplaceAll->isChecked());
}
