#include "inifile.h"

#include "codepage.h"
#include "ownerfiles.h"

#include "eabort.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>


#include <algorithm>

namespace {

// Windows INI names compare case-insensitively in ASCII only; other letters must match exactly.
bool SameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

QString OneLine(QString text)
{
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code == 0x7F)
            c = QLatin1Char(' ');
    }
    return text.trimmed();
}

bool IsControlByte(uchar c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') || c == 0x7F;
}

// Whether the bytes hold at least one complete UTF-8 sequence of more than one byte.
bool HasUtf8Sequence(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar lead = uchar(bytes[i]);
        const int following = lead >= 0xC2 && lead <= 0xDF   ? 1
                              : lead >= 0xE0 && lead <= 0xEF ? 2
                              : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                             : 0;
        if (following == 0 || i + following >= bytes.size())
            continue;
        bool complete = true;
        for (int j = 1; j <= following && complete; ++j)
            complete = (uchar(bytes[i + j]) & 0xC0) == 0x80;
        if (complete)
            return true;
    }
    return false;
}

} // namespace

IniFile::IniFile(const QString& path) : mPath(path)
{
    mSections.push_back(Section{false, {}, {}, {}});
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw ESystemError(QStringLiteral("Dosya okunamadı: %1 (%2)").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ESystemError(QStringLiteral("Dosya okunamadı: %1 (%2)").arg(path, file.errorString()));
    Load(bytes);
}

IniFile::IniFile(const QString& path, const QByteArray& bytes) : mPath(path)
{
    mSections.push_back(Section{false, {}, {}, {}});
    Load(bytes);
}

void IniFile::Load(const QByteArray& bytes)
{
    if (const std::optional<QString> damage = TextDamage(bytes))
        throw ESystemError(QStringLiteral("Dosya bozuk: %1 (%2)").arg(mPath, *damage));
    Parse(DecodeUtf8OrCp1254(bytes));
}

std::optional<QString> IniFile::TextDamage(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16 kodlu");
    if (bytes.contains('\0'))
        return QStringLiteral("ikili veri içeriyor");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Files from DOS times may end with the end-of-file mark.
        if (IsControlByte(uchar(bytes[i])) && !(bytes[i] == '\x1A' && i == bytes.size() - 1))
            return QStringLiteral("denetim karakteri içeriyor");
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return std::nullopt;
    // Not UTF-8, so it is read as Windows-1254: it must hold only bytes that code page
    // defines, and no UTF-8 characters beside broken ones (a UTF-8 file cut off or mixed).
    for (const char c : bytes) {
        switch (uchar(c)) {
        case 0x81:
        case 0x8D:
        case 0x8E:
        case 0x8F:
        case 0x90:
        case 0x9D:
        case 0x9E:
            return QStringLiteral("tanımsız bayt içeriyor");
        default:
            break;
        }
    }
    if (HasUtf8Sequence(bytes))
        return QStringLiteral("UTF-8 metni bozuk veya yarım");
    return std::nullopt;
}

void IniFile::Parse(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end does not open another, empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    int number = 0;
    for (QString& line : lines) {
        ++number;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
            mSections.push_back(Section{true, name, line, {}});
            continue;
        }
        Line entry;
        entry.text = line;
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (!trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#')) && eq > 0) {
            entry.key = trimmed.left(eq).trimmed();
            entry.value = trimmed.mid(eq + 1).trimmed();
            entry.isKey = !entry.key.isEmpty();
        }
        const bool comment = trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
        // A final end-of-file mark of an old file stands on a line of its own.
        if (!entry.isKey && !comment && !trimmed.isEmpty() && trimmed != QStringLiteral("\x1A") &&
            mFirstStrayLine == 0)
            mFirstStrayLine = number;
        mSections.back().lines.push_back(std::move(entry));
    }
}

const IniFile::Section* IniFile::FindSection(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (const Section& section : mSections) {
        if (section.headed && SameName(section.name, wanted))
            return &section;
    }
    return nullptr;
}

IniFile::Section* IniFile::FindSection(const QString& name)
{
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const IniFile::Line* IniFile::FindKey(const Section& section, const QString& key)
{
    const QString wanted = key.trimmed();
    for (const Line& line : section.lines) {
        if (line.isKey && SameName(line.key, wanted))
            return &line;
    }
    return nullptr;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Section* s = FindSection(section);
    const Line* line = s ? FindKey(*s, key) : nullptr;
    return line ? line->value : defaultValue;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    const Section* s = FindSection(section);
    return s && FindKey(*s, key);
}

bool IniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

QStringList IniFile::Sections() const
{
    QStringList names;
    for (const Section& section : mSections) {
        if (section.headed && FindSection(section.name) == &section)
            names.append(section.name);
    }
    return names;
}

QStringList IniFile::Keys(const QString& section) const
{
    QStringList keys;
    const Section* s = FindSection(section);
    if (!s)
        return keys;
    for (const Line& line : s->lines) {
        if (line.isKey && FindKey(*s, line.key) == &line)
            keys.append(line.key);
    }
    return keys;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = OneLine(section);
    const QString keyName = OneLine(key);
    const QString text = OneLine(value);
    Section* s = FindSection(sectionName);
    if (!s) {
        mSections.push_back(Section{true, sectionName, {}, {}});
        s = &mSections.back();
    }
    if (Line* line = const_cast<Line*>(FindKey(*s, keyName))) {
        // Writing what the file holds already changes nothing, so a file read and written
        // back unchanged is not saved again.
        if (line->value != text) {
            line->value = text;
            line->text.clear();
            mModified = true;
        }
        return;
    }
    mModified = true;
    // After the section's last key, so comments and blank lines before the next section stay there.
    auto last = std::find_if(s->lines.rbegin(), s->lines.rend(), [](const Line& l) { return l.isKey; });
    s->lines.insert(last.base(), Line{true, keyName, text, {}});
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    const QString wanted = key.trimmed();
    const QString sectionName = section.trimmed();
    for (Section& s : mSections) {
        if (!s.headed || !SameName(s.name, sectionName))
            continue;
        const auto removed = std::remove_if(s.lines.begin(), s.lines.end(), [&](const Line& l) {
            return l.isKey && SameName(l.key, wanted);
        });
        if (removed != s.lines.end()) {
            s.lines.erase(removed, s.lines.end());
            mModified = true;
        }
    }
}

void IniFile::EraseSection(const QString& section)
{
    const QString sectionName = section.trimmed();
    const auto removed = std::remove_if(mSections.begin(), mSections.end(), [&](const Section& s) {
        return s.headed && SameName(s.name, sectionName);
    });
    if (removed != mSections.end()) {
        mSections.erase(removed, mSections.end());
        mModified = true;
    }
}

QString IniFile::ToText() const
{
    QString text;
    for (const Section& section : mSections) {
        if (section.headed) {
            text += section.header.isEmpty() ? u'[' + section.name + u']' : section.header;
            text += u'\n';
        }
        for (const Line& line : section.lines) {
            text += line.text.isEmpty() && line.isKey ? line.key + u'=' + line.value : line.text;
            text += u'\n';
        }
    }
    return text;
}

void IniFile::Save()
{
    QSaveFile file(mPath);
    const auto fail = [&](const QString& reason) {
        throw ESystemError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(mPath, reason));
    };
    // Owner-only before any content reaches the disk, so a secret is never readable by others.
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly))
        fail(file.errorString());
    const QByteArray bytes = ToText().toUtf8();
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
    mModified = false;
}
