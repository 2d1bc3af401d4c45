#pragma once

#include "listformrules.h"
#include "tdataset.h"
#include "tddset.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The record commands of a list-and-record form, without a window: add, edit, view,
// save, cancel, delete, copy, pick and close over the list dataset, the record page's
// grid dataset and the other detail tables saved with it. Every command checks its right
// when it runs, not only when its button is enabled. Questions and messages go through the
// dialog seam; a refused command shows its message and throws EAbort (the caller's event
// guard swallows it). The form tells the controller which page is in front and follows the
// pages and closings it asks for.
class ListFormController : public QObject
{
    Q_OBJECT

public:
    explicit ListFormController(QObject* parent = nullptr);
    ~ListFormController() override;

    // The list dataset (tGrid), the record page grid's dataset (FtRec) and the other detail
    // tables saved with the record; none owned. Save writes them all in one transaction.
    void SetListDataSet(TDDSet* dataSet);
    TDDSet* ListDataSet() const { return mList; }
    void SetRecordDataSet(TDDSet* dataSet);
    TDDSet* RecordDataSet() const { return mRecord; }
    void AddDetailDataSet(TDDSet* dataSet);
    void RemoveDetailDataSet(TDDSet* dataSet);
    const QList<TDDSet*>& DetailDataSets() const { return mDetails; }

    // The form's component name (FORMLAR key) and caption (rights key).
    void SetFormName(const QString& name) { mFormName = name; }
    const QString& FormName() const { return mFormName; }
    void SetCaption(const QString& caption) { mCaption = caption; }
    const QString& Caption() const { return mCaption; }

    // The record rights in force; all held until set.
    void SetRights(const ListFormRights& rights) { mRights = rights; }
    const ListFormRights& Rights() const { return mRights; }
    // Reads the rights of user group `userGroup` on the form's caption (Yetkilendirme).
    // Throws EDatabaseError when USERD cannot be read.
    void ApplyRights(const QString& userGroup);
    // The form design right (FORMLAR editing, required fields).
    void SetDesignRight(bool value) { mDesignRight = value; }
    bool DesignRight() const { return mDesignRight; }

    // A read-only form adds, edits, deletes and copies nothing.
    void SetReadOnly(bool value) { mReadOnly = value; }
    bool ReadOnly() const { return mReadOnly; }
    // Selection mode: the form was opened to pick a record (SecModu).
    void SetSelectMode(bool value) { mSelectMode = value; }
    bool SelectMode() const { return mSelectMode; }
    // Whether the form was opened modally, and on which page (AP).
    void SetModal(bool value) { mModal = value; }
    bool Modal() const { return mModal; }
    void SetStartPage(ListPage page) { mStartPage = page; }
    ListPage StartPage() const { return mStartPage; }

    // The page in front, as the form shows it.
    void SetPage(ListPage page) { mPage = page; }
    ListPage Page() const { return mPage; }
    // Whether the record page shows its grid (the form has a record grid with a dataset).
    void SetRecordGridShown(bool value) { mRecordGridShown = value; }
    bool RecordGridShown() const { return mRecordGridShown; }
    // The save under way belongs to a print: it neither closes the form nor leaves the record.
    void SetSaveForPrint(bool value) { mSaveForPrint = value; }

    // Required fields as stored (ZORUNLUALAN, "KODU,ADI,").
    void SetRequiredFields(const QString& zorunluAlan);
    const QStringList& RequiredFields() const { return mRequired; }
    // Marks each field of the open list required exactly when it is a required field.
    void MarkRequiredFields();
    // AZorunlu ("Zorunlu Alanları Seç"): the user ticks the required fields of the list in
    // the check-list picker; they are marked at once and written to FORMLAR. Needs the
    // form design right ("Yetkiniz Yok"). False when the user cancelled.
    bool EditRequiredFields();
    // Field names a copy leaves empty (AddCloneIgnore).
    void AddCloneIgnore(const QString& fieldName) { mCloneIgnore.append(fieldName); }
    const QStringList& CloneIgnoreList() const { return mCloneIgnore; }

    ListFormSituation Situation() const;
    bool Enabled(ListAction action) const;

