#include "gridlayoutstate.h"

#include "eabort.h"
#include "inifile.h"
#include "ownerfiles.h"
#include "sqlroutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString ColumnSection(const QString& view, int index)
{
    return view + u".Column"_s + QString::number(index + 1);
}

QString BandSection(const QString& view, int index)
{
    return view + u".Band"_s + QString::number(index + 1);
}

// Thrown inside the reader for a value it cannot take; the reader logs it and gives up.
struct BadLayout
{
    QString reason;
};

int ReadInt(const IniFile& ini, const QString& section, const QString& key, int defaultValue)
{
    if (!ini.ValueExists(section, key))
        return defaultValue;
    bool ok = false;
    const int value = ini.ReadString(section, key).trimmed().toInt(&ok);
    if (!ok)
        throw BadLayout{u"[%1] %2 sayı değil"_s.arg(section, key)};
    return value;
}

bool ReadBool(const IniFile& ini, const QString& section, const QString& key, bool defaultValue)
{
    return ReadInt(ini, section, key, defaultValue ? 1 : 0) != 0;
}

void WriteInt(IniFile& ini, const QString& section, const QString& key, int value)
{
    ini.WriteString(section, key, QString::number(value));
}

GridViewState ReadView(const IniFile& ini, const QString& view)
{
    const int version = ReadInt(ini, view, u"Version"_s, 0);
    if (version != kGridLayoutVersion)
        throw BadLayout{u"[%1] sürüm %2 okunamıyor"_s.arg(view).arg(version)};
    GridViewState state;
    state.version = version;
    state.filterRowVisible = ReadBool(ini, view, u"FilterRow"_s, state.filterRowVisible);
    state.groupBoxVisible = ReadBool(ini, view, u"GroupBox"_s, state.groupBoxVisible);
    state.footerVisible = ReadBool(ini, view, u"Footer"_s, state.footerVisible);
    state.groupFootersVisible = ReadBool(ini, view, u"GroupFooters"_s, state.groupFootersVisible);
    const int columns = ReadInt(ini, view, u"Columns"_s, 0);
    const int bands = ReadInt(ini, view, u"Bands"_s, 0);
    if (columns < 0 || bands < 0)
        throw BadLayout{u"[%1] kolon sayısı geçersiz"_s.arg(view)};
    for (int i = 0; i < columns; ++i) {
        const QString section = ColumnSection(view, i);
        GridColumnState column;
        column.fieldName = ini.ReadString(section, u"Field"_s).trimmed();
        if (column.fieldName.isEmpty())
            throw BadLayout{u"[%1] alan adı yok"_s.arg(section)};
        column.position = ReadInt(ini, section, u"Position"_s, i);
        column.width = std::max(0, ReadInt(ini, section, u"Width"_s, 0));
        column.visible = ReadBool(ini, section, u"Visible"_s, true);
        column.sortIndex = ReadInt(ini, section, u"SortIndex"_s, -1);
        const QString order = ini.ReadString(section, u"SortOrder"_s, u"A"_s).trimmed();
        column.sortOrder = order.compare(u"D"_s, Qt::CaseInsensitive) == 0 ? Qt::DescendingOrder : Qt::AscendingOrder;
        column.groupIndex = ReadInt(ini, section, u"GroupIndex"_s, -1);
        column.summaryKind = ReadInt(ini, section, u"Summary"_s, 0);
        column.groupSummaryKind = ReadInt(ini, section, u"GroupSummary"_s, 0);
        if (column.summaryKind < 0 || column.summaryKind > 5 || column.groupSummaryKind < 0 ||
            column.groupSummaryKind > 5)
            throw BadLayout{u"[%1] özet türü geçersiz"_s.arg(section)};
        state.columns.append(column);
    }
    for (int i = 0; i < bands; ++i) {
        const QString section = BandSection(view, i);
        GridBandState band;
        band.caption = ini.ReadString(section, u"Caption"_s);
        band.fields = ini.ReadString(section, u"Fields"_s).split(u';', Qt::SkipEmptyParts);
        band.width = std::max(0, ReadInt(ini, section, u"Width"_s, 0));
        state.bands.append(band);
    }
    return state;
}

void EraseView(IniFile& ini, const QString& view)
{
    const QString prefix = view + u'.';
    for (const QString& section : ini.Sections())
        if (section.compare(view, Qt::CaseInsensitive) == 0 || section.startsWith(prefix, Qt::CaseInsensitive))
            ini.EraseSection(section);
}

