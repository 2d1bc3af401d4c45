#pragma once

#include "dayclose.h"
#include "dayclosefixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <functional>
#include <optional>

// Answers the Z's prompts from its members and records what it was told.
class ScriptedZPrompts : public ZPrompts
{
public:
    bool password = true;
    bool archive = true;
    bool general = true;
    QStringList statuses;
    int waitsOn = 0, waitsOff = 0;
    int passwordAsks = 0;

    bool AskZPassword() override
    {
        ++passwordAsks;
        return password;
    }
    bool ConfirmArchive() override { return archive; }
    bool ConfirmGeneral() override { return general; }
    void Status(const QString& text) override { statuses << text; }
    void Wait(bool on) override
    {
        ++(on ? waitsOn : waitsOff);
        if (!on && onWaitOff)
            onWaitOff();
    }
    // Runs when the wait cursor ends.
    std::function<void()> onWaitOff;
};

// Throws at one step of the Z.
class ThrowingProbe : public ZProbe
{
public:
    explicit ThrowingProbe(ZStep at) : mAt(at) {}
    void Reached(ZStep step) override
    {
        if (step == mAt)
            throw ESystemError(QStringLiteral("Deneme hatası"));
    }

private:
    ZStep mAt;
};

// A Z report test: the end-of-day tables, the program date in force, a restaurant site
// (not hotel mode) and the Z's prompts answered from a script.
class ZReportTest : public DayCloseTest
{
protected:
    void SetUp() override
    {
        DayCloseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ProgramDateActive = true;
        Pos.IntegrationMode = QStringLiteral("1");
        Fsdm().User = QStringLiteral("KASA1");
    }

    // Puts a bill into the Z set `zId` (closed) or `-zId` (cancelled open ones).
    void PutInSet(qint64 zId, qint64 counter)
    {
        Main().Exec(QStringLiteral("INSERT INTO ZRAPSET (ZRAPID, FISCOUNTER) VALUES (?, ?)"), {zId, counter});
    }

    ZRequest DeptRequest(const QString& dept = QStringLiteral("01")) const
    {
        ZRequest request;
        request.dept = dept;
        request.deptName = QStringLiteral("Restoran");
        request.now = Now();
        return request;
    }
    ZRequest GeneralRequest() const
    {
        ZRequest request;
        request.general = true;
        request.now = Now();
        return request;
    }

    ZOutcome RunZ(const ZRequest& request, ZProbe* probe = nullptr)
    {
        DayCloseService service(Main(), Prompts, probe);
        return service.RunZ(request);
    }

    // The files of a site folder's subfolder, sorted.
    QStringList FilesIn(const QString& folder) const
    {
        return QDir(SitePath() + QLatin1Char('/') + folder).entryList(QDir::Files, QDir::Name);
    }
    QStringList AllReportFiles() const { return FilesIn(QStringLiteral("ZRAP")) + FilesIn(QStringLiteral("XML")); }

    QStringList PosTexts()
    {
        QStringList texts;
        for (const auto& message : Dialogs().PosMessages())
            texts << message.text;
        return texts;
    }
    std::optional<quint32> PosColour(const QString& text)
    {
        for (const auto& message : Dialogs().PosMessages())
            if (message.text == text)
                return message.rgb;
        return std::nullopt;
    }
    QString ReadFile(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

    ScriptedZPrompts Prompts;
};

// A Z test over the two products most days sell: Köfte of kitchen group "1" and Ayran of
// group "0".
class ZReportProductsTest : public ZReportTest
{
protected:
    void SetUp() override
    {
        ZReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Product(1, QStringLiteral("Köfte"), 100, {}, QStringLiteral("1"));
        Product(2, QStringLiteral("Ayran"), 20, {}, QStringLiteral("0"));
    }
};
