/*
 * Covers the documents attached to a record, from the record key to the files on disk and the rows
 * in the audit log. A key is first cleaned into one path component, then turned into a target made
 * of a folder, a mask and a name prefix, and that target decides where a copy goes and which files
 * belong to the record. Adding and deleting are run against real files in a temporary folder, with
 * scripted answers standing in for the user. After each operation the tests compare the files, the
 * questions asked and the LOG rows, since a row may exist only for a change that took place. The
 * database fixture must create its tables before any of this runs.
 */
#include "documents.h"

#include "configtable.h"
#include "dbtest.h"
#include "eabort.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// ASSERT macros need a function returning void, and a failure leaves only this helper, not the
// test that called it. The file is flushed and closed when the local QFile goes out of scope.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A missing file and an empty one both give empty bytes, so tests that care about existence check
// it separately.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Blank keys become 00, so a record without a key still gets a folder of its own. Separators,
// colons, wildcards and control characters each turn into an underscore, while a run of dots turns
// into a single one: ../x becomes __x. A dot inside a name, as in a.b, stays, and so do Turkish
// letters.
TEST(DocumentKey, IsCleanedIntoOnePathComponent)
{
    const struct
    {
        QString key;
        QString expected;
    } cases[] = {
        {u"12"_s, u"12"_s},
        {QString(), u"00"_s},
        {u"   "_s, u"00"_s},
        {u" 7 "_s, u"7"_s},
        {u"../x"_s, u"__x"_s},
        {u"..."_s, u"_"_s},
        {u"."_s, u"_"_s},
        {u"a.b"_s, u"a.b"_s},
        {u"a/b\\c"_s, u"a_b_c"_s},
        {u"C:\\evil"_s, u"C__evil"_s},
        {u"1*"_s, u"1_"_s},
        {u"[1]?"_s, u"_1__"_s},
        {u"x\ty\nz"_s, u"x_y_z"_s},
        {u"ŞİŞ-1"_s, u"ŞİŞ-1"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const QString cleaned = CleanDocumentKey(c.key);
        EXPECT_EQ(cleaned, c.expected);
        // cleanPath would resolve a dot component or drop an extra slash, so an unchanged path
        // proves that the key adds exactly one level below the root.
        EXPECT_EQ(QDir::cleanPath(u"/root/"_s + cleaned), u"/root/"_s + cleaned);
    }
}

TEST(DocumentsTarget, PerRecordFolderOrSharedFolderWithTheWholeKey)
{
    // The base folder may come with or without its closing slash; the result has one either way.
    // Mask and prefix stay empty because the folder itself already belongs to one record.
    EXPECT_EQ(DocumentsTargetFor(u"FCariKart"_s, u"12"_s, u"/site/BELGELER"_s, QString()),
              (DocumentsTarget{u"/site/BELGELER/FCariKart/12/"_s, QString(), QString()}));
    // A shared folder made of blanks counts as not set, so the per-record layout is used.
    EXPECT_EQ(DocumentsTargetFor(u"FCariKart"_s, QString(), u"/site/BELGELER/"_s, u"  "_s),
              (DocumentsTarget{u"/site/BELGELER/FCariKart/00/"_s, QString(), QString()}));
    EXPECT_EQ(DocumentsTargetFor(u"FCariKart"_s, u"../../etc"_s, u"/site/BELGELER/"_s, QString()).folder,
              u"/site/BELGELER/FCariKart/____etc/"_s);
    // With a shared folder the form name and the base folder play no part, and only the key in the
    // mask and prefix separates the records.
    EXPECT_EQ(DocumentsTargetFor(u"FCariKart"_s, u"12"_s, u"/site/BELGELER/"_s, u"/srv/belgeler"_s),
              (DocumentsTarget{u"/srv/belgeler/"_s, u"12_*"_s, u"12_"_s}));
}

TEST(DocumentsTarget, SharedMaskListsOnlyTheRecordsOwnFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The underscore after the key is what keeps records apart: 1_* matches neither 10_fatura.pdf
    // nor 1fatura.pdf, and 2_1_y.pdf fails because the mask is anchored at the start.
    for (const QString& name : {u"1_fatura.pdf"_s, u"1_resim.jpg"_s, u"10_fatura.pdf"_s, u"100_x.txt"_s,
                                u"1fatura.pdf"_s, u"2_1_y.pdf"_s})
        WriteFile(dir.filePath(name), "x");
    const DocumentsTarget target = DocumentsTargetFor(u"F"_s, u"1"_s, QString(), dir.path());
    const QStringList listed = QDir(target.folder).entryList({target.mask}, QDir::Files, QDir::Name);
    EXPECT_EQ(listed, (QStringList{u"1_fatura.pdf"_s, u"1_resim.jpg"_s}));
}

TEST(DocumentFileName, SharedFolderNamesStartWithTheKey)
{
    const DocumentsTarget perRecord{u"/b/F/1/"_s, QString(), QString()};
    const DocumentsTarget shared{u"/b/"_s, u"1_*"_s, u"1_"_s};
    EXPECT_EQ(DocumentFileName(perRecord, u"/home/ali/fatura.pdf"_s), u"fatura.pdf"_s);
    EXPECT_EQ(DocumentFileName(shared, u"/home/ali/fatura.pdf"_s), u"1_fatura.pdf"_s);
    // Backslashes separate folders too, whatever platform the test runs on.
    EXPECT_EQ(DocumentFileName(shared, u"C:\\belgeler\\fatura.pdf"_s), u"1_fatura.pdf"_s);
    // A name carrying the record's prefix keeps it once.
    EXPECT_EQ(DocumentFileName(shared, u"1_fatura.pdf"_s), u"1_fatura.pdf"_s);
    // The prefix 1_ is compared with its underscore, so 10_fatura.pdf does not count as already
    // prefixed and gets it in front.
    EXPECT_EQ(DocumentFileName(shared, u"10_fatura.pdf"_s), u"1_10_fatura.pdf"_s);
}

class Documents : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* table : {"LOG", "SAYACLAR"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        Fsdm().User = u"ALI"_s;
        mSource = QDir(TempPath()).filePath(u"kaynak"_s);
        QDir().mkpath(mSource);
        // The target folder is only named, not created, which leaves creating it to AddDocument.
        mTarget = DocumentsTargetFor(u"FCariKart"_s, u"12"_s, QDir(TempPath()).filePath(u"belgeler"_s), QString());
    }

    struct AuditRow
    {
        QString table, recordNo, action, change;
        friend bool operator==(const AuditRow&, const AuditRow&) = default;
        // Lets a failed comparison print the rows as readable text instead of raw bytes.
        friend std::ostream& operator<<(std::ostream& os, const AuditRow& r)
        {
            return os << (r.table + u'|' + r.recordNo + u'|' + r.action + u'|' + r.change).toStdString();
        }
    };

    std::vector<AuditRow> AuditRows()
    {
        std::vector<AuditRow> rows;
        // Sorting by LOGID gives the rows a fixed order, so the vector comparisons also check the
        // sequence of actions. TABLE is an SQL keyword and needs the brackets.
        QSqlQuery query = Db().Exec(u"SELECT [TABLE], KAYITNO, ISLEM, DEGISIKLIK FROM LOG ORDER BY LOGID"_s);
        while (query.next())
            rows.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString()});
        return rows;
    }

    // The logged text is cut at 100 characters: the lead-in takes 9, which leaves 91 for the path.
    // Temporary paths can be longer, so the expected row must be cut the same way.
    AuditRow Row(const QString& action, const QString& path)
    {
        return {u"CARIKART"_s, u"12"_s, action, (u"BELGE -> "_s + path).left(100)};
    }

    QString Source(const QString& name, const QByteArray& content)
    {
        const QString path = QDir(mSource).filePath(name);
        WriteFile(path, content);
        return path;
    }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it holds on to that object: it is built later and destroyed
    // first.
    DialogsScope mScope{mDialogs};
    QString mSource;
    DocumentsTarget mTarget;
};

