// Cost of putting a form into another language: TranslateComponents over a form of 200
// widgets (labels, buttons, group boxes, combo boxes with three items, line edits with a
// placeholder) with a warm dictionary of 20,000 words, beside a loop that sets the same
// texts from a prepared hash map. Both start from the Turkish texts every round, so both
// really change every text. Best of several rounds.
#include "appglobals.h"
#include "benchsupport.h"
#include "databasedictionary.h"
#include "languagedictionary.h"
#include "textutils.h"
#include "translatecomponents.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 200;
constexpr int kWidgets = 200;
// Must be at least 240, the number of texts BuildForm hands out: a form text beyond the
// dictionary's range would have no English, and the joined combo keys would be built from empty
// strings.
constexpr int kWords = 20000;

enum class Kind { Label, Button, Group, Combo, Edit };

// SetTexts casts `widget` by `kind` without checking, so the two must be set together, as
// BuildForm does.
struct Control
{
    // Not owned: the form is the parent and deletes it, so a Control must not be used after its
    // form is gone.
    QWidget* widget;
    Kind kind;
    QStringList turkish; // one text, or the items of a combo box
};

// The number ties the three users together: the form, the dictionary and the baseline's map all
// pair TurkishText(i) with EnglishText(i).
QString TurkishText(int i)
{
    return u"Müşteri Özelliği %1"_s.arg(i);
}

QString EnglishText(int i)
{
    return u"Customer Feature %1"_s.arg(i);
}

// The form and its controls with their Turkish texts.
std::vector<Control> BuildForm(QDialog& form)
{
    auto* layout = new QGridLayout(&form);
    std::vector<Control> controls;
    int text = 0;
    for (int i = 0; i < kWidgets; ++i) {
        // Ranges of the index give 80 labels, 60 buttons, 20 group boxes, 20 combo boxes and 20
        // line edits. The kinds lie in blocks, so an index tells the kind; main relies on this
        // when it picks control 170 as a combo box.
        const Kind kind = i < 80 ? Kind::Label : i < 140 ? Kind::Button : i < 160 ? Kind::Group : i < 180 ? Kind::Combo
                                                                                                           : Kind::Edit;
        QWidget* widget = nullptr;
        QStringList turkish;
        switch (kind) {
        case Kind::Label:
            widget = new QLabel(&form);
            break;
        case Kind::Button:
            widget = new QPushButton(&form);
            break;
        case Kind::Group:
            widget = new QGroupBox(&form);
            break;
        case Kind::Combo:
            widget = new QComboBox(&form);
            break;
        case Kind::Edit:
            widget = new QLineEdit(&form);
            break;
        }
        if (kind == Kind::Combo) {
            turkish = {TurkishText(text), TurkishText(text + 1), TurkishText(text + 2)};
            static_cast<QComboBox*>(widget)->addItems(turkish);
            // `text` runs ahead of `i` from here on: the first 160 controls take texts 0 to 159,
            // the combo boxes 160 to 219 and the line edits 220 to 239, so no text appears twice.
            text += 3;
        } else {
            turkish = {TurkishText(text++)};
        }
        layout->addWidget(widget, i / 10, i % 10);
        controls.push_back({widget, kind, turkish});
    }
    return controls;
}

// Serves both the untimed reset and the timed baseline. `texts` must not be empty, since every
// kind but the combo box takes its first entry.
void SetTexts(const Control& control, const QStringList& texts)
{
    switch (control.kind) {
    case Kind::Label:
        static_cast<QLabel*>(control.widget)->setText(texts.first());
        break;
    case Kind::Button:
        static_cast<QPushButton*>(control.widget)->setText(texts.first());
        break;
    case Kind::Group:
        static_cast<QGroupBox*>(control.widget)->setTitle(texts.first());
        break;
    case Kind::Combo:
        // Items are overwritten in place, so the box keeps its three items and its selection
        // through all the rounds.
        for (int i = 0; i < texts.size(); ++i)
            static_cast<QComboBox*>(control.widget)->setItemText(i, texts.at(i));
        break;
    case Kind::Edit:
        static_cast<QLineEdit*>(control.widget)->setPlaceholderText(texts.first());
        break;
    }
}

void ShowTurkish(const std::vector<Control>& controls)
{
    for (const Control& control : controls)
        SetTexts(control, control.turkish);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed. A
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QDialog form;
    const std::vector<Control> controls = BuildForm(form);
    form.show();

    // The warm dictionary: the form's words among 20,000, as LoadDictionary leaves them.
    int formTexts = 0;
    for (const Control& control : controls)
        formTexts += int(control.turkish.size());
    for (int i = 0; i < kWords; ++i)
        WordDictionary.insert(FoldTurkishLetters(TurkishText(i)), EnglishText(i));
    for (const Control& control : controls) {
        // A combo box's items are one key.
        if (control.kind != Kind::Combo)
            continue;
        QStringList english;
        for (const QString& text : control.turkish)
            english.append(WordDictionary.value(FoldTurkishLetters(text)));
        // For the first combo box the value is "Customer Feature 160,Customer Feature 161,Customer
        // Feature 162", under the folded Turkish items joined the same way.
        WordDictionary.insert(FoldTurkishLetters(control.turkish.join(u',')), english.join(u','));
    }
    DatabaseDictionary dictionary;
    SetLanguageDictionary(&dictionary);
    LangCode = u"en"_s;
    TranslationActive = true;

    // The baseline's prepared map: Turkish text to English text.
    QHash<QString, QString> prepared;
    // Keys are the unfolded Turkish texts, so the baseline pays for no folding in its lookups.
    for (int i = 0; i < formTexts; ++i)
        prepared.insert(TurkishText(i), EnglishText(i));
    const auto baseline = [&] {
        for (const Control& control : controls) {
            QStringList texts;
            texts.reserve(control.turkish.size());
            for (const QString& text : control.turkish)
                texts.append(prepared.value(text));
            SetTexts(control, texts);
        }
    };

    double bestWalk = 1e300;
    double bestLoop = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        // The reset stays outside Milliseconds, so its cost enters neither time.
        ShowTurkish(controls);
        bestWalk = std::min(bestWalk, Milliseconds([&] { TranslateComponents(&form); }));
        ShowTurkish(controls);
        bestLoop = std::min(bestLoop, Milliseconds(baseline));
    }
    TranslateComponents(&form);
    const auto* label = static_cast<QLabel*>(controls.front().widget);
    // Control 170 is the eleventh combo box and holds texts 190 to 192, so its item 2 should read
    // "Customer Feature 192".
    const auto* combo = static_cast<QComboBox*>(controls.at(170).widget);
    if (label->text() != EnglishText(0) || combo->itemText(2) != prepared.value(controls.at(170).turkish.at(2)))
        FailBench(u"the form was not translated: %1 / %2"_s.arg(label->text(), combo->itemText(2)));
    // The printed word count can exceed kWords, because the joined combo keys are in the
    // dictionary too.
    std::printf("TranslateComponents, %d widgets, %d words: hash map %7.3f ms   walk %7.3f ms   ratio %.2f "
                "(goal <= 2)\n",
                kWidgets, int(WordDictionary.size()), bestLoop, bestWalk, bestWalk / bestLoop);
    // `dictionary` is a local of main, so its registered address is dropped before it is
    // destroyed.
    SetLanguageDictionary(nullptr);
    return 0;
}
