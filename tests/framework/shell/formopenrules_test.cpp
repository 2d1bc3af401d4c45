/*
 * Pins down the decisions taken when a form is opened: the access a set of held rights gives, the
 * refusal text, the tab caption, the parsed shortcut, and which classes skip the rights check.
 * Most tests walk a table of cases and pass plain values to FormOpenRules, so no form has to be
 * shown. The small dialogs exist for the class info that moc stores in their meta-objects. One of
 * them also goes through FormRegistry, which is checked for lookup by name and for creating the
 * form.
 */
#include "formopenrules.h"

#include "formregistry.h"

#include <QDialog>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Access = FormOpenRules::Access;
using Kind = FormOpenRules::FormKind;
using Opener = FormOpenRules::Opener;

class RightsFreeForm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")
};

// Has its own Q_OBJECT and so its own meta-object, but no class info of its own. Without the macro
// its staticMetaObject would be the one of the base, and the test would no longer show that the
// mark is inherited.
class DerivedRightsFreeForm : public RightsFreeForm
{
    Q_OBJECT
};

// Carries the key with the value "false", which shows that the value counts and not the mere
// presence of the key.
class OrdinaryForm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "false")
};

// QSet iterates in no fixed order, so the numbers are sorted to keep the trace text stable: {5, 3}
// always prints as "3,5", and an empty set as an empty text.
QString RightsText(const QSet<int>& rights)
{
    QList<int> sorted(rights.begin(), rights.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList parts;
    for (int r : sorted)
        parts.append(QString::number(r));
    return parts.join(u',');
}

TEST(FormOpenRules, DecideWhichRightAnOpeningNeeds)
{
    struct Case
    {
        Opener opener;
        Kind kind;
        int mode;
        QSet<int> held;
        Access expected;
        // The fields with defaults come last so that most rows can leave them out. They are filled
        // by position: a row that changes moduleNo must spell out rightsActive and exempt too.
        bool rightsActive = true;
        bool exempt = false;
        int moduleNo = 8;
    };
    // Rights do not imply one another: {2, 3, 5} still cannot list, because right 1 is missing.
    // Where both an editing and a viewing right are held, the stronger wins: in mode 1, {3, 5}
    // gives Allowed, while {5} alone gives ReadOnly. With no rights at all the modal opener
    // refuses a List form but opens a Plain one.
    const Case cases[] = {
        // A list: right 1 to list, 2 for a new record, 3 to edit one; 5 or 10 only look at it.
        {Opener::Form, Kind::List, 0, {1}, Access::Allowed},
        {Opener::Form, Kind::List, 0, {2, 3, 5}, Access::Refused},
        {Opener::Form, Kind::List, -1, {2}, Access::Allowed},
        {Opener::Form, Kind::List, -1, {1, 3}, Access::Refused},
        {Opener::Form, Kind::List, 1, {3}, Access::Allowed},
        {Opener::Form, Kind::List, 1, {3, 5}, Access::Allowed},
        {Opener::Form, Kind::List, 1, {5}, Access::ReadOnly},
        {Opener::Form, Kind::List, 1, {10}, Access::ReadOnly},
        {Opener::Form, Kind::List, 1, {1, 2}, Access::Refused},
        {Opener::Form, Kind::List, 2, {3}, Access::Allowed},
        {Opener::Form, Kind::List, 2, {5}, Access::ReadOnly},
        {Opener::Form, Kind::List, 2, {1}, Access::Refused},
        // Other forms: right 3, or right 1 in the accounting module.
        {Opener::Form, Kind::Base, 0, {3}, Access::Allowed},
        {Opener::Form, Kind::Base, 0, {1}, Access::Refused},
        {Opener::Form, Kind::Base, 0, {1}, Access::Allowed, true, false, 4096},
        {Opener::Form, Kind::Plain, 1, {1}, Access::Refused},
        // Rights off or an exempt form: everything opens.
        {Opener::Form, Kind::List, 1, {}, Access::Allowed, false},
        {Opener::Form, Kind::List, -1, {}, Access::Allowed, true, true},
        // The modal opener guards only the base forms: page 0 needs right 1, others right 3.
        {Opener::ModalForm, Kind::Base, 0, {1}, Access::Allowed},
        {Opener::ModalForm, Kind::Base, 0, {3}, Access::Refused},
        {Opener::ModalForm, Kind::Base, 2, {3}, Access::Allowed},
        {Opener::ModalForm, Kind::Base, 2, {1}, Access::Refused},
        {Opener::ModalForm, Kind::List, 0, {}, Access::Refused},
        {Opener::ModalForm, Kind::Plain, 0, {}, Access::Allowed},
        {Opener::ModalForm, Kind::Base, 0, {}, Access::Allowed, true, true},
        // The select opener: right 1 for a list, 3 for anything else.
        {Opener::SelectForm, Kind::List, 0, {1}, Access::Allowed},
        {Opener::SelectForm, Kind::List, 0, {3, 5}, Access::Refused},
        {Opener::SelectForm, Kind::Base, 0, {3}, Access::Allowed},
        {Opener::SelectForm, Kind::Base, 0, {1}, Access::Refused},
        {Opener::SelectForm, Kind::Plain, 0, {}, Access::Allowed, false},
    };
    for (const Case& c : cases) {
        // All rows share the same assertion line, so the trace is what tells which row failed.
        SCOPED_TRACE(testing::Message() << "opener " << int(c.opener) << " kind " << int(c.kind) << " mode "
                                        << c.mode << " rights {" << RightsText(c.held).toStdString() << "}"
                                        << " active " << c.rightsActive << " exempt " << c.exempt << " module "
                                        << c.moduleNo);
        FormOpenRules::Request request;
        request.opener = c.opener;
        request.kind = c.kind;
        request.mode = c.mode;
        request.rightsActive = c.rightsActive;
        request.exempt = c.exempt;
        request.moduleNo = c.moduleNo;
        // The lambda stands in for the store of rights. Decide asks it for a FormRight, whose
        // numeric value is looked up in the row's set, so the numbers in the table must stay equal
        // to the enum values.
        const Access access =
            FormOpenRules::Decide(request, [&](FormRight right) { return c.held.contains(int(right)); });
        EXPECT_EQ(int(access), int(c.expected));
    }
}

TEST(FormOpenRules, RightsAreNotAskedWhenTheyDoNotMatter)
{
    FormOpenRules::Request request;
    request.rightsActive = false;
    int asked = 0;
    // The comma expression counts the question and then answers true, so even a right that would
    // be granted must not be asked for.
    FormOpenRules::Decide(request, [&](FormRight) { return ++asked, true; });
    // Rights are switched on again so that the exemption alone has to keep the second call from
    // asking.
    request.rightsActive = true;
    request.exempt = true;
    FormOpenRules::Decide(request, [&](FormRight) { return ++asked, true; });
    EXPECT_EQ(asked, 0);
}

TEST(FormOpenRules, NamesAndTexts)
{
    // One leading letter is dropped and the rest put in upper case. TFTSLogin loses only its first
    // T and becomes FTSLOGIN.
    EXPECT_EQ(FormOpenRules::FormNameOf(u"TFStok"), u"FSTOK"_s);
    EXPECT_EQ(FormOpenRules::FormNameOf(u"TFTSLogin"), u"FTSLOGIN"_s);
    EXPECT_EQ(FormOpenRules::NavFormName(u"mnu_FSTOK"_s), u"FSTOK"_s);
    // A name without the expected form gives an empty text; the comparison does not tell a null
    // QString from an empty one.
    EXPECT_EQ(FormOpenRules::NavFormName(u"abc"_s), QString());

    // An empty third argument gives the standard sentence built from the two names; a text given
    // there replaces the sentence whole.
    EXPECT_EQ(FormOpenRules::RefusalMessage(u"GARSON"_s, u"Stok Kartı"_s, {}),
              u"GARSON Kodlu Grup veya Kullanıcının Stok Kartı Formunu Açma Yetkisi Yok"_s);
    EXPECT_EQ(FormOpenRules::RefusalMessage(u"GARSON"_s, u"Stok Kartı"_s, u"Yetkiniz yok."_s), u"Yetkiniz yok."_s);
}

TEST(FormOpenRules, TabCaptionKeepsTwentyCharactersAfterTheDash)
{
    struct Case
    {
        QString caption;
        QString expected;
    };
    // The twenty characters include the dash itself. In the long caption the first dash is at
    // index 16, so 16 + 20 = 36 characters remain, ending in "Fat". With the dash at index 0 the
    // whole caption is cut to 20.
    const Case cases[] = {
        {u"Stok Kartı"_s, u"Stok Kartı"_s},
        {u"Cari Hareketler - Ana Depo Satış Faturaları Listesi"_s, u"Cari Hareketler - Ana Depo Satış Fat"_s},
        {u"A-B-C"_s, u"A-B-C"_s},
        {u"-Başta tire olan çok uzun bir başlık"_s, u"-Başta tire olan çok"_s},
        {u"Sonda tire -"_s, u"Sonda tire -"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormOpenRules::TabCaption(c.caption), c.expected) << c.caption.toStdString();
        const qsizetype dash = c.caption.indexOf(u'-');
        // Without a dash indexOf gives -1, and there is no point to measure the length from.
        if (dash >= 0) {
            EXPECT_LE(FormOpenRules::TabCaption(c.caption).size() - dash, 20);
        }
    }
}

TEST(FormOpenRules, ShortcutsAreReadInThePortableForm)
{
    struct Case
    {
        QString text;
        std::optional<QKeySequence> expected;
    };
    // Spaces around the text are ignored. Blank texts and unknown key names both give no value
    // rather than an empty key sequence.
    const Case cases[] = {
        {u"Ctrl+F2"_s, QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {u" Shift+F10 "_s, QKeySequence(Qt::SHIFT | Qt::Key_F10)},
        {u"Ctrl+Alt+S"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {u"F5"_s, QKeySequence(Qt::Key_F5)},
        {u""_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {u"Kontrol+Zıpla"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QKeySequence> parsed = FormOpenRules::ParseShortcut(c.text);
        EXPECT_EQ(parsed.has_value(), c.expected.has_value()) << c.text.toStdString();
        // An optional may be dereferenced only when it holds a value; a difference in presence has
        // already been reported above.
        if (parsed && c.expected) {
            EXPECT_EQ(*parsed, *c.expected) << c.text.toStdString();
        }
    }
}

TEST(FormOpenRules, ExemptionIsMarkedOnTheClass)
{
    EXPECT_TRUE(FormOpenRules::IsRightsExempt(&RightsFreeForm::staticMetaObject));
    EXPECT_TRUE(FormOpenRules::IsRightsExempt(&DerivedRightsFreeForm::staticMetaObject));
    EXPECT_FALSE(FormOpenRules::IsRightsExempt(&OrdinaryForm::staticMetaObject));
    // A class without the key, and a null meta-object, both count as not exempt.
    EXPECT_FALSE(FormOpenRules::IsRightsExempt(&QDialog::staticMetaObject));
    EXPECT_FALSE(FormOpenRules::IsRightsExempt(nullptr));
}

TEST(FormRegistry, FindsAClassByItsNameOrItsFormsName)
{
    const FormClass& entry = FormRegistry::Register<RightsFreeForm>();
    // Addresses are compared, so a second registration must return the very same entry and not an
    // equal copy.
    EXPECT_EQ(&FormRegistry::Register<RightsFreeForm>(), &entry) << "registered once";
    EXPECT_EQ(entry.ClassName(), u"RightsFreeForm"_s);
    // The first letter is dropped whatever it is, here an R and not a T.
    EXPECT_EQ(entry.FormName(), u"IGHTSFREEFORM"_s);
    // The lookup ignores case and accepts the class name as well as the form name; an unknown name
    // gives null.
    EXPECT_EQ(FormRegistry::Find(u"rightsfreeform"_s), &entry);
    EXPECT_EQ(FormRegistry::Find(u"IGHTSFREEFORM"_s), &entry);
    EXPECT_EQ(FormRegistry::Find(u"TFYok"_s), nullptr);
    EXPECT_TRUE(FormRegistry::ClassNames().contains(u"RightsFreeForm"_s));
    std::unique_ptr<QDialog> made(entry.create());
    // The cast checks the real class of the created dialog, and also fails if nothing was created.
    EXPECT_NE(qobject_cast<RightsFreeForm*>(made.get()), nullptr);
}

} // namespace

#include "formopenrules_test.moc"
