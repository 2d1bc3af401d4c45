/*
 * Hands links to a replaceable opener: until SetLinkOpener installs one, and again after it is
 * given nullptr, calls land in the base class, which refuses.
 */
#include "linkopener.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace {
LinkOpener gNotInstalled;
LinkOpener* gCurrent = nullptr;
} // namespace

PrintResult LinkOpener::OpenLink(const QUrl&)
{
    return PrintResult::Failure(QString::fromUtf16(kNoLinkOpener));
}

PrintResult DesktopLinkOpener::OpenLink(const QUrl& url)
{
    // The failure text shows the link without any user name or password in it.
    if (!QDesktopServices::openUrl(url))
        return PrintResult::Failure(u"%1 açılamadı"_s.arg(url.toDisplayString(QUrl::RemoveUserInfo)));
    return PrintResult::Success();
}

LinkOpener& CurrentLinkOpener()
{
    return gCurrent ? *gCurrent : gNotInstalled;
}

void SetLinkOpener(LinkOpener* opener)
{
    gCurrent = opener;
}
