/*
 * Tests the white-border crop, the scanner interface when there is no scanner, the options dialog
 * and, where it is compiled in, the SANE access. The dialog tests install a fake through
 * SetScanners, let the dialog read its options and compare the values it sets with the ones the
 * script changed. Scripted dialogs answer for message boxes and modal windows, so no user is
 * waited for. The SANE tests call the real library, but each writes the enabled backends into
 * dll.conf before it asks for devices, and those that scan are skipped when the test backend is
 * absent.
 */
#include "scanners.h"

#include "eabort.h"
#include "scanneroptionsdialog.h"
#include "scripteddialogs.h"
#include "widgettesthelpers.h"

#ifdef KAVIX_HAVE_SANE
#include "sanescanners.h"
#endif

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The fill is needed because a new QImage has uninitialised pixels, which the crop could take for
// content.
QImage WhitePage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(CropWhiteBorder, KeepsTheSmallestRectangleOfEveryNonWhitePixel)
{
    QImage page = WhitePage(40, 30);
    page.setPixel(5, 7, qRgb(0, 0, 0));
    // One channel is a single step below 255, so the crop has no tolerance: whatever is not pure
    // white counts as content.
    page.setPixel(20, 25, qRgb(254, 255, 255));
    const QImage cropped = CropWhiteBorder(page);
    // The marks span columns 5 to 20 and rows 7 to 25, both ends included: 20 - 5 + 1 = 16 wide
    // and 25 - 7 + 1 = 19 high.
    EXPECT_EQ(cropped.size(), QSize(16, 19));
    EXPECT_EQ(cropped.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(cropped.pixel(15, 18), qRgb(254, 255, 255));

    // Nothing to crop away, nothing but white, nothing at all.
    QImage full = WhitePage(4, 4);
    full.setPixel(0, 0, qRgb(1, 1, 1));
    full.setPixel(3, 3, qRgb(1, 1, 1));
    EXPECT_EQ(CropWhiteBorder(full).size(), QSize(4, 4));
    // A blank page comes back whole instead of as a null image; null is the answer to null input
    // only.
    EXPECT_EQ(CropWhiteBorder(WhitePage(8, 6)).size(), QSize(8, 6));
    EXPECT_TRUE(CropWhiteBorder(QImage()).isNull());

    // A gray scan keeps its format.
    QImage gray(10, 10, QImage::Format_Grayscale8);
    gray.fill(255);
    gray.setPixel(4, 4, qRgb(0, 0, 0));
    const QImage grayCropped = CropWhiteBorder(gray);
    EXPECT_EQ(grayCropped.size(), QSize(1, 1));
    EXPECT_EQ(grayCropped.format(), QImage::Format_Grayscale8);
}

TEST(NoScanners, ListNothingAndSayThereIsNoScanner)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    Scanners none;
    EXPECT_TRUE(none.Devices().isEmpty());
    EXPECT_THROW(none.Options(u"test:0"_s), EAbort);
    EXPECT_THROW(none.SetOption(u"test:0"_s, u"mode"_s, u"Gray"_s), EAbort);
    EXPECT_THROW(none.Acquire(u"test:0"_s, 100), EAbort);
    // Each of the three refused calls shows the message once before it throws, and Devices() shows
    // none, hence exactly three copies.
    EXPECT_EQ(dialogs.Errors(), QStringList(3, QString::fromUtf16(kNoScanner)));
    // This holds only while no fake is installed, which is why the ScannerOptions tests reset the
    // scanners in TearDown.
    EXPECT_TRUE(CurrentScanners().Devices().isEmpty());
}

// Remembers the options it was given and what was set.
class RecordingScanners : public Scanners
{
public:
    QList<ScannerOption> options;
    // Accepted values in call order; a refused one is missing here because SetOption throws before
    // it appends.
    QList<std::pair<QString, QVariant>> set;
    QString refuse;

    QList<ScannerDevice> Devices() override { return {{u"fake:0"_s, u"Sahte Tarayıcı"_s}}; }
    QList<ScannerOption> Options(const QString&) override { return options; }
    void SetOption(const QString&, const QString& option, const QVariant& value) override
    {
        if (option == refuse)
            throw ESystemError(u"Tarayıcı ayarı yapılamadı: "_s + option);
        set.append({option, value});
    }
};

class ScannerOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using Kind = ScannerOption::Kind;
        // Five options of different kinds, so the dialog has to build different editors. Their
        // names are also the object names by which the test finds those editors, and their order
        // is the order in which changes must be applied.
        mScanners.options = {
            {u"preview"_s, u"Preview"_s, Kind::Switch, false, {}, 0, 0, 0},
            {u"resolution"_s, u"Resolution"_s, Kind::Number, 100, {}, 50, 1200, 1},
            {u"br-x"_s, u"Bottom-right x"_s, Kind::Decimal, 80.0, {}, 0, 200, 0},
            {u"mode"_s, u"Mode"_s, Kind::Choice, u"Gray"_s, {u"Gray"_s, u"Color"_s}, 0, 0, 0},
            {u"note"_s, u"Note"_s, Kind::Text, u"a"_s, {}, 0, 0, 0},
        };
        SetScanners(&mScanners);
    }
    void TearDown() override
    {
        // The global pointer must be dropped here, since mScanners is destroyed together with the
        // fixture.
        SetScanners(nullptr);
        ResetFrameworkState();
    }

    RecordingScanners mScanners;
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_F(ScannerOptions, OneEditorPerOptionAndOnlyChangedValuesAreApplied)
{
    mScanners.refuse = u"resolution"_s;
    mDialogs.QueueModalForm(u"ScannerOptionsDialog"_s, QDialog::Accepted, [] {
        // The dialog is not shown: the script answers for it.
        ScannerOptionsDialog* options = nullptr;
        // An unshown dialog is not the active modal widget, so it is looked for among the
        // top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<ScannerOptionsDialog*>(top))
                options = candidate;
        }
        ASSERT_NE(options, nullptr);
        options->findChild<QCheckBox*>(u"preview"_s)->setChecked(true);
        options->findChild<QSpinBox*>(u"resolution"_s)->setValue(300);
        // "br-x" and "note" are only read: as unchanged options they must be missing from the
        // values set.
        EXPECT_EQ(options->findChild<QDoubleSpinBox*>(u"br-x"_s)->value(), 80.0);
        options->findChild<QComboBox*>(u"mode"_s)->setCurrentText(u"Color"_s);
        EXPECT_EQ(options->findChild<QLineEdit*>(u"note"_s)->text(), u"a"_s);
    });
    // The result is true although one option is refused, so it tells that the dialog was accepted
    // and not that every value was taken.
    EXPECT_TRUE(ScannerOptionsDialog::Edit(u"fake:0"_s, nullptr));
    // The refused value is shown; the others are still applied, in the device's order.
    EXPECT_EQ(mScanners.set, (QList<std::pair<QString, QVariant>>{{u"preview"_s, true}, {u"mode"_s, u"Color"_s}}));
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Tarayıcı ayarı yapılamadı: resolution"_s});

    mDialogs.QueueModalForm(u"ScannerOptionsDialog"_s, QDialog::Rejected);
    EXPECT_FALSE(ScannerOptionsDialog::Edit(u"fake:0"_s, nullptr));
    // Still the two values of the first run, so a cancelled dialog sets nothing.
    EXPECT_EQ(mScanners.set.size(), 2);
}

#ifdef KAVIX_HAVE_SANE

