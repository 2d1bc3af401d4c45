/*
 * Computes texts and positions for the classic list form from plain values, so each function can
 * be called alone and in any order. They keep no state between calls, and the layout functions
 * return coordinates that the caller has to apply to its controls.
 */
#include "classiclist.h"

#include "edatabaseerror.h"
#include "translate.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ClassicList {

QString CounterText(qint64 count, const QString& eTop, bool translated)
{
    // The limit is compared as text, so a table that holds exactly 100 rows also gets the
    // first-rows text under a limit of "100". Otherwise 1250 rows read "Toplam : 1.250 Kayıt".
    if (count != 0 && eTop.trimmed() == QString::number(count))
        return Translate(u"İlk "_s) + eTop.trimmed() + Translate(u" Kayıt ... Hepsi İçin % İle Filitreleyiniz... "_s);
    // The exact number: a rounded count would hide rows.
    const QString number = QLocale(QLocale::Turkish, QLocale::Turkey).toString(count);
    return translated ? u"Total : "_s + number + u" Records"_s : u"Toplam : "_s + number + u" Kayıt"_s;
}

QString ExpandPlaceholders(const QString& text,
                           const std::function<std::optional<QString>(const QString& name)>& fieldValue)
{
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u':') {
            result.append(c);
            ++i;
            continue;
        }
        // Only a blank ends a name, so in ":KODU-:ADI" the name asked for is "KODU-:ADI". The
        // blank itself is not skipped but copied in the next round.
        qsizetype end = text.indexOf(u' ', i + 1);
        if (end < 0)
            end = text.size();
        const QString name = text.mid(i + 1, end - i - 1);
        if (const std::optional<QString> value = fieldValue(name))
            result.append(*value);
        i = end;
    }
    return result;
}

QList<RecordSlot> RecordPageLayout(const QList<RecordField>& fields)
{
    const auto shown = std::count_if(fields.begin(), fields.end(), [](const RecordField& f) { return f.tag != kTagNotOnRecordPage; });
    // Fewer fields start lower: 8 shown fields give (400 - 100) / 2 = 150, while 30 give 12.5,
    // which the minimum raises to 15.
    int top = std::max(15, static_cast<int>(std::nearbyint((400.0 - 12.5 * static_cast<double>(shown)) / 2.0)));
    int left = 15;
    QList<RecordSlot> slots;
    for (const RecordField& field : fields) {
        if (field.tag != kTagNotOnRecordPage) {
            if (field.tag == kTagNewRecordRow) {
                // At the start of a row the wrap below has already moved down, so only the extra
                // gap of 10 is added; in mid-row it is the row height of 25 plus that gap.
                top += left <= 100 ? 10 : 35;
                left = 15;
            }
            RecordSlot slot;
            slot.name = field.name;
            slot.kind = field.kind;
            slot.label = QRect(left, top + 3, 110, 17);
            left += 110;
            switch (field.kind) {
            case EditorKind::Lookup:
                slot.editor = QRect(left, top, 250, 21);
                break;
            case EditorKind::Check:
                slot.editor = QRect(left, top + 3, 100, 17);
                break;
            case EditorKind::Edit:
                slot.editor = QRect(left, top, 250, 21);
                break;
            }
            left += 260;
            slots.append(slot);
        }
        // One pair moves left from 15 to 385, a second one to 755, which is past 500 and wraps.
        if (left > 500) {
            top += 25;
            left = 15;
        }
    }
    return slots;
}

QPoint CentredPanel(const QSize& page, int toolbarHeight, const QSize& panel)
{
    // Trunc of the halves, as negative sizes may give.
    const auto half = [](int value) { return static_cast<int>(std::trunc(value / 2.0)); };
    return {half(page.width() - panel.width()), half(page.height() - toolbarHeight - panel.height())};
}

QList<int> SpreadButtons(int width, int buttonWidth, int count)
{
    QList<int> lefts;
    if (count <= 0)
        return lefts;
    // Three buttons of 80 in a width of 300 get cells of 100 and an offset of 10, thus 10, 110 and
    // 210. Pixels lost in the division stay free at the right.
    const int cell = width / count;
    const int offset = static_cast<int>(std::trunc((cell - buttonWidth) / 2.0));
    for (int i = 0; i < count; ++i)
        lefts.append(i * cell + offset);
    return lefts;
}

bool IsConnectionFailure(const std::exception& error)
{
    // The cast sees the real type only if the exception was caught by reference; a copy made as
    // std::exception would never match.
    const auto* database = dynamic_cast<const EDatabaseError*>(&error);
    return database && database->ErrorKind() == EDatabaseError::Kind::ConnectionFailed;
}

QString FileStem(const QString& name, int length)
{
    return name.left(length);
}

} // namespace ClassicList