void WriteView(IniFile& ini, const QString& view, const GridViewState& state)
{
    EraseView(ini, view);
    WriteInt(ini, view, u"Version"_s, kGridLayoutVersion);
    WriteInt(ini, view, u"FilterRow"_s, state.filterRowVisible ? 1 : 0);
    WriteInt(ini, view, u"GroupBox"_s, state.groupBoxVisible ? 1 : 0);
    WriteInt(ini, view, u"Footer"_s, state.footerVisible ? 1 : 0);
    WriteInt(ini, view, u"GroupFooters"_s, state.groupFootersVisible ? 1 : 0);
    WriteInt(ini, view, u"Columns"_s, int(state.columns.size()));
    WriteInt(ini, view, u"Bands"_s, int(state.bands.size()));
    for (int i = 0; i < state.columns.size(); ++i) {
        const GridColumnState& column = state.columns[i];
        const QString section = ColumnSection(view, i);
        ini.WriteString(section, u"Field"_s, column.fieldName);
        WriteInt(ini, section, u"Position"_s, column.position);
        WriteInt(ini, section, u"Width"_s, column.width);
        WriteInt(ini, section, u"Visible"_s, column.visible ? 1 : 0);
        WriteInt(ini, section, u"SortIndex"_s, column.sortIndex);
        ini.WriteString(section, u"SortOrder"_s, column.sortOrder == Qt::DescendingOrder ? u"D"_s : u"A"_s);
        WriteInt(ini, section, u"GroupIndex"_s, column.groupIndex);
        WriteInt(ini, section, u"Summary"_s, column.summaryKind);
        WriteInt(ini, section, u"GroupSummary"_s, column.groupSummaryKind);
    }
    for (int i = 0; i < state.bands.size(); ++i) {
        const GridBandState& band = state.bands[i];
        const QString section = BandSection(view, i);
        ini.WriteString(section, u"Caption"_s, band.caption);
        ini.WriteString(section, u"Fields"_s, band.fields.join(u';'));
        WriteInt(ini, section, u"Width"_s, band.width);
    }
}

void LogIgnoredLayout(const QString& path, const QString& reason)
{
    SaveErrorLog(u"Kolon tasarımı okunamadı, kullanılmadı: %1: %2"_s.arg(path, reason));
}

} // namespace

std::optional<GridViewState> ReadGridLayout(const QString& path, const QString& viewName)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    try {
        const IniFile ini(path);
        if (ini.FirstStrayLine() != 0) {
            LogIgnoredLayout(path, u"satır %1 okunamıyor"_s.arg(ini.FirstStrayLine()));
            return std::nullopt;
        }
        if (!ini.SectionExists(viewName))
            return std::nullopt;
        return ReadView(ini, viewName);
    } catch (const ESystemError& error) {
        // An old binary layout or a file that is no text: the grid keeps its columns.
        LogIgnoredLayout(path, error.Message());
    } catch (const BadLayout& bad) {
        LogIgnoredLayout(path, bad.reason);
    }
    return std::nullopt;
}

void WriteGridLayouts(const QString& path, const QList<NamedGridViewState>& views)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw ESystemError(u"Klasör oluşturulamadı: %1"_s.arg(info.absolutePath()));
    std::optional<IniFile> ini;
    try {
        ini.emplace(path);
        if (ini->FirstStrayLine() != 0)
            ini.reset();
    } catch (const ESystemError&) {
        // Not ours (an old binary layout): it is replaced.
    }
    if (!ini)
        ini.emplace(path, QByteArray());
    for (const NamedGridViewState& view : views)
        WriteView(*ini, view.viewName, view.state);
    ini->Save();
}

bool DeleteGridLayout(const QString& path)
{
    return !QFileInfo::exists(path) || QFile::remove(path);
}

QString CaptionListPath(const QString& layoutPath)
{
    return layoutPath + u".ini"_s;
}

QStringList CaptionListLines(const GridViewState& state, const QHash<QString, QString>& captions)
{
    QHash<QString, QString> byUpperName;
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        byUpperName.insert(it.key().toUpper(), it.value());
    QList<GridColumnState> columns = state.columns;
    std::stable_sort(columns.begin(), columns.end(),
                     [](const GridColumnState& a, const GridColumnState& b) { return a.position < b.position; });
    QStringList lines;
    for (const GridColumnState& column : columns) {
        if (!column.visible)
            continue;
        QString caption = byUpperName.value(column.fieldName.toUpper(), column.fieldName);
        // A caption on two lines would split its entry.
        caption.replace(u'\r', u' ').replace(u'\n', u' ');
        lines.append(column.fieldName + u'=' + caption);
    }
    return lines;
}

void WriteCaptionList(const QString& layoutPath, const QStringList& lines)
{
    const QString path = CaptionListPath(layoutPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + '\n';
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ESystemError(u"%1 yazılamadı: %2"_s.arg(path, file.errorString()));
}
