/*
 * Routes template editing through one replaceable global pointer backed by a static desktop
 * editor, which opens the path as a local file URL and names it in any failure.
 */
#include "templateeditor.h"

#include <QDesktopServices>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
TemplateEditor gDesktop;
TemplateEditor* gCurrent = nullptr;
} // namespace

PrintResult TemplateEditor::OpenForEditing(const QString& path)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return PrintResult::Failure(u"Dosya düzenlemek için açılamadı: %1"_s.arg(path));
    return PrintResult::Success();
}

TemplateEditor& CurrentTemplateEditor()
{
    return gCurrent ? *gCurrent : gDesktop;
}

void SetTemplateEditor(TemplateEditor* editor)
{
    gCurrent = editor;
}
