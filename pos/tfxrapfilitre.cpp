#include "tfxrapfilitre.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFXRapFilitre::TFXRapFilitre(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FXRapFilitre"_s);
    setWindowTitle(u"X Raporu Saat Aralığını Giriniz..."_s);
    Modal = true;
    EBas = new QLineEdit(Panel3);
    EBit = new QLineEdit(Panel3);
}

void TFXRapFilitre::SetTimes(const QString& start, const QString& end)
{
    EBas->setText(start);
    EBit->setText(end);
}

QString TFXRapFilitre::StartText() const
{
    return EBas->text();
}

QString TFXRapFilitre::EndText() const
{
    return EBit->text();
}

void TFXRapFilitre::FormShow()
{
    TFSimple::FormShow();
}

bool TFXRapFilitre::PostCheck()
{
    return true;
}

std::optional<std::pair<QString, QString>> AskXReportTimes(const QString& start, const QString& end, QWidget* parent)
{
    Q_UNUSED(start);
    Q_UNUSED(end);
    Q_UNUSED(parent);
    return std::nullopt;
}
