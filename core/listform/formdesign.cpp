#include "formdesign.h"

#include "dialogroutines.h"
#include "edatabaseerror.h"
#include "formcaptionfile.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "sqltokenizer.h"
#include "tfield.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "translate.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kRegistryColumns =
    u"CAPTION, TASARIMAKTIF, KAYITSAYFASIAKTIF, WSTATE, WIDTH, HEIGHT, MAXKAYIT, LBASLIK, KBASLIK, "
    u"DBASLIK, LGIRIS, DGIRIS, ETABLENAME, EFILTER, ECOLUMNS, EORDER, TARIHALANI, TARIHARALIGI, "
    u"DETAYTABLO, DETAYKEY, MASTERKEY, TABALAN, TABGENISLIK, TABSQL, TABS, ZORUNLUALAN, ETIKETLER"_s;

// Identifiers are matched as the catalogue gives them back: without case, I and i alike.
QString IdentifierKey(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

bool IsPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || !SqlTokenizer::IsIdentifierStart(name.front()) || name.front() == u'#')
        return false;
    for (const QChar c : name) {
        if (!SqlTokenizer::IsParameterChar(c) && !(c.unicode() >= 128 && c.isLetterOrNumber()))
            return false;
    }
    return true;
}

void LogDropped(const QString& formName, const QString& column, const QString& value, const QString& why)
{
    SaveErrorLog(u"FORMLAR %1 %2 = \"%3\": %4; kullanılmadı."_s.arg(FormKey(formName), column, value, why));
}

// A stored SQL piece is usable when it splits into tokens, holds one statement only and no
// comment (which could hide the rest of the statement it is put into).
bool SoundSqlPiece(const QString& text, bool mustSelect)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(text, tokens, error) || tokens.empty())
        return false;
    qsizetype end = 0;
    for (const SqlToken& token : tokens) {
        if (token.kind == SqlTokenKind::Semicolon)
            return false;
        const QStringView gap = QStringView(text).mid(end, token.start - end);
        if (gap.contains(u"--") || gap.contains(u"/*"))
            return false;
        end = token.start + token.length;
    }
    const QStringView rest = QStringView(text).mid(end);
    if (rest.contains(u"--") || rest.contains(u"/*"))
        return false;
    if (mustSelect) {
        const SqlToken& first = tokens.front();
        return first.kind == SqlTokenKind::Identifier
               && text.mid(first.start, first.length).compare(u"SELECT"_s, Qt::CaseInsensitive) == 0;
    }
    return true;
}

QSet<QString> ColumnKeys(TSorvanaDB& db, const QString& table)
{
    QSet<QString> keys;
    for (const TableColumn& column : db.Dialect().Columns(db, table))
        keys.insert(IdentifierKey(column.name));
    return keys;
}

QString Cut(const QString& text, int length)
{
    return text.left(length);
}

int IntOf(const QVariant& value, int fallback = 0)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : fallback;
}

void ReadRow(const QSqlQuery& q, FormValues& v)
{
    int i = 0;
    const auto next = [&q, &i]() { return q.value(i++); };
    v.fromRegistry = true;
    v.caption = next().toString();
    const QVariant tasarim = next();
    v.tasarimAktif = tasarim.isNull() || IntOf(tasarim) == 1;
    v.kayitSayfasiAktif = IntOf(next()) == 1;
    v.maximized = IntOf(next()) == 2;
    v.width = IntOf(next());
    v.height = IntOf(next());
    const QVariant maxKayit = next();
    v.maxKayit = maxKayit.isNull() ? QString() : QString::number(IntOf(maxKayit));
    v.lBaslik = next().toString();
    v.kBaslik = next().toString();
    v.dBaslik = next().toString();
    v.lGiris = IntOf(next()) == 1;
    v.dGiris = IntOf(next()) == 1;
    v.eTableName = next().toString();
    v.eFilter = next().toString();
    v.eColumns = next().toString();
    v.eOrder = next().toString();
    v.tarihAlani = next().toString().trimmed();
    v.tarihAraligi = IntOf(next());
    v.detayTablo = next().toString().trimmed();
    v.detayKey = next().toString().trimmed();
    v.masterKey = next().toString().trimmed();
    v.tabAlan = next().toString().trimmed();
    v.tabGenislik = IntOf(next());
    v.tabSql = next().toString();
    v.tabs = next().toString();
    v.zorunluAlan = next().toString();
    v.etiketler = next().toString();
}