// SANE over a configuration folder of the tests' own: its dll.conf enables the listed
// backends only, so the tests never probe the machine's scanners. SANE takes the folder's
// name once per process, so all of them share one folder and rewrite its dll.conf.
class SaneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs before the first test creates its SaneScanners; a folder named later would come too
        // late for SANE.
        sConfig = new QTemporaryDir;
        qputenv("SANE_CONFIG_DIR", sConfig->path().toLocal8Bit());
    }
    static void TearDownTestSuite()
    {
        delete sConfig;
        sConfig = nullptr;
    }

    // Call this before asking for devices. Truncating drops the previous test's list, so an empty
    // argument enables no backend. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void UseBackends(const QByteArray& dllConf)
    {
        ASSERT_TRUE(sConfig->isValid());
        QFile file(sConfig->filePath(u"dll.conf"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(dllConf);
    }

    // The test device when SANE ships its test backend; the test is skipped otherwise.
    QString TestDevice(SaneScanners& sane)
    {
        for (const ScannerDevice& device : sane.Devices()) {
            if (device.name.startsWith(u"test:"_s))
                return device.name;
        }
        return {};
    }

    static QTemporaryDir* sConfig;
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

QTemporaryDir* SaneTest::sConfig = nullptr;

TEST_F(SaneTest, WithoutBackendsThereIsNoDevice)
{
    UseBackends("");
    SaneScanners sane;
    EXPECT_TRUE(sane.Devices().isEmpty());
    // A device that cannot be opened raises ESystemError, whereas having no scanners at all raises
    // EAbort.
    EXPECT_THROW(sane.Acquire(u"nobackend:0"_s, 100), ESystemError);
    EXPECT_THROW(sane.Options(u"nobackend:0"_s), ESystemError);
}

TEST_F(SaneTest, TheTestDeviceScansGrayColourAndThreePassPagesAt100Dpi)
{
    UseBackends("test\n");
    SaneScanners sane;
    const QString device = TestDevice(sane);
    if (device.isEmpty())
        GTEST_SKIP() << "SANE's test backend is not installed";

    const QList<ScannerOption> options = sane.Options(device);
    // Searches the list as it was read before any option was set. An unknown name gives a default
    // option with an empty name, which is what the resolution check below looks at.
    auto find = [&options](const QString& name) {
        for (const ScannerOption& option : options) {
            if (option.name == name)
                return option;
        }
        return ScannerOption{};
    };
    EXPECT_EQ(find(u"mode"_s).kind, ScannerOption::Kind::Choice);
    EXPECT_TRUE(find(u"mode"_s).choices.contains(u"Color"_s));
    EXPECT_FALSE(find(u"resolution"_s).name.isEmpty());

    // The default page (80 x 100 mm) at the resolution asked for.
    sane.SetOption(device, u"test-picture"_s, u"Color pattern"_s);
    const QImage gray = sane.Acquire(device, 100);
    EXPECT_EQ(gray.format(), QImage::Format_Grayscale8);
    // 80 mm / 25.4 * 100 is about 315 pixels and 100 mm about 394; the margin of 2 leaves room for
    // rounding at the page edges.
    EXPECT_NEAR(gray.width(), 315, 2);
    EXPECT_NEAR(gray.height(), 394, 2);
    EXPECT_EQ(find(u"resolution"_s).kind == ScannerOption::Kind::Decimal ||
                  find(u"resolution"_s).kind == ScannerOption::Kind::Number,
              true);

    sane.SetOption(device, u"mode"_s, u"Color"_s);
    const QImage colour = sane.Acquire(device, 100);
    EXPECT_EQ(colour.format(), QImage::Format_RGB888);
    EXPECT_NEAR(colour.width(), 315, 2);
    // Samples every seventh pixel of the middle row; more than three different values mean a
    // pattern was scanned and not one flat colour.
    QSet<QRgb> colours;
    for (int x = 0; x < colour.width(); x += 7)
        colours.insert(colour.pixel(x, colour.height() / 2));
    EXPECT_GT(colours.size(), 3);

    // Options a device refuses or lacks.
    EXPECT_THROW(sane.SetOption(device, u"no-such-option"_s, 1), ESystemError);
    // The refused mode must leave "Color" in force, because the three-pass page is compared with
    // the colour page below.
    EXPECT_THROW(sane.SetOption(device, u"mode"_s, u"Infrared"_s), ESystemError);

    // In this mode the colour channels arrive as separate frames. Equal size and an equal middle
    // pixel show that they were merged into the same picture as the single pass.
    sane.SetOption(device, u"three-pass"_s, true);
    const QImage threePass = sane.Acquire(device, 100);
    EXPECT_EQ(threePass.size(), colour.size());
    EXPECT_EQ(threePass.pixel(colour.width() / 2, colour.height() / 2),
              colour.pixel(colour.width() / 2, colour.height() / 2));
}

TEST_F(SaneTest, LineArtAndSixteenBitSamplesBecomeGray)
{
    UseBackends("test\n");
    SaneScanners sane;
    const QString device = TestDevice(sane);
    if (device.isEmpty())
        GTEST_SKIP() << "SANE's test backend is not installed";
    sane.SetOption(device, u"test-picture"_s, u"Solid black"_s);
    sane.SetOption(device, u"depth"_s, 16);
    const QImage sixteen = sane.Acquire(device, 100);
    EXPECT_EQ(sixteen.pixel(10, 10), qRgb(0, 0, 0));
    // One bit per pixel: a set bit is black.
    sane.SetOption(device, u"depth"_s, 1);
    sane.SetOption(device, u"test-picture"_s, u"Solid white"_s);
    const QImage lineArt = sane.Acquire(device, 100);
    // The margin is 8 here instead of 2: one-bit samples are packed eight to a byte, so the width
    // may end on a byte boundary.
    EXPECT_NEAR(lineArt.width(), 315, 8);
    EXPECT_EQ(lineArt.format(), QImage::Format_Grayscale8);
    // White and black are both checked, since an inverted bit would swap them and one alone could
    // pass on a blank image.
    EXPECT_EQ(lineArt.pixel(10, 10), qRgb(255, 255, 255));
    sane.SetOption(device, u"test-picture"_s, u"Solid black"_s);
    EXPECT_EQ(sane.Acquire(device, 100).pixel(10, 10), qRgb(0, 0, 0));
}

#endif

} // namespace