    // AEkle: on the record page with its grid, appends a row to the record grid; on the
    // list page inserts a list row and asks for the record page. Refused without the add
    // right ("Yetkiniz Yok") or on a read-only list ("Sadece Okuma Modu Aktif").
    void Add();
    // AYenile: puts the current row in edit and asks for the record page. "Yetkiniz Yok"
    // without the edit right, "Kayıt Yok!" on an empty list, "Sadece Okuma Modu" read-only.
    void Edit();
    // AGor: asks for the record page to read the record; "Kayıt Yok!" on an empty list.
    // The form shows it without auto-edit (ViewOnly) until the next add, edit or copy.
    void View();
    bool ViewOnly() const { return mViewOnly; }
    // AKaydet: checks the required fields, then posts and writes the list, the record grid
    // and every detail table in one transaction. On failure nothing is written, every edit
    // stays as it was, and the user is told "Kayıt yapılamadı : <reason>"; false then. A
    // duplicate counter key repairs the counter and is saved once more without a question.
    // Throws EAbort for a missing required field or without a right to save.
    bool Save();
    // Cancel (BtnVazgecClick): after "Yaptığınız değişiklikler kaydedilmeyecek ! Emin
    // misiniz ?" when something is changed, drops the changes of every dataset. False when
    // the user kept them.
    bool Cancel();
    // ASil: deletes the rows `selected` (bookmarks of the list) after "<n> Adet Seçili Kayıt
    // Silinecektir. Emin misiniz ? " (the focused row counts when one other row is
    // selected). Returns the number deleted. A row referred to by another table is refused
    // naming that table; nothing is deleted after a failure.
    int Delete(const QList<TBookmark>& selected);
    // Deletes the record grid's rows `selected` (its current row when empty) after
    // "Seçili Satır Silinecektir ; Emin misiniz ?".
    int DeleteRecordGridRows(const QList<TBookmark>& selected);
    // ACogalt: inserts a copy of the current row (the list's, or the record grid's on the
    // record page with its grid) leaving key, counter and ignored fields empty (at most 256
    // fields are copied). A copied list row asks for the record page.
    void Copy();
    // ASec: in selection mode keeps the current row's first field (SelectedKey) and asks to
    // close with modal result 99; outside it asks for the record page.
    void Pick();

    // FormCloseQuery: whether the form may close now. A record in edit or insert asks
    // "Kaydetmeden kapatıyorsunuz. Emin misiniz?" on the record page (Yes drops it) and
    // "Yaptığınız değişiklik kaydedilecektir emin misiniz?" elsewhere (Yes saves it; a
    // failed save keeps the form open with the edits).
    bool CloseQuery();
    // Closes the datasets after the form closed (FormClose); ends selection mode.
    void Closed();
    // Kapat (Esc): by page, closes or hides the form, cancels the record, or goes back.
    void Kapat();
    // Geri: back to the list page, or ends a form opened on the detail page.
    void Geri();

    // The key a pick or a record-page save leaves for the opener.
    const QString& SelectedKey() const { return mSelectedKey; }
    // 0 until the form is asked to close.
    int ModalResult() const { return mModalResult; }
    // A record was picked in selection mode.
    bool Picked() const { return mPicked; }

    static constexpr int OkModalResult = 1;
    static constexpr int CancelModalResult = 2;
    static constexpr int PickModalResult = 99;

Q_SIGNALS:
    // The form should show `page` (and run its page change).
    void PageRequested(ListPage page);
    // The form should close with `modalResult` (0 for a form that is not modal).
    void CloseRequested(int modalResult);
    // The form should hide (kept in memory).
    void HideRequested();
    // The record counter or the rows changed.
    void RecordsChanged();

private:
    void Require(bool right) const;
    void CheckWritable(TUpdateKind kind) const;
    void HoldList();
    void ShowPage(ListPage page);
    void RequestClose(int modalResult);
    void CloseOrHide();
    bool AnyChanges() const;
    void DropChanges();
    void CheckRequired();
    void WriteAll();
    // Whether the key the new list record drew is already in its table (a counter left
    // behind its table).
    bool NewKeyTaken() const;
    QList<TDDSet*> SaveGroup() const;
    void CopyRow(TDDSet& source);

    TDDSet* mList = nullptr;
    // How the list wrote before a save or delete held its rows for one transaction.
    TLockType mListLock = ltOptimistic;
    TDDSet* mRecord = nullptr;
    QList<TDDSet*> mDetails;
    QString mFormName;
    QString mCaption;
    ListFormRights mRights;
    bool mDesignRight = false;
    bool mReadOnly = false;
    bool mSelectMode = false;
    bool mModal = false;
    bool mRecordGridShown = false;
    bool mSaveForPrint = false;
    bool mPicked = false;
    bool mViewOnly = false;
    ListPage mStartPage = ListPage::List;
    ListPage mPage = ListPage::List;
    QStringList mRequired;
    QStringList mCloneIgnore;
    QString mSelectedKey;
    int mModalResult = 0;
};
