/*
 * Stands in for the FTP exchange, the query dialog and the report mail, so that code using them
 * can run without a server, a window or a mailbox. Each fake remembers the object current at its
 * construction, installs itself, and puts the remembered one back in its destructor; the calls in
 * between are noted in public lists for the test to read. Fakes of the same kind must therefore
 * end in the reverse order of their creation, and copying is forbidden because a copy's destructor
 * would restore the previous object a second time.
 */
#pragma once

#include "ftpexchange.h"
#include "menureports.h"
#include "reportmail.h"
#include "sitefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

// A configured update server: every download writes the files it names under the site
// folder (unless `missingOnServer` lists them) and records the call; uploads are recorded.
// Installed for as long as it lives.
class FakeFtpExchange : public FtpExchange
{
public:
    explicit FakeFtpExchange(bool configured = true)
        : mConfigured(configured), mPrevious(&CurrentFtpExchange())
    {
        SetFtpExchange(this);
    }
    ~FakeFtpExchange() override { SetFtpExchange(mPrevious); }
    FakeFtpExchange(const FakeFtpExchange&) = delete;
    FakeFtpExchange& operator=(const FakeFtpExchange&) = delete;

    bool Configured() const override { return mConfigured; }
    // Success is returned even for names listed in `missingOnServer`, so the caller learns that a
    // file is absent only by looking in the site folder. The request is noted in full before any
    // file is written.
    PrintResult DownloadFiles(const QStringList& files) override
    {
        downloads.append(files);
        for (const QString& file : files) {
            if (missingOnServer.contains(file))
                continue;
            const QString path = SiteFolder() + file;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            if (out.open(QIODevice::WriteOnly))
                out.write(content);
        }
        return PrintResult::Success();
    }
    PrintResult UploadFiles(const QStringList& files) override
    {
        uploads.append(files);
        return PrintResult::Success();
    }

    QList<QStringList> downloads;
    QList<QStringList> uploads;
    QStringList missingOnServer;
    QByteArray content = "server";

private:
    bool mConfigured;
    FtpExchange* mPrevious;
};

// The query dialog: records the reports it was asked to show.
class FakeMenuReports : public MenuReports
{
public:
    FakeMenuReports() : mPrevious(&CurrentMenuReports()) { SetMenuReports(this); }
    ~FakeMenuReports() override { SetMenuReports(mPrevious); }
    FakeMenuReports(const FakeMenuReports&) = delete;
    FakeMenuReports& operator=(const FakeMenuReports&) = delete;

    PrintResult ShowFilterDialog(const QString& reportName) override
    {
        shown.append(reportName);
        return PrintResult::Success();
    }
    QStringList shown;

private:
    MenuReports* mPrevious;
};

// Report mail: records each PDF handed over with its first bytes.
class FakeReportMail : public ReportMail
{
public:
    FakeReportMail() : mPrevious(&CurrentReportMail()) { SetReportMail(this); }
    ~FakeReportMail() override { SetReportMail(mPrevious); }
    FakeReportMail(const FakeReportMail&) = delete;
    FakeReportMail& operator=(const FakeReportMail&) = delete;

    PrintResult SendReportMail(const QString& pdfFile, const QString& reportFile,
                               const ReportMailInfo& info) override
    {
        QFile file(pdfFile);
        file.open(QIODevice::ReadOnly);
        // The head is read during the call, so the PDF may be deleted afterwards. A PDF begins
        // with "%PDF-", which is exactly these five bytes.
        sent.append({reportFile, file.read(5), info});
        return PrintResult::Success();
    }
    struct Sent
    {
        QString reportFile;
        QByteArray head;
        ReportMailInfo info;
    };
    QList<Sent> sent;

private:
    ReportMail* mPrevious;
};
