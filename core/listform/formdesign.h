#pragma once

#include "tdataset.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class EDatabaseError;
class TSorvanaDB;

// The form registry (FORMLAR) of the list-and-record forms and the rules a list form
// follows that need no window: its captions, its pages, its record counter and state
// texts, where its grid layouts are kept, and dropping its design.

// What a list form's FORMLAR row supplies. The form fills one with its design values and
// ReadFormValues replaces them with the row's.
struct FormValues
{
    // A registry row was read; false leaves every other value as designed.
    bool fromRegistry = false;

    QString caption;             // CAPTION: the form caption at the first opening
    bool tasarimAktif = true;    // TASARIMAKTIF null or 1
    bool kayitSayfasiAktif = false; // KAYITSAYFASIAKTIF = 1: keep the record page
    bool maximized = false;      // WSTATE = 2
    int width = 0;               // WIDTH, HEIGHT in pixels
    int height = 0;
    QString maxKayit;            // MAXKAYIT as text, empty when null
    QString lBaslik;             // LBASLIK, KBASLIK, DBASLIK: page captions as stored
    QString kBaslik;
    QString dBaslik;
    bool lGiris = false;         // LGIRIS = 1: the list grid edits and inserts in place
    bool dGiris = false;         // DGIRIS = 1: the detail grid likewise
    QString eTableName;          // ETABLENAME, EFILTER, ECOLUMNS, EORDER: the list dataset's design
    QString eFilter;
    QString eColumns;
    QString eOrder;
    QString tarihAlani;          // TARIHALANI: field of the date bar; empty: no date bar
    int tarihAraligi = 1;        // TARIHARALIGI: default period code
    QString detayTablo;          // DETAYTABLO, DETAYKEY, MASTERKEY: the detail table and its link
    QString detayKey;
    QString masterKey;
    QString tabAlan;             // TABALAN: field the tabs filter on ("TARIH": date tabs)
    int tabGenislik = 0;         // TABGENISLIK
    QString tabSql;              // TABSQL: query whose first column lists the tabs
    QString tabs;                // TABS: fixed tab texts, one a line
    QString zorunluAlan;         // ZORUNLUALAN: "KODU,ADI,"
    QString etiketler;           // ETIKETLER: "name=caption;" pairs

    // Design-time captions of the record and detail pages; the caption when empty. They
    // seed KBASLIK and DBASLIK of a new row.
    QString stdKayitFormCaption;
    QString stdDetayFormCaption;
};

// The upper-case key of a form in FORMLAR and FORMDETAY.
QString FormKey(const QString& formName);

// Reads the FORMLAR row of `formName` on `db` into a copy of `designValues`. Without a row
// one is inserted from the design values (18 columns; EFILTER, ECOLUMNS and EORDER cut to
// 150, 100 and 15 characters, the captions to 100) and read back. A failing statement is
// written to the error log and the design values are returned unchanged
// (fromRegistry false). Never throws a database error.
FormValues ReadFormValues(const QString& formName, const FormValues& designValues, TSorvanaDB& db);
// As above on the main connection (FSDM->DB).
FormValues ReadFormValues(const QString& formName, const FormValues& designValues);

// Drops the registry values that name what `db` does not have: DETAYTABLO when it is no
// table (with DETAYKEY and MASTERKEY), DETAYKEY when it is no column of it, MASTERKEY,
// TARIHALANI and TABALAN (other than "TARIH") when they are no column of `listTable`;
// TABSQL unless it is one SELECT statement, EFILTER when it holds a statement separator or
// a comment. Each value dropped is noted in the error log. An empty `listTable` leaves the
// column checks of the list to the opening of the list.
void CheckFormIdentifiers(FormValues& values, const QString& listTable, TSorvanaDB& db);

// The three page captions of a form: list, record and detail (CTSG, CTSR, CTSD), each
// translated; the record caption is the list's when KBASLIK equals LBASLIK, the detail
// caption likewise.
struct PageCaptions
{
    QString list;
    QString record;
    QString detail;
};
PageCaptions FormPageCaptions(const FormValues& values);

