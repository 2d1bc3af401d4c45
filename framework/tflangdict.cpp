/*
 * Connects the dictionary form to TFormML, whose FormShow it uses unchanged; its click handlers
 * have empty bodies and SelectedIds returns an empty list.
 */
#include "tflangdict.h"

#include "tdatasource.h"
#include "tddset.h"

QString DictionarySourceForm;

TFLangDict::TFLangDict(QWidget* parent) : TFormML(parent) {}
TFLangDict::~TFLangDict() = default;
void TFLangDict::FormdakiKelimeleriEkle1Click() {}
void TFLangDict::SunucudanBul1Click() {}
void TFLangDict::AnaFormdakiKelimeleriEkle1Click() {}
void TFLangDict::DataModldekiKelimeleriEkle1Click() {}
void TFLangDict::XMLOlarakSakla1Click() {}
void TFLangDict::XMLdenGncelle1Click() {}
void TFLangDict::FixDictonary1Click() {}
void TFLangDict::Seillikelimelerisunucudagncelle1Click() {}
QList<qint64> TFLangDict::SelectedIds() const { return {}; }
void TFLangDict::FormShow() { TFormML::FormShow(); }
void TFLangDict::ReopenList() {}
// Records the form name in DictionarySourceForm, replacing the one from an earlier call, and opens
// no window.
void ShowDictionaryEditor(const QString& formName) { DictionarySourceForm = formName; }
