#include "dialogs.h"

#include <QTextStream>

namespace {

class HeadlessDialogs : public Dialogs
{
public:
    void Show(Kind kind, const QString& text) override
    {
        static const char* const prefixes[] = {"", "Uyarı: ", "Hata: "};
        QTextStream err(stderr);
        err << QString::fromUtf8(prefixes[static_cast<int>(kind)]) << text << Qt::endl;
    }
    bool Confirm(const QString& text) override
    {
        Show(Kind::Message, text);
        return false;
    }
    Answer ConfirmWithCancel(const QString& text) override
    {
        Show(Kind::Message, text);
        return Answer::Cancel;
    }
    std::optional<QString> AskText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> AskPassword(const QString&, const QString&) override { return {}; }
    int ModalForm(const QString&, const std::function<int()>&) override { return 0; }
};

HeadlessDialogs gHeadless;
Dialogs* gCurrent = nullptr;

} // namespace

Dialogs& CurrentDialogs()
{
    return gCurrent ? *gCurrent : gHeadless;
}

void SetDialogs(Dialogs* dialogs)
{
    gCurrent = dialogs;
}

DialogsScope::DialogsScope(Dialogs& dialogs) : mPrevious(gCurrent)
{
    gCurrent = &dialogs;
}

DialogsScope::~DialogsScope()
{
    gCurrent = mPrevious;
}