TEST_P(Documents, SettingsGiveTheTargetAndTheDialogFilter)
{
    const DocumentsTarget perRecord = RecordDocumentsTarget(u"FCariKart"_s, u"5"_s);
    EXPECT_EQ(perRecord.folder, QDir(SitePath()).absolutePath() + u"/BELGELER/FCariKart/5/"_s);
    EXPECT_TRUE(perRecord.mask.isEmpty());
    EXPECT_EQ(AllowedDocumentTypes(),
              u"Word Belge|*.doc*|Excel Belge|*.xls*|Resim Belge|*.jpg|Resim Belge|*.png|Text Belge|*.txt|PDF|*.pdf"_s);
    EXPECT_EQ(DefaultDocumentType(), u"*"_s);

    // Writes the defaults into the store, so that the entries can be found there even though
    // nobody has set them.
    TouchDocumentsSettings();
    EXPECT_EQ(StoredConfigValue(u"Belgeler"_s, u"Belgeler Sabit Bir Klasorde Kullaniliyor"_s), u"0"_s);
    EXPECT_TRUE(StoredConfigValue(u"Belgeler"_s, u"Belgeler Klasoru"_s).has_value());

    const QString shared = QDir(TempPath()).filePath(u"ortak"_s);
    ASSERT_TRUE(WriteConfig(u"Belgeler"_s, u"Belgeler Sabit Bir Klasorde Kullaniliyor"_s, u"1"_s));
    ASSERT_TRUE(WriteConfig(u"Belgeler"_s, u"Belgeler Klasoru"_s, shared));
    // A stored empty list is an answer of its own and must not bring back the default filter
    // checked above.
    ASSERT_TRUE(WriteConfig(u"Belge"_s, u"Izin Verilen Belge Turleri"_s, QString()));
    EXPECT_EQ(RecordDocumentsTarget(u"FCariKart"_s, u"5"_s), (DocumentsTarget{shared + u'/', u"5_*"_s, u"5_"_s}));
    EXPECT_TRUE(AllowedDocumentTypes().isEmpty());
}

