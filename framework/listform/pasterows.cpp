/*
 * Adds rows copied from a spreadsheet to a dataset, asking the user wherever columns or lines
 * would be left out. The clipboard entry only fetches the text; the text entry parses it into
 * lines, maps cells to fields by the heading line or by column order, checks the lines and saves
 * them. A refusal at the first question returns nullopt, while later refusals leave through
 * AbortWithError, so a scope guard closes the wait window on those paths.
 */
#include "pasterows.h"

#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "listformrules.h"
#include "tddset.h"
#include "translate.h"
#include "tsorvanadb.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Bad lines listed in the question; the rest are counted.
constexpr int kListedBadLines = 10;

constexpr char16_t kCancelled[] = u"Kullanıcı İsteği İle İptal Edildi.";

bool HasProductColumn(const PastePlan& plan)
{
    return std::any_of(plan.targets.cbegin(), plan.targets.cend(),
                       [](const PasteTarget& t) { return t.kind == PasteTargetKind::Product; });
}

QString BadLinesQuestion(const PasteCheck& check)
{
    QString text = check.BadLinesText(kListedBadLines);
    // With 13 bad lines, ten are listed and the extra line counts the other 3.
    if (check.bad.size() > kListedBadLines)
        text += u"\n"_s + FormatMessage(u"... ve %d hatalı satır daha"_s, {int(check.bad.size()) - kListedBadLines});
    return text + u"\n\n"_s + Translate(u"Hatalı satırlar atlanarak diğerleri kaydedilsin mi ?"_s);
}

} // namespace

std::optional<PasteResult> ExceldenOku(TDDSet& dataSet, const QList<PasteColumn>& columns, const QString& caption,
                                       const QStringList& requiredNames)
{
    // Without a clipboard object the text is empty, which ends in the same message as an empty
    // clipboard.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return PasteRowsText(dataSet, columns, caption, clipboard ? clipboard->text() : QString(), requiredNames);
}

std::optional<PasteResult> PasteRowsText(TDDSet& dataSet, const QList<PasteColumn>& columns, const QString& caption,
                                         const QString& text, const QStringList& requiredNames)
{
    // The double blanks belong to the question as the system has always asked it.
    if (!Confirm(Translate(u"Excelden Kolon Başlıkları ile  Hafızaya Aldığınız Satırları "_s) + caption +
                 Translate(u" ne  Kopyalacaktır ; Emin misiniz ?"_s)))
        return std::nullopt;
    if (text.trimmed().isEmpty())
        AbortWithError(
            Translate(u"Önce aktarmak istediğiniz satırları excelden kolon başlıkları ile birlikte hafızaya kopyalayınız!"_s));
    const bool header = Confirm(Translate(u"İlk satırda kolon başlıkları var mı?"_s));

    ShowWaitForm(Translate(u"Excelden Veriler Okunuyor"_s));
    // Closes the wait window when an abort below leaves the function by exception.
    auto closeWait = qScopeGuard([] { CloseWaitForm(); });
    QList<PastedLine> lines = ParsePastedText(text);
    PastePlan plan;
    // The heading line is taken out of the lines, so it is neither checked nor saved as a row.
    if (header && !lines.isEmpty()) {
        plan = MatchPasteHeader(dataSet, columns, lines.takeFirst().cells);
        if (!plan.unmatched.isEmpty() &&
            !Confirm(Translate(u"Aşağıdaki alanlar bulunamadı. Bu alanlar aktarılmadan devam edilsin mi ?"_s) +
                     u"\n\n"_s + UnmatchedHeaderText(plan.unmatched)))
            AbortWithError(Translate(QString::fromUtf16(kCancelled)));
    } else {
        plan = PasteColumnOrderPlan(dataSet, columns);
    }

    // Products are loaded only when a column needs them; otherwise the check gets an empty set.
    PasteProducts products;
    if (HasProductColumn(plan) && dataSet.Connection())
        products = PasteProducts::Load(*dataSet.Connection());
    const PasteCheck check = CheckPastedLines(dataSet, plan, lines, products, requiredNames);
    if (!check.bad.isEmpty() && !Confirm(BadLinesQuestion(check)))
        AbortWithError(Translate(QString::fromUtf16(kCancelled)));

    PasteResult result;
    try {
        result = SavePastedRows(dataSet, check, requiredNames, [](int done, int total) {
            SetWaitText(Translate(u"Excelden Satırlar Alınıyor "_s) + QString::number(done) + u"/"_s +
                        QString::number(total));
        });
    } catch (const EDatabaseError& error) {
        AbortWithError(ClassifyPostFailure(error, dataSet).message + u"\n"_s +
                       Translate(u"Aktarılan satırların hiçbiri kaydedilmedi."_s));
    } catch (const ESystemError& error) {
        AbortWithError(error.Message() + u"\n"_s + Translate(u"Aktarılan satırların hiçbiri kaydedilmedi."_s));
    }
    // Closed by hand so the wait window is gone before the result message; the guard is dismissed
    // first, or it would close it a second time.
    closeWait.dismiss();
    CloseWaitForm();
    ShowMsg(Translate(u"%d satır eklendi, %d satır atlandı."_s), {result.added, result.skipped});
    return result;
}