bool ReadRegistryRow(const QString& key, TSorvanaDB& db, FormValues& values)
{
    // Every form opening asks this: the prepared statement is kept.
    static const QString sql = u"SELECT "_s + kRegistryColumns + u" FROM FORMLAR WHERE FORMADI = ?"_s;
    bool found = false;
    db.ExecRead(sql, {key}, [&](QSqlQuery& q) {
        if (db.Next(q)) {
            ReadRow(q, values);
            found = true;
        }
    });
    return found;
}

void InsertRegistryRow(const QString& key, const FormValues& d, TSorvanaDB& db)
{
    const QString kayit = d.stdKayitFormCaption.isEmpty() ? d.caption : d.stdKayitFormCaption;
    const QString detay = d.stdDetayFormCaption.isEmpty() ? d.caption : d.stdDetayFormCaption;
    db.Exec(u"INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF, CAPTION, WSTATE, MAXKAYIT, LBASLIK, KBASLIK, DBASLIK, "
            u"LGIRIS, DGIRIS, ETABLENAME, EFILTER, ECOLUMNS, EORDER, WIDTH, HEIGHT, TARIHALANI, TARIHARALIGI) "
            u"VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {key, Cut(d.caption, 100), d.maximized ? 2 : 0, Settings::StdRecordCount(), Cut(d.caption, 100),
             Cut(kayit, 100), Cut(detay, 100), d.lGiris ? 1 : 0, d.dGiris ? 1 : 0, Cut(d.eTableName, 50),
             Cut(d.eFilter, 150), Cut(d.eColumns, 100), Cut(d.eOrder, 15), d.width, d.height, Cut(d.tarihAlani, 15),
             d.tarihAraligi});
}

} // namespace

QString FormKey(const QString& formName)
{
    return formName.trimmed().toUpper();
}

FormValues ReadFormValues(const QString& formName, const FormValues& designValues, TSorvanaDB& db)
{
    const QString key = FormKey(formName);
    FormValues values = designValues;
    try {
        if (ReadRegistryRow(key, db, values))
            return values;
        InsertRegistryRow(key, designValues, db);
        if (ReadRegistryRow(key, db, values))
            return values;
    } catch (const EDatabaseError& error) {
        SaveErrorLog(u"FORMLAR %1: "_s.arg(key) + ErrorLogText(error));
    }
    return designValues;
}

FormValues ReadFormValues(const QString& formName, const FormValues& designValues)
{
    if (!TFSDM::Exists())
        return designValues;
    return ReadFormValues(formName, designValues, FSDM->DB);
}