TEST_P(Documents, AddCopiesIntoTheFolderAndAuditsAfterTheCopy)
{
    const QString source = Source(u"fatura.pdf"_s, "PDF-1");
    const QString added = AddDocument(source, mTarget, u"CARIKART"_s, u"12"_s);
    EXPECT_EQ(added, mTarget.folder + u"fatura.pdf"_s);
    EXPECT_EQ(ReadFile(added), "PDF-1");
    // The row carries the table and record number passed in, not the form name, and its path is
    // that of the copy rather than the source.
    EXPECT_EQ(AuditRows(), std::vector<AuditRow>{Row(u"EKLE"_s, added)});
    EXPECT_TRUE(mDialogs.Questions().isEmpty());

    // In a shared folder the copy carries the record's key.
    const DocumentsTarget shared = DocumentsTargetFor(u"F"_s, u"12"_s, QString(), QDir(TempPath()).filePath(u"ortak"_s));
    EXPECT_EQ(AddDocument(source, shared, u"CARIKART"_s, u"12"_s), shared.folder + u"12_fatura.pdf"_s);
}

TEST_P(Documents, AnExistingNameIsReplacedOnlyWhenTheUserSaysSo)
{
    const QString first = AddDocument(Source(u"fatura.pdf"_s, "ESKI"), mTarget, u"CARIKART"_s, u"12"_s);
    // The second source needs the same file name with other content, so it has to live in another
    // folder.
    const QString newer = QDir(TempPath()).filePath(u"yeni"_s);
    QDir().mkpath(newer);
    WriteFile(QDir(newer).filePath(u"fatura.pdf"_s), "YENI");

    // Refusal gives back an empty path, keeps the old bytes and adds no row; the single row is
    // from the first copy.
    mDialogs.QueueConfirm(false);
    EXPECT_TRUE(AddDocument(QDir(newer).filePath(u"fatura.pdf"_s), mTarget, u"CARIKART"_s, u"12"_s).isEmpty());
    EXPECT_EQ(ReadFile(first), "ESKI");
    EXPECT_EQ(AuditRows().size(), 1u);

    mDialogs.QueueConfirm(true);
    EXPECT_EQ(AddDocument(QDir(newer).filePath(u"fatura.pdf"_s), mTarget, u"CARIKART"_s, u"12"_s), first);
    EXPECT_EQ(ReadFile(first), "YENI");
    // Replacing is logged as another EKLE with the same path, so the log does not tell it from a
    // first copy.
    EXPECT_EQ(AuditRows(), (std::vector<AuditRow>{Row(u"EKLE"_s, first), Row(u"EKLE"_s, first)}));
    EXPECT_EQ(mDialogs.Questions(), QStringList(2, u"\"fatura.pdf\" adlı belge zaten var; üzerine yazılsın mı ?"_s));

    // The document itself, chosen again from its folder, is not copied onto itself.
    EXPECT_TRUE(AddDocument(first, mTarget, u"CARIKART"_s, u"12"_s).isEmpty());
    EXPECT_EQ(ReadFile(first), "YENI");
    EXPECT_EQ(AuditRows().size(), 2u);
}

