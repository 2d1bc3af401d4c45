/*
 * Changes the look of the whole application by skin name. ApplySkin sets a style on QApplication
 * and then a palette, which SkinPalette builds from three colours in a fixed table or, for an
 * unknown name, takes from Fusion. The style in use before the first change is kept in a function
 * static so that the native look can return.
 */
#include "skins.h"

#include "startup.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QStyleFactory>

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct SkinColours
{
    const char16_t* name;
    QRgb window;
    QRgb button;
    QRgb highlight;
};

// Close to the colours the skins were known by: blue, lilac, the office blue, blue-grey,
// winter blue and caramel.
constexpr std::array kSkins{
    SkinColours{u"VisualStudio2013Blue", 0xFFD6DBE9, 0xFFCCD5F0, 0xFF3399FF},
    SkinColours{u"Lilian", 0xFFF2EEF5, 0xFFE4DCEB, 0xFF8E6AA8},
    SkinColours{u"Office2010Blue", 0xFFCFDDEE, 0xFFDDE8F5, 0xFF3D6FA8},
    SkinColours{u"MoneyTwins", 0xFFD8E2EC, 0xFFC4D3E2, 0xFF4F7BA6},
    SkinColours{u"Xmas2008Blue", 0xFFC5D6EA, 0xFFB4C9E3, 0xFF2A5DA8},
    SkinColours{u"Caramel", 0xFFF0E6D6, 0xFFE2D2B8, 0xFFB0804A},
};

const QString kFusion = u"Fusion"_s;

// The style the application started with, remembered before the first skin replaces it.
const QString& PlatformStyleName()
{
    // Initialised on the first call and never again, so that call must come before any setStyle;
    // ApplySkin makes it its first step, even for a skin that does not need the name.
    static const QString name = QApplication::style() ? QApplication::style()->name() : kFusion;
    return name;
}

} // namespace

QStringList SkinNames()
{
    QStringList names;
    for (const SkinColours& skin : kSkins)
        names.append(QString::fromUtf16(skin.name));
    return names;
}

QPalette SkinPalette(const QString& name)
{
    for (const SkinColours& skin : kSkins) {
        if (name != QStringView(skin.name))
            continue;
        // Qt derives the remaining shades from button and window; the calls below name no colour
        // group, so each sets active, inactive and disabled alike.
        QPalette palette{QColor::fromRgb(skin.button), QColor::fromRgb(skin.window)};
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::AlternateBase, QColor::fromRgb(0xFFE6E6E6));
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::ButtonText, Qt::black);
        palette.setColor(QPalette::Highlight, QColor::fromRgb(skin.highlight));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        return palette;
    }
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(kFusion));
    return fusion ? fusion->standardPalette() : QPalette();
}

void ApplySkin(const QString& name)
{
    const QString platform = PlatformStyleName();
    if (name == QStringView(kNativeSkin)) {
        if (QStyle* style = QApplication::setStyle(platform))
            QApplication::setPalette(style->standardPalette());
        return;
    }
    QApplication::setStyle(kFusion);
    QApplication::setPalette(SkinPalette(name));
}