void CheckFormIdentifiers(FormValues& values, const QString& listTable, TSorvanaDB& db)
{
    const QString form = values.caption.isEmpty() ? listTable : values.caption;
    try {
        if (!values.detayTablo.isEmpty()) {
            if (!IsPlainIdentifier(values.detayTablo) || !db.Dialect().TableExists(db, values.detayTablo)) {
                LogDropped(form, u"DETAYTABLO"_s, values.detayTablo, u"böyle bir tablo yok"_s);
                values.detayTablo.clear();
                values.detayKey.clear();
                values.masterKey.clear();
            } else if (!ColumnKeys(db, values.detayTablo).contains(IdentifierKey(values.detayKey))) {
                LogDropped(form, u"DETAYKEY"_s, values.detayKey, u"detay tablosunda böyle bir alan yok"_s);
                values.detayTablo.clear();
                values.detayKey.clear();
                values.masterKey.clear();
            }
        }
        // The catalogue is asked only when a value names a list column: most forms name none.
        std::optional<QSet<QString>> listColumns;
        const auto listColumnKnown = [&](const QString& value) {
            if (!listColumns) {
                listColumns = listTable.isEmpty() || !IsPlainIdentifier(listTable) ? QSet<QString>()
                                                                                   : ColumnKeys(db, listTable);
            }
            return listColumns->isEmpty() || listColumns->contains(IdentifierKey(value));
        };
        const auto listField = [&](QString& value, const QString& column, const QString& allowed = {}) {
            if (value.isEmpty() || (!allowed.isEmpty() && IdentifierKey(value) == IdentifierKey(allowed)))
                return true;
            if (IsPlainIdentifier(value) && listColumnKnown(value))
                return true;
            LogDropped(form, column, value, u"listede böyle bir alan yok"_s);
            value.clear();
            return false;
        };
        if (!values.detayTablo.isEmpty() && !listField(values.masterKey, u"MASTERKEY"_s)) {
            values.detayTablo.clear();
            values.detayKey.clear();
        }
        if (values.detayTablo.isEmpty()) {
            values.detayKey.clear();
            values.masterKey.clear();
        }
        listField(values.tarihAlani, u"TARIHALANI"_s);
        listField(values.tabAlan, u"TABALAN"_s, u"TARIH"_s);
    } catch (const EDatabaseError& error) {
        // Without the catalogue nothing is known to be sound: the pieces that name columns go.
        SaveErrorLog(u"FORMLAR %1: "_s.arg(FormKey(form)) + ErrorLogText(error));
        values.detayTablo.clear();
        values.detayKey.clear();
        values.masterKey.clear();
        values.tarihAlani.clear();
        values.tabAlan.clear();
    }
    if (!values.tabSql.trimmed().isEmpty() && !SoundSqlPiece(values.tabSql, true)) {
        LogDropped(form, u"TABSQL"_s, values.tabSql, u"tek bir SELECT değil"_s);
        values.tabSql.clear();
    }
    if (!values.eFilter.trimmed().isEmpty() && !SoundSqlPiece(values.eFilter, false)) {
        LogDropped(form, u"EFILTER"_s, values.eFilter, u"geçersiz koşul"_s);
        values.eFilter.clear();
    }
}

PageCaptions FormPageCaptions(const FormValues& values)
{
    PageCaptions captions;
    captions.list = Translate(values.lBaslik);
    captions.record = values.kBaslik != values.lBaslik ? Translate(values.kBaslik) : captions.list;
    captions.detail = values.dBaslik != values.lBaslik ? Translate(values.dBaslik) : captions.list;
    return captions;
}

QString RecordPageCaption(const QString& detailCaption, const QString& recordCaption, const TDataSet* list)
{
    if (list && list->Active() && !detailCaption.isEmpty()) {
        if (const TField* field = list->FindField(detailCaption.trimmed())) {
            const QString value = field->AsString();
            if (!value.isEmpty())
                return value;
        }
    }
    return recordCaption;
}

QList<CaptionOverride> ParseEtiketler(const QString& etiketler)
{
    QList<CaptionOverride> pairs;
    for (const QString& pair : etiketler.split(u';')) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString name = pair.left(eq).trimmed();
        if (!IsPlainIdentifier(name))
            continue;
        pairs.append({name, pair.mid(eq + 1)});
    }
    return pairs;
}

bool KeepDetailPage(bool hasDetayTablo, bool detailGridBound)
{
    return hasDetayTablo || detailGridBound;
}

bool KeepRecordPage(bool kayitSayfasiAktif, int panel3Controls, int pageControls, bool layoutControlShown)
{
    return kayitSayfasiAktif || panel3Controls > 4 || pageControls > 2 || layoutControlShown;
}

QString RecordCounterText(const TDataSet& list)
{
    if (!list.Active())
        return u"0 / 0"_s;
    const int count = list.RecordCount();
    // The row being inserted already counts among the dataset's rows: it shows as the last.
    if (list.State() == dsInsert)
        return u"%1 / %1"_s.arg(count);
    return u"%1 / %2"_s.arg(count == 0 ? 0 : list.RecNo()).arg(count);
}

