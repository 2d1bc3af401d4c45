#include "formstyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>

#include <cmath>

bool BigScreenMode = false;

namespace {
constexpr qreal kBigScreenFactor = 1.5;
}

int TouchSize(int pixels)
{
    return BigScreenMode ? int(std::lround(pixels * kBigScreenFactor)) : pixels;
}

QFont FormFont(qreal relativeSize, bool bold)
{
    QFont font = QApplication::font();
    const qreal factor = relativeSize * (BigScreenMode ? kBigScreenFactor : 1.0);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(int(std::lround(font.pixelSize() * factor)));
    font.setBold(bold);
    return font;
}

QFont FixedPitchFont(int pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
    }
    font.setFixedPitch(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

QPushButton* TouchKey(const QString& caption, const QString& name, QWidget* parent)
{
    auto* key = new QPushButton(caption, parent);
    key->setObjectName(name);
    key->setFont(FormFont(1.2, true));
    key->setMinimumSize(TouchSize(30), TouchSize(30));
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoDefault(false);
    return key;
}
