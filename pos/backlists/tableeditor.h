#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TPosDataSet;
class TSorvanaDB;
struct TableColumn;

// The general tables editor's rules, headless: the tables it offers, one table opened at a
// time read-only, its rows changeable only after "Düzenle", and every change written with
// its audit row in the change's own transaction (a failed audit row undoes the change).
// Credential and audit tables are neither listed nor opened.
class TableEditor
{
public:
    explicit TableEditor(TSorvanaDB& db);
    ~TableEditor();
    TableEditor(const TableEditor&) = delete;
    TableEditor& operator=(const TableEditor&) = delete;

    // USER, USERD, GARSON, GARSONGRUPYETKI, CONFIG, LOG, ERISIM and every table with a secret
    // column (TDDSet::IsSecretColumn). The name is compared without brackets, quotes, a
    // database prefix or case (Turkish letters folded).
    static bool IsProtectedTable(const QString& name, const QList<TableColumn>& columns);

    // The company database's tables the editor offers (views left out), sorted.
    QStringList TableNames();

    // Opens the table `name` read-only (closing the one open before); its identity column is
    // not shown. A protected table is refused with kProtectedTable, a name the database does
    // not know with kNoSuchTable (ShowError: the one open before stays closed). Database
    // errors reach the caller.
    void Open(const QString& name);
    // The open table as the database spells it; empty when none is open.
    const QString& TableName() const { return mTable; }
    // The open table's rows; null when none is open.
    TPosDataSet* t() const { return mRows.get(); }
    void Close();

    // Whether the open table's rows may be changed ("Düzenle" was chosen since it opened).
    bool Editing() const { return mEditing; }
    // "Düzenle": the open table's rows can be changed from now on. A table without a key
    // (primary key, unique index or identity column) stays read-only: kNoKey.
    void Duzenle();

private:
    TSorvanaDB& mDb;
    QString mTable;
    QStringList mKey;
    std::unique_ptr<TPosDataSet> mRows;
    bool mEditing = false;
};

inline constexpr char16_t kProtectedTable[] = u"%1 tablosu bu pencereden açılamaz.";
inline constexpr char16_t kNoSuchTable[] = u"%1 tablosu bulunamadı.";
inline constexpr char16_t kNoOpenTable[] = u"Önce bir tablo seçiniz.";
inline constexpr char16_t kNoKey[] = u"%1 tablosunun anahtarı yok; kayıtları bu pencereden değiştirilemez.";
inline constexpr char16_t kRowDeletedElsewhere[] =
    u"Bu kayıt başka bir terminalde silinmiş; değişiklik kaydedilmedi. Listeyi yenileyiniz.";