TEST_P(Documents, AFailedCopyLeavesNoAuditRow)
{
    // A source that cannot be opened.
    EXPECT_THROW(AddDocument(QDir(mSource).filePath(u"yok.pdf"_s), mTarget, u"CARIKART"_s, u"12"_s), ESystemError);
    // A folder that cannot be made: its parent is a file.
    const QString blocker = Source(u"dosya"_s, "x");
    const DocumentsTarget blocked{blocker + u"/alt/"_s, QString(), QString()};
    EXPECT_THROW(AddDocument(Source(u"a.txt"_s, "a"), blocked, u"CARIKART"_s, u"12"_s), ESystemError);
    // A folder standing where the document would go.
    QDir().mkpath(mTarget.folder + u"klasor.txt"_s);
    // This case ends in EAbort rather than ESystemError, and no answer is queued for it: a folder
    // cannot be offered for overwriting.
    EXPECT_THROW(AddDocument(Source(u"klasor.txt"_s, "a"), mTarget, u"CARIKART"_s, u"12"_s), EAbort);
    EXPECT_TRUE(AuditRows().empty());
}

TEST_P(Documents, DeleteAsksForEveryFileAndAuditsEachDeletion)
{
    QStringList files;
    for (const QString& name : {u"a.pdf"_s, u"b.pdf"_s, u"c.pdf"_s})
        files.append(AddDocument(Source(name, name.toUtf8()), mTarget, u"CARIKART"_s, u"12"_s));
    // Drops the three EKLE rows, so that only deletions are left to compare.
    Db().Exec(u"DELETE FROM LOG"_s);

    // One answer is used up per file, in list order: yes, no, yes deletes the first and third and
    // keeps the second. The returned list holds only the paths that were deleted.
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(false);
    mDialogs.QueueConfirm(true);
    EXPECT_EQ(DeleteDocuments(files, u"CARIKART"_s, u"12"_s, true), (QStringList{files[0], files[2]}));
    EXPECT_EQ(mDialogs.Questions(), QStringList(3, u"Seçilen dosya(lar) silinecektir emin misiniz?"_s));
    EXPECT_FALSE(QFileInfo::exists(files[0]));
    EXPECT_TRUE(QFileInfo::exists(files[1]));
    EXPECT_FALSE(QFileInfo::exists(files[2]));
    EXPECT_EQ(AuditRows(), (std::vector<AuditRow>{Row(u"SIL"_s, files[0]), Row(u"SIL"_s, files[2])}));

    // A file gone in the meantime is reported and leaves no row.
    mDialogs.Clear();
    mDialogs.QueueConfirm(true);
    EXPECT_TRUE(DeleteDocuments({files[0]}, u"CARIKART"_s, u"12"_s, true).isEmpty());
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().constFirst().startsWith(u"Dosya silinemedi: "_s));
    EXPECT_EQ(AuditRows().size(), 2u);
}

TEST_P(Documents, DeleteNeedsTheFormsDeleteRight)
{
    const QString file = AddDocument(Source(u"a.pdf"_s, "a"), mTarget, u"CARIKART"_s, u"12"_s);
    // The last argument is the caller's delete right. Without it the call ends before any question
    // is asked, with an error shown and the file left in place; the one remaining row is from
    // adding it.
    EXPECT_THROW(DeleteDocuments({file}, u"CARIKART"_s, u"12"_s, false), EAbort);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Yetkiniz Yok"_s});
    EXPECT_EQ(AuditRows().size(), 1u);
}

TEST_P(Documents, ScansAreNumberedFromTheCounter)
{
    EXPECT_EQ(NextScanName(), u"Form100001"_s);
    // Naming the database explicitly continues the same counter as the call without an argument.
    EXPECT_EQ(NextScanName(&Db()), u"Form100002"_s);
    // SIRANO holds the next number to give out, not the last one used: after 1 and 2 it stands at
    // 3. The counter began at 1 in a table the fixture had just created.
    EXPECT_EQ(Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"_s, {u"TarananForm"_s}).toInt(), 3);
}

KAVIX_BOTH_BACKENDS(Documents);

} // namespace