std::optional<QString> DataSetStateText(TDataSetState state)
{
    switch (state) {
    case dsInactive:
        return u"Aktif Değil"_s;
    case dsBrowse:
        return QString();
    case dsEdit:
        return u"Düzelt"_s;
    case dsInsert:
        return u"Yeni Kayıt"_s;
    case dsCalcFields:
        return u"dsCalcFields"_s;
    case dsFilter:
        return u"Filtreleniyor"_s;
    }
    return std::nullopt;
}

QString OpeningStateText()
{
    return u"Açılıyor"_s;
}

QString SafeFolderName(const QString& user)
{
    QString name;
    name.reserve(user.size());
    for (const QChar c : user.trimmed()) {
        const bool kept = c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.';
        name.append(kept ? c : u'_');
    }
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return u"_"_s;
    return name;
}

QString LayoutFilePath(const QString& tnmFolder, const QString& formName, bool perUser, const QString& user)
{
    QDir folder(tnmFolder);
    if (perUser)
        folder.setPath(folder.filePath(SafeFolderName(user)));
    return QDir::cleanPath(folder.filePath(formName + u"2.tnm"_s));
}

QString LayoutFilePath(const QString& formName)
{
    const QString user = TFSDM::Exists() ? FSDM->User : QString();
    return LayoutFilePath(ResolveSitePath(u"Tnm"_s), formName, Settings::LayoutsPerUser(), user);
}

bool DeleteFormDesign(const QString& formName, TSorvanaDB& db)
{
    const QString key = FormKey(formName);
    try {
        TransactionScope transaction(db);
        db.Exec(u"DELETE FROM FORMDETAY WHERE FORMADI = ?"_s, {key});
        db.Exec(u"DELETE FROM FORMLAR WHERE FORMADI = ?"_s, {key});
        transaction.Commit();
        return true;
    } catch (const EDatabaseError& error) {
        SaveErrorLog(u"Form Tasarımını Sil %1: "_s.arg(key) + ErrorLogText(error));
        return false;
    }
}

bool DeleteFormDesign(const QString& formName)
{
    if (!TFSDM::Exists())
        return false;
    return DeleteFormDesign(formName, FSDM->DB);
}

bool DropFormDesign(const QString& formName, const QString& layoutFile, bool hasDesignRight)
{
    if (!hasDesignRight)
        AbortWithError(u"Yetkiniz Yok"_s);
    if (!Confirm(u"Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?"_s))
        return false;
    if (!DeleteFormDesign(formName)) {
        ShowWarning(u"Form tasarımı silinemedi; ayrıntılar hata kaydındadır."_s);
        return false;
    }
    if (!layoutFile.isEmpty() && Confirm(u"Kolon Tasarımları da Silinsin mi ?"_s)) {
        QFile::remove(layoutFile);
        QFile::remove(layoutFile + u".ini"_s);
    }
    ShowMsg(u"Lütfen Formu Kapatıp Tekrar Açınız"_s);
    return true;
}

void SaveRequiredFields(const QString& formName, const QStringList& fields, bool hasDesignRight)
{
    if (!hasDesignRight)
        AbortWithError(u"Yetkiniz Yok"_s);
    QString list;
    for (const QString& field : fields)
        list += field.trimmed() + u',';
    // A cut list would keep half a name and lose the fields after it.
    if (list.size() > 100)
        AbortWithError(u"Zorunlu alan listesi 100 karakterden uzun olamaz."_s);
    RunSql(u"UPDATE FORMLAR SET ZORUNLUALAN = ? WHERE FORMADI = ?"_s, {list, FormKey(formName)});
}

bool CaptionKaydet(const QString& caption)
{
    if (!Settings::FormNameSaveMode() || caption.trimmed().isEmpty())
        return true;
    return AppendFormCaption(ResolveSitePath(u"Users.Cfg"_s), caption);
}

bool OfferStructureRepair(const EDatabaseError& error, bool hasDesignRight)
{
    return hasDesignRight && error.ConstraintOf() == EDatabaseError::Constraint::MissingColumn;
}

bool IsConnectionError(const EDatabaseError& error)
{
    return error.ErrorKind() == EDatabaseError::Kind::ConnectionFailed;
}

bool HideOnClose()
{
    return Settings::FormsKeptOnClose();
}
