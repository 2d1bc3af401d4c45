#pragma once

#include "tformml.h"

#include <QList>
#include <QString>

#include <memory>

class QAction;
class QMenuBar;
class QObject;
class TDataSource;
class TDBGrid;
class TDDSet;

// The translators' screen over LANGDICT of the setup database: the entries with their
// Turkish, English and French texts, the registration of a form's or the main window's
// texts, the exchange with the central dictionary server, the XML file and the repair of
// the stored keys.
class TFLangDict : public TFormML
{
    Q_OBJECT

public:
    explicit TFLangDict(QWidget* parent = nullptr);
    ~TFLangDict() override;

    // The list of LANGDICT on FSDM->DBSetup.
    std::unique_ptr<TDDSet> tDBG;
    std::unique_ptr<TDataSource> dsDBG;
    TDBGrid* dbgrdList = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QAction* FormdakiKelimeleriEkle1 = nullptr;
    QAction* SunucudanBul1 = nullptr;
    QAction* AnaFormdakiKelimeleriEkle1 = nullptr;
    QAction* DataModldekiKelimeleriEkle1 = nullptr;
    QAction* XMLOlarakSakla1 = nullptr;
    QAction* XMLdenGncelle1 = nullptr;
    QAction* FixDictonary1 = nullptr;
    QAction* Seillikelimelerisunucudagncelle1 = nullptr;

    void FormdakiKelimeleriEkle1Click();
    void SunucudanBul1Click();
    void AnaFormdakiKelimeleriEkle1Click();
    void DataModldekiKelimeleriEkle1Click();
    void XMLOlarakSakla1Click();
    void XMLdenGncelle1Click();
    void FixDictonary1Click();
    void Seillikelimelerisunucudagncelle1Click();

    // The ids of the selected rows of the grid, in selection order (the current row when
    // none is selected).
    QList<qint64> SelectedIds() const;

protected:
    void FormShow() override;

private:
    // Reopens the list, keeping the current row where it can.
    void ReopenList();
};

// The form the editor was opened for last (its form or class name).
extern QString DictionarySourceForm;

inline constexpr char16_t kChooseLanguageFirst[] = u"Lütfen Önce Bir Dil Seçiniz.";
inline constexpr char16_t kTurkishNotTranslated[] = u"Türkçe olduğu için çevrilmez.";

// Ctrl+Alt+L and the list form's dictionary action: remembers `formName` and opens the
// editor through the form opener.
void ShowDictionaryEditor(const QString& formName);
