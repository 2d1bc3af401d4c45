/*
 * Holds a report's lines in a plain-text box and gives them back as a list; SetHeaders keeps two
 * strings for the getters. GuiTextReportWindow and the short ShowCikti pass their call to the long
 * ShowCikti, which answers with a failure carrying kNoTextReportWindow, so callers must handle
 * that result.
 */
#include "tfcikti.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

TFCikti::TFCikti(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FCikti"_s);
    setWindowTitle(u"Rapor Çiktisi"_s);
    M = new QPlainTextEdit(this);
    M->setObjectName(u"M"_s);
}

TFCikti::~TFCikti() = default;

void TFCikti::SetLines(const QStringList& lines)
{
    M->setPlainText(lines.join(u'\n'));
}

// Splitting keeps empty parts: after SetLines with an empty list this returns one empty string,
// not an empty list. A line that itself holds a line feed comes back as two.
QStringList TFCikti::Lines() const
{
    return M->toPlainText().split(u'\n');
}

void TFCikti::SetHeaders(const QString& header1, const QString& header2)
{
    mHeader1 = header1;
    mHeader2 = header2;
}

void TFCikti::SaveText() {}
void TFCikti::ChangeFont() {}
void TFCikti::OpenText() {}
void TFCikti::WindowsPrint() {}
void TFCikti::DosPrint() {}
void TFCikti::ShowFilterHint() {}
void TFCikti::SendMail() {}
void TFCikti::OpenSetup() {}
void TFCikti::ShowPageEstimate() {}

void TFCikti::ApplySetup(const QString& /*screenFontName*/, int /*screenFontSize*/, const QString& /*lines*/,
                         const QString& /*fontSize*/)
{
}

// Answers as a cancelled dialog does and leaves both arguments untouched.
bool TFCikti::AskFont(QString& /*family*/, int& /*pointSize*/)
{
    return false;
}

TFCikti* TFCikti::OpenWindow()
{
    return nullptr;
}

void TFCikti::keyPressEvent(QKeyEvent* event)
{
    TFormML::keyPressEvent(event);
}

bool TFCikti::eventFilter(QObject* watched, QEvent* event)
{
    return TFormML::eventFilter(watched, event);
}

PrintResult ShowCikti(const QString& caption, const QStringList& lines, QWidget* parent)
{
    return ShowCikti(caption, lines, QString(), QString(), parent);
}

PrintResult ShowCikti(const QString& /*caption*/, const QStringList& /*lines*/, const QString& /*header1*/,
                      const QString& /*header2*/, QWidget* /*parent*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoTextReportWindow));
}

PrintResult GuiTextReportWindow::ShowTextReport(const QString& caption, const QStringList& lines)
{
    return ShowCikti(caption, lines);
}
