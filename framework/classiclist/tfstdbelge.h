#pragma once

#include "documents.h"
#include "tfsimple.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QFileSystemModel;
class QGroupBox;
class QListView;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeView;
class TFStdBelgeTara;

// "İlgili Dökümanlar": the documents of one record of a list form, the files of a folder
// shown as pictures, a list or details. Files are added by copying, deleted after a question
// per file (with the opener's delete right) and scanned in the scan window. One window serves
// the program; each opener re-targets it.
class TFStdBelge : public TFSimple
{
    Q_OBJECT

public:
    explicit TFStdBelge(QWidget* parent = nullptr);

    // Set by the opener. The folder ends with "/"; the mask limits the list ("" = all files);
    // the prefix starts the names of the record's files in a shared folder.
    QString HedefDizin;
    QString HdfFilterFileExt;
    QString NamePrefix;
    // What the audit rows name.
    QString TableName;
    QString RecordID;
    // The opener's form grants its delete right; "&Sil" is off without it.
    bool SilmeYetkisi = false;

    QStackedWidget* SLV = nullptr;
    QListView* SLVListe = nullptr;   // "Resim" and "Liste"
    QTreeView* SLVDetay = nullptr;   // "Detay"
    QFileSystemModel* Model = nullptr;
    QGroupBox* rgtip = nullptr;
    QRadioButton* rbResim = nullptr;
    QRadioButton* rbListe = nullptr;
    QRadioButton* rbDetay = nullptr;
    QPushButton* BBEkle = nullptr;
    QPushButton* BBSil = nullptr;
    QPushButton* BBTara = nullptr;

    // The folder, mask and prefix as one target.
    DocumentsTarget Target() const;
    // Points the window at `target` and roots the list there (the folder is created).
    void Retarget(const DocumentsTarget& target);
    // The selected files of the list in front, in list order (by name unless the details'
    // header chose another column), as full paths.
    QStringList SelectedFiles() const;
    // The view in front.
    QAbstractItemView* CurrentView() const;
    // The scan window while it is open.
    TFStdBelgeTara* ScanWindow() const;

    // The program's one documents window, made when missing.
    static TFStdBelge* Instance();
    // The documents window while it exists; null otherwise.
    static TFStdBelge* Current();
    // Shows the documents of the record `key` of the form `formName`, whose rows come from
    // `tableName`; where they are kept follows the Belgeler settings.
    static TFStdBelge* ShowRecordDocuments(const QString& formName, const QString& key, const QString& tableName,
                                           bool deleteRight);

    // "&Ekle", "&Sil", "&Tara" and the view choice.
    void BtnPostClick() override;
    void BBSilClick();
    void BBTaraClick();
    void rgtipClick();

protected:
    void FormShow() override;

private:
    void ApplyTarget();

    QPointer<TFStdBelgeTara> mTara;
};
