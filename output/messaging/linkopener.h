#pragma once

#include "printersink.h"

#include <QUrl>

// Opens a link (a "mailto:" address list or a web page) in the desktop's program for it.
// The default refuses, so nothing is started until the program body installs the desktop's.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    virtual PrintResult OpenLink(const QUrl& url);
};

inline constexpr char16_t kNoLinkOpener[] = u"Bağlantı bu sürümde açılamıyor.";

// The desktop's opener (QDesktopServices).
class DesktopLinkOpener : public LinkOpener
{
public:
    PrintResult OpenLink(const QUrl& url) override;
};

// The opener in force; never null.
LinkOpener& CurrentLinkOpener();
// Installs `opener` (not owned; nullptr restores the default).
void SetLinkOpener(LinkOpener* opener);
