#pragma once

#include "appglobals.h"
#include "configtable.h"
#include "connectionparams.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "inifile.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sitefolder.h"
#include "tabledefs.h"
#include "tdatasource.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfsdm.h"
#include "tfstdado.h"
#include "widgettesthelpers.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>

// A small classic list over TESTADO (TESTADOID, KODU, ADI, TARIH, TUTAR) for the widget
// tests of the classic list form. Its record page carries two edits on Panel3 ("edKODU",
// "edADI") unless told otherwise; it may bind detail rows (TESTADOD, by TESTADOID) to the
// detail grid DBD and the same rows to the record-detail grid RDBD.
class TFTestAdo : public TFStdAdo
{
public:
    struct Options
    {
        bool recordControls = true;
        bool detail = false;
        bool recordDetail = false;
        QString name = QStringLiteral("FTestAdo");
        QString caption = QStringLiteral("Test Listesi");
    };

    explicit TFTestAdo(const Options& options) : TFStdAdo(nullptr)
    {
        setObjectName(options.name);
        setWindowTitle(options.caption);
        tDBG().eTableName = QStringLiteral("TESTADO");
        tDBG().eOrder = QStringLiteral("KODU");
        if (options.recordControls) {
            int top = 20;
            for (const QString& field : {QStringLiteral("KODU"), QStringLiteral("ADI")}) {
                auto* edit = new TDBEdit(Panel3());
                edit->setObjectName(QStringLiteral("ed") + field);
                edit->SetDataSource(dsDBG());
                edit->SetDataField(field);
                edit->setGeometry(130, top, 250, 21);
                top += 30;
            }
        }
        if (options.detail || options.recordDetail) {
            detailRows = std::make_unique<TDDSet>();
            detailRows->Name = QStringLiteral("tDetay");
            detailRows->eTableName = QStringLiteral("TESTADOD");
            detailRows->eMasterDetayFilter = QStringLiteral("TESTADOID=:TESTADOID");
            detailRows->eOrder = QStringLiteral("TESTADODID");
            detailRows->SetMasterSource(dsDBG());
            detailSource = std::make_unique<TDataSource>(detailRows.get());
            if (options.detail)
                DBD()->SetDataSource(detailSource.get());
            if (options.recordDetail)
                RDBD()->SetDataSource(detailSource.get());
        }
    }
    ~TFTestAdo() override
    {
        // The grids let go of the detail source before it goes.
        DBD()->SetDataSource(nullptr);
        RDBD()->SetDataSource(nullptr);
    }

    std::unique_ptr<TDDSet> detailRows;
    std::unique_ptr<TDataSource> detailSource;
};

// Holds a shown TFTestAdo; a form that freed itself on closing is not deleted again.
class HeldAdo
{
public:
    explicit HeldAdo(TFTestAdo* form) : mForm(form) {}
    HeldAdo(HeldAdo&& other) noexcept : mForm(other.mForm) { other.mForm = nullptr; }
    HeldAdo(const HeldAdo&) = delete;
    HeldAdo& operator=(const HeldAdo&) = delete;
    ~HeldAdo() { delete mForm.data(); }

    TFTestAdo* operator->() const { return mForm.data(); }
    TFTestAdo& operator*() const { return *mForm; }
    TFTestAdo* get() const { return mForm.data(); }
    explicit operator bool() const { return !mForm.isNull(); }

private:
    QPointer<TFTestAdo> mForm;
};

// The classic list's database on both backends: TESTADO with three rows (A1 Elma, A2 Armut,
// B1 Kiraz), its detail rows TESTADOD (two under A1), the rights, log, settings and
// counter tables, a user ALI with level 9 and rights checking off.
class ClassicListDb : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateConfigTable(Db());
        ConfigCacheClear();
        for (const char* table : {"FORMLAR", "SAYACLAR", "LOG"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        Db().Exec(QStringLiteral(
            "CREATE TABLE USERD (USERDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, "
            "FGRUBU NVARCHAR(15), KODU NVARCHAR(15), FORM NVARCHAR(100), GORUNTULE BIT, LISTE BIT, "
            "EKLE BIT, YENILE BIT, SIL BIT, SEC BIT, COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"));
        Db().Exec(QStringLiteral("CREATE TABLE TESTADO (TESTADOID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), "
                                 "ADI NVARCHAR(50), TARIH DATETIME, TUTAR FLOAT CHECK (TUTAR >= 0))"));
        Db().Exec(QStringLiteral("CREATE TABLE TESTADOD (TESTADODID INT NOT NULL PRIMARY KEY, TESTADOID INT, "
                                 "ACIKLAMA NVARCHAR(50), BORC FLOAT, ALACAK FLOAT)"));
        const QDate today = QDate::currentDate();
        AddRow(1, QStringLiteral("A1"), QStringLiteral("Elma"), today, 10.5);
        AddRow(2, QStringLiteral("A2"), QStringLiteral("Armut"), today.addDays(-40), 20);
        AddRow(3, QStringLiteral("B1"), QStringLiteral("Kiraz"), today, 30);
        AddDetail(1, 1, QStringLiteral("Birinci"), 100, 40);
        AddDetail(2, 1, QStringLiteral("İkinci"), 50, 0);
        FSDM->User = QStringLiteral("ALI");
        FSDM->UserG = QStringLiteral("ALI");
        RightsActive = false;
        UserLevel = 9;
        TranslationActive = false;
        RightsCacheClear();
    }
    void TearDown() override
    {
        ResetFrameworkState();
        RightsActive = false;
        RightsCacheClear();
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    void AddRow(int id, const QString& kodu, const QString& adi, const QDate& tarih, double tutar)
    {
        Db().Exec(QStringLiteral("INSERT INTO TESTADO (TESTADOID, KODU, ADI, TARIH, TUTAR) VALUES (?, ?, ?, ?, ?)"),
                  {id, kodu, adi, QDateTime(tarih, QTime(10, 0)), tutar});
    }
    void AddDetail(int id, int master, const QString& aciklama, double borc, double alacak)
    {
        Db().Exec(QStringLiteral(
                      "INSERT INTO TESTADOD (TESTADODID, TESTADOID, ACIKLAMA, BORC, ALACAK) VALUES (?, ?, ?, ?, ?)"),
                  {id, master, aciklama, borc, alacak});
    }
    int Count(const QString& sql) { return Db().Scalar(sql).toInt(); }

    // The path of the design file "Tnm/<stem>.Tnm" in the test's site folder.
    static QString TnmPath(const QString& stem)
    {
        return QDir(AppSubFolder(QStringLiteral("Tnm"))).filePath(stem + QStringLiteral(".Tnm"));
    }
    // Writes one key of a form's design file before the form opens.
    static void WriteTnm(const QString& stem, const QString& section, const QString& key, const QString& value)
    {
        IniFile ini(TnmPath(stem));
        ini.WriteString(section, key, value);
        ini.Save();
    }
    // One key of a form's design file; empty when missing.
    static QString ReadTnm(const QString& stem, const QString& section, const QString& key)
    {
        return IniFile(TnmPath(stem)).ReadString(section, key);
    }

    // A created form, not yet shown (set AP or fields first).
    static HeldAdo Create(const TFTestAdo::Options& options = {}) { return HeldAdo(new TFTestAdo(options)); }
    // A created and shown form.
    static HeldAdo Open(const TFTestAdo::Options& options = {})
    {
        HeldAdo form = Create(options);
        form->show();
        return form;
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};
