/*
 * Checks the text of new GUIDs and the reading of the program's version from the Qt application
 * version. The version tests set that process-wide string and then ask for the version as text or
 * as four numbers. Their fixture saves and restores the string, so a test may change it freely
 * without affecting those that run later.
 */
#include "systemtext.h"

#include "eabort.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SystemText, NewGuidsAreDistinctRegistryFormTexts)
{
    const QString first = NewGuidText();
    const QString second = NewGuidText();
    const QRegularExpression form(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

class ExeVersionTest : public ::testing::Test
{
protected:
    void SetUp() override { mSaved = QCoreApplication::applicationVersion(); }
    void TearDown() override { QCoreApplication::setApplicationVersion(mSaved); }

private:
    QString mSaved;
};

TEST_F(ExeVersionTest, ReadsUpToFourNumbers)
{
    struct Case
    {
        QString version;
        QString text;
    };
    const Case cases[] = {{u"4.70.0.12"_s, u"4.70.0.12"_s}, {u"4.070.00.012"_s, u"4.70.0.12"_s},
                          {u"2.1"_s, u"2.1.0.0"_s}, {u"65535.0.0.1"_s, u"65535.0.0.1"_s}};
    for (const Case& c : cases) {
        QCoreApplication::setApplicationVersion(c.version);
        EXPECT_EQ(ExeVersionText(), c.text) << c.version.toStdString();
    }
    QCoreApplication::setApplicationVersion(u"4.70.0.12"_s);
    const ExeVersion v = ExeFileVersion();
    EXPECT_EQ(v.major, 4);
    EXPECT_EQ(v.minor, 70);
    EXPECT_EQ(v.release, 0);
    EXPECT_EQ(v.build, 12);
}

TEST_F(ExeVersionTest, RefusesAMalformedVersion)
{
    // Refused are a fifth number, a letter, an empty part, a number above 65535, and a sign of
    // either kind, which a plain integer conversion would let through.
    for (const QString& version : {u"1.2.3.4.5"_s, u"1.x"_s, u"1..2"_s, u"70000.1"_s, u"-1.0"_s, u"+1.0"_s}) {
        QCoreApplication::setApplicationVersion(version);
        EXPECT_THROW(ExeVersionText(), ESystemError) << version.toStdString();
    }
}

// A program that sets no version (a tool, a test run) reports the version it was built as.
TEST_F(ExeVersionTest, WithoutAnApplicationVersionGivesTheBuildVersion)
{
    const QRegularExpression form(u"^\\d+\\.\\d+\\.\\d+\\.\\d+$"_s);
    QStringList texts;
    // A string of blanks counts as no version, just like an empty one, and must neither throw nor
    // give a different result.
    for (const QString& version : {u""_s, u"  "_s}) {
        QCoreApplication::setApplicationVersion(version);
        QString text;
        EXPECT_NO_THROW(text = ExeVersionText()) << '"' << version.toStdString() << '"';
        EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
        texts.append(text);
    }
    EXPECT_EQ(texts.first(), texts.last());
    EXPECT_NE(texts.first(), u"0.0.0.0"_s) << "the build's version, not an empty one";
}

} // namespace
