#include "textprinter.h"

#include <QPrinter>

namespace {
TextPrinter gNotBuilt;
TextPrinter* gCurrent = nullptr;
} // namespace

PrintResult TextPrinter::Print(const std::vector<PageOp>& /*ops*/, const QString& /*title*/,
                               const QString& /*fontName*/, bool /*fixedPitch*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoTextPrinter));
}

PrintResult TextPrinter::PrintDocument(const QString& /*text*/, const QString& /*title*/, const QFont& /*font*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoTextPrinter));
}

PrintResult TextPrinter::PrintDocument(const QString& text, const QString& title)
{
    return PrintDocument(text, title, TextPrintFont(QString(), 9, true));
}

TextPrinter& CurrentTextPrinter()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetTextPrinter(TextPrinter* printer)
{
    gCurrent = printer;
}

QFont TextPrintFont(const QString& fontName, int pointSize, bool fixedPitch)
{
    QFont font(fontName);
    font.setPointSize(pointSize > 0 ? pointSize : 9);
    font.setFixedPitch(fixedPitch);
    return font;
}

QPrinterTextPrinter::QPrinterTextPrinter() = default;
QPrinterTextPrinter::~QPrinterTextPrinter() = default;

QPrinter* QPrinterTextPrinter::Printer()
{
    if (!mPrinter)
        mPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return mPrinter.get();
}

PrintResult QPrinterTextPrinter::Print(const std::vector<PageOp>& ops, const QString& title, const QString& fontName,
                                       bool fixedPitch)
{
    return TextPrinter::Print(ops, title, fontName, fixedPitch);
}

PrintResult QPrinterTextPrinter::PrintDocument(const QString& text, const QString& title, const QFont& font)
{
    return TextPrinter::PrintDocument(text, title, font);
}

FileTextPrinter::FileTextPrinter(QString path) : mPath(std::move(path)) {}
FileTextPrinter::~FileTextPrinter() = default;

QPrinter* FileTextPrinter::Printer()
{
    if (!mPrinter)
        mPrinter = std::make_unique<QPrinter>();
    return mPrinter.get();
}

PrintResult FileTextPrinter::Print(const std::vector<PageOp>& ops, const QString& title, const QString& fontName,
                                   bool /*fixedPitch*/)
{
    mLastTitle = title;
    mLastFontName = fontName;
    return Append(PageOpsText(ops));
}

PrintResult FileTextPrinter::PrintDocument(const QString& text, const QString& title, const QFont& font)
{
    mLastTitle = title;
    mLastFontName = font.family();
    return Append(text);
}

PrintResult FileTextPrinter::Append(const QString& /*text*/)
{
    return PrintResult::Success();
}

QString PageOpsText(const std::vector<PageOp>& /*ops*/)
{
    return {};
}

PrintResult PrintMarkedText(const QStringList& lines, const MarkedTextSettings& settings, const QString& title)
{
    const MarkedPages pages = MarkedTextPages(lines, settings);
    return CurrentTextPrinter().Print(pages.ops, title, QString());
}

MarkedTextSettings StationMarkedTextSettings(const QString& header1, const QString& header2)
{
    MarkedTextSettings settings;
    settings.header1 = header1;
    settings.header2 = header2;
    return settings;
}