// The caption of the record and detail pages (CTSD_Olustur): when `detailCaption` names a
// field of `list` whose current value is not empty, that value; otherwise `recordCaption`.
QString RecordPageCaption(const QString& detailCaption, const QString& recordCaption, const TDataSet* list);

// One caption override of ETIKETLER.
struct CaptionOverride
{
    QString component;
    QString caption;
};
// The pairs of an ETIKETLER text ("LCount=Kayıt Sayısı;btnX=Tamam;"): each pair ends at
// ";", the component name before the first "=", the caption after it. Pairs without "="
// or whose name is not a plain identifier are skipped.
QList<CaptionOverride> ParseEtiketler(const QString& etiketler);

// Which pages a list form keeps (its empty pages are dropped at showing).
bool KeepDetailPage(bool hasDetayTablo, bool detailGridBound);
// The record page stays when the registry keeps it, or when a child put controls on it:
// more than 4 on Panel3, more than 2 on the page itself, or a shown layout control.
bool KeepRecordPage(bool kayitSayfasiAktif, int panel3Controls, int pageControls, bool layoutControlShown);

// The record counter "n / count" of the list (RecordNoShow): while a new row is edited,
// the count with it, twice; "0 / 0" for a closed dataset.
QString RecordCounterText(const TDataSet& list);

// The status text of the list dataset's state: "Aktif Değil", "" (browsing), "Düzelt",
// "Yeni Kayıt", "Filtreleniyor", "dsCalcFields"; std::nullopt leaves the text as it is.
std::optional<QString> DataSetStateText(TDataSetState state);
// The status text while the list opens.
QString OpeningStateText();

// The user's folder name in a layout path: the user code with every character that is
// not a letter, digit, "-", "_" or "." replaced by "_", never "." or ".." nor empty ("_").
QString SafeFolderName(const QString& user);
// The layout file of a form: <tnmFolder>/[<SafeFolderName(user)>/]<formName>2.tnm (the
// per-user folder when `perUser`). The folder is not created.
QString LayoutFilePath(const QString& tnmFolder, const QString& formName, bool perUser, const QString& user);
// The same under the site's "Tnm" folder, per user by the setting
// Formlar/"Kolon Dizaynlari Kullaniciya Gore Degissin" and FSDM's user.
QString LayoutFilePath(const QString& formName);

// Drops the design of a form: its FORMDETAY and FORMLAR rows, in one transaction. False
// when a statement failed (noted in the error log; nothing is deleted then).
bool DeleteFormDesign(const QString& formName, TSorvanaDB& db);
bool DeleteFormDesign(const QString& formName);

// "Form Tasarımını Sil": after "Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?" drops
// the form's design (DeleteFormDesign); then "Kolon Tasarımları da Silinsin mi ?" Yes also
// deletes the layout file `layoutFile` and its caption list, and "Lütfen Formu Kapatıp
// Tekrar Açınız" is shown. A failed delete is said as such and nothing else is done.
// Needs the form design right: without it AbortWithError("Yetkiniz Yok"). False when
// nothing was dropped.
bool DropFormDesign(const QString& formName, const QString& layoutFile, bool hasDesignRight);

// Writes the required-field list of a form ("KODU,ADI,") to its registry row. Needs the
// form design right: without it AbortWithError("Yetkiniz Yok") (throws EAbort).
void SaveRequiredFields(const QString& formName, const QStringList& fields, bool hasDesignRight);

// Records the caption in Users.Cfg (CaptionKaydet) once, when Sistem/"Form Adı Kaydet
// Modu" is on. False when the file could not be written.
bool CaptionKaydet(const QString& caption);

// Whether the repair of the list table's structure is offered after an opening error: only
// for a column the table lacks and only with the form design right.
bool OfferStructureRepair(const EDatabaseError& error, bool hasDesignRight);
// Whether an opening error is a lost or refused connection, which the list retries once
// after reconnecting.
bool IsConnectionError(const EDatabaseError& error);

// What the close command does with a form that is not modal: hide it when
// Sistem/"Formlar Kapata Bastıgında Hafizada Kalsın" is on, close it otherwise.
bool HideOnClose();
