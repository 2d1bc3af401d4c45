/*
 * Runs the user's side of a transfer: a routine takes the access code and a confirmation,
 * PrepareConnection supplies server and password, and RunBatch drives an FtpBatch on a worker
 * thread while the calling thread handles events. Lines and transferred names come back in a
 * BatchOutcome, which ResultOf turns into the caller's FtpResult. File lists in both directions
 * share TransferList; a folder download has its own routine over the same RunBatch. The cancel
 * flag is shared between the window and the worker for as long as the batch runs.
 */
#include "ftproutines.h"

#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "ftpconfig.h"
#include "ftptransfers.h"
#include "laidoutroutines.h"
#include "sitefolder.h"
#include "tfstdftp.h"
#include "translate.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One file of a list: as the result names it, and where it goes.
struct ListJob
{
    QString path;
    FtpFileJob job;
};

// The worker fills it and the calling thread reads it only after RunOffUiThread has joined the
// worker, so it needs no lock.
struct BatchOutcome
{
    bool connected = false;
    bool cancelled = false;
    QList<FtpLine> lines;
    QStringList transferred;
};

// The QPointer turns null when the window is destroyed, and OpenWindow then makes a new one
// instead of using a dangling pointer.
QPointer<TFStdFtp>& DownloadWindow()
{
    static QPointer<TFStdFtp> window;
    return window;
}

bool HaveScreen()
{
    // The cast also yields null for a plain QCoreApplication or no application object, so both
    // count as having no screen.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The window of a batch, emptied: the download lists share one, the other routines make
// their own. None without a screen.
TFStdFtp* OpenWindow(bool shared)
{
    if (!HaveScreen())
        return nullptr;
    TFStdFtp* window = shared ? DownloadWindow().data() : nullptr;
    if (!window) {
        // Above a modal form (the destination question) it must stay usable once the batch
        // has ended, so it belongs to that form.
        window = new TFStdFtp(QApplication::activeModalWidget());
        if (shared)
            DownloadWindow() = window;
    }
    window->Clear();
    return window;
}

// Runs `work` on a thread of its own while this thread goes on handling its events (the
// window draws, "&Durdur" can be pressed). An exception of `work` is thrown here.
void RunOffUiThread(const std::function<void()>& work)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        // Connected before the start, and queued because the signal is emitted on the worker: a
        // thread that ends before exec() still leaves its quit waiting for the loop.
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        thread->start();
        loop.exec();
    } else {
        thread->start();
    }
    // Joins the worker, so `failure` and whatever `work` wrote through references can be read from
    // here on.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

QString LineText(const FtpLine& line)
{
    return line.subject + Translate(line.fixed) + line.reason;
}

// ResultOf takes an empty text to mean that no line failed.
QString FailureText(const QList<FtpLine>& lines)
{
    QStringList failures;
    for (const FtpLine& line : lines) {
        if (!line.ok)
            failures.append(LineText(line));
    }
    return failures.join(u'\n');
}

// The connection of the settings; an account without a stored password has it asked here
// (masked). std::nullopt, with `failure`, without a server or when the ask was cancelled.
std::optional<FtpConnection> PrepareConnection(FtpUse use, bool& typed, QString& failure)
{
    std::optional<FtpConnection> connection = ReadFtpConnection(use);
    if (!connection) {
        failure = QString::fromUtf16(kNoFtpServer);
        return std::nullopt;
    }
    typed = false;
    if (!connection->userName.isEmpty() && connection->password.isEmpty()) {
        const std::optional<QString> password =
            CurrentDialogs().AskPassword(u"ftp bağlantısı"_s, Translate(u"ftp şifresi"_s));
        // An empty answer is treated like a cancelled question; otherwise the batch would try to
        // log in without a password.
        if (!password || password->isEmpty()) {
            failure = Translate(u"FTP şifresi girilmedi."_s);
            return std::nullopt;
        }
        connection->password = *password;
        typed = true;
    }
    return connection;
}

// Connects and runs `work` off the user-interface thread, with `window` (may be null) showing
// it. A password typed for this batch is kept once it has logged in.
BatchOutcome RunBatch(TFStdFtp* window, const FtpConnection& connection, bool passwordTyped,
                      const std::function<void(FtpBatch&, BatchOutcome&)>& work)
{
    // Lives on this stack frame while the window holds its address, so BatchEnded has to be called
    // on the normal path and on the exception path before the frame goes.
    std::atomic_bool cancel{false};
    if (window)
        window->BatchStarted(&cancel);
    BatchOutcome outcome;
    try {
        RunOffUiThread([&] {
            // Created and destroyed inside the worker, because the client it holds may be used by
            // one thread at a time.
            FtpBatch batch(connection, window, &cancel);
            outcome.connected = batch.Connect();
            if (outcome.connected)
                work(batch, outcome);
            // Copied before the batch is destroyed, and also after a failed connection, whose
            // reason reaches the caller only through these lines.
            outcome.lines = batch.Lines();
        });
    } catch (...) {
        if (window)
            window->BatchEnded();
        throw;
    }
    if (window)
        window->BatchEnded();
    // Reads the flag rather than the lines, so a stop pressed after the last file still marks the
    // batch as cancelled.
    outcome.cancelled = cancel.load();
    if (outcome.connected && passwordTyped) {
        // The login has succeeded, so the password is worth keeping. Failing to store it is shown
        // to the user but does not change the result of the transfer.
        try {
            WriteFtpPassword(connection.password);
        } catch (const ESystemError& error) {
            ShowMsg(error.Message());
        }
    }
    return outcome;
}

// The jobs of a file list, or the lines of the entries refused (a path leaving its folder).
QList<ListJob> ListJobs(const QStringList& entries, const QString& defaultFolder, bool skipKept,
                        QList<FtpLine>& refused, const QString& refusedText)
{
    QList<ListJob> jobs;
    for (const QString& entry : entries) {
        const FtpFileEntry file = ParseFileEntry(entry, defaultFolder);
        // Copies kept on the server by earlier uploads are never fetched back by a list.
        if (skipKept && file.name.contains(u"SIL_"_s))
            continue;
        // Tested on the parsed path, so a default folder that leads outside is refused as well. A
        // refused entry becomes a failure line instead of vanishing, which makes the whole list
        // report as not ok.
        if (!IsSafeRelativePath(file.Path())) {
            refused.append({false, entry, refusedText, u"geçersiz dosya yolu"_s});
            continue;
        }
        // The result names the file by this parsed path. It has passed the check and so holds no
        // backslash, and FtpResult::Transferred compares names in that form.
        jobs.append({file.Path(), {QString::fromUtf16(kFtpRemoteRoot) + file.Path(), ResolveSitePath(file.Path())}});
    }
    return jobs;
}

// The lines of the entries refused before the batch, so the window lists every file.
void ListRefused(FtpBatch& batch, const QList<FtpLine>& refused)
{
    // Runs only once the batch has connected; after a failed connection the result carries the
    // connection failure and not these entries.
    for (const FtpLine& line : refused)
        batch.Fail(line.subject, line.fixed, line.reason);
}

// `transferred` is filled even when `ok` is false: with two files of which one fails, the caller
// gets the other's name together with the error. A cancelled batch without failure lines still
// fails, with kFtpCancelled as its text. The two optional headings go on a line above the details.
FtpResult ResultOf(const BatchOutcome& outcome, const QString& connectFailure, const QString& partialFailure)
{
    FtpResult result;
    result.transferred = outcome.transferred;
    const QString failures = FailureText(outcome.lines);
    if (!outcome.connected) {
        result.ok = false;
        result.error = connectFailure.isEmpty() ? failures : connectFailure + u'\n' + failures;
    } else if (!failures.isEmpty() || outcome.cancelled) {
        const QString what = failures.isEmpty() ? QString::fromUtf16(kFtpCancelled) : failures;
        result.ok = false;
        result.error = partialFailure.isEmpty() ? what : partialFailure + u'\n' + what;
    }
    return result;
}

FtpResult TransferList(const QString& fileList, const QString& defaultFolder, FtpUse use, bool upload)
{
    bool typed = false;
    QString failure;
    // Settled before a window opens, so a missing server or a cancelled password question returns
    // without showing one.
    const std::optional<FtpConnection> connection = PrepareConnection(use, typed, failure);
    if (!connection)
        return FtpResult::Failure(failure);
    QList<FtpLine> refused;
    QList<ListJob> jobs;
    const QString refusedText = QString::fromUtf16(upload ? kFtpNotUploaded : kFtpNotDownloaded);
    try {
        jobs = ListJobs(SplitFileList(u";"_s, fileList), defaultFolder, !upload, refused, refusedText);
    } catch (const ESystemError& error) {
        return FtpResult::Failure(error.Message());
    }
    QPointer<TFStdFtp> window = OpenWindow(!upload);
    const BatchOutcome outcome = RunBatch(window, *connection, typed, [&](FtpBatch& batch, BatchOutcome& out) {
        ListRefused(batch, refused);
        for (const ListJob& job : jobs) {
            // The loop goes on after a stop instead of breaking off, so the files not reached are
            // named one by one in the window and in the error.
            if (batch.Cancelled()) {
                batch.Fail(job.job.localPath, refusedText, QString::fromUtf16(kFtpCancelled));
                continue;
            }
            if (upload ? batch.UploadFile(job.job) : batch.DownloadFile(job.job))
                out.transferred.append(job.path);
        }
        batch.Status(u"Aktarım Bitti"_s);
    });
    if (upload) {
        // The window may have been destroyed while the event loop ran, and the QPointer is null
        // then. An upload closes it because its caller reports the outcome itself.
        if (window)
            window->close();
        return ResultOf(outcome, QString::fromUtf16(kFtpSiteUnreachable), Translate(QString::fromUtf16(kFilesNotAllUploaded)));
    }
    if (!outcome.connected && window)
        window->Status(u"FTP ye bağlanılamadı"_s);
    // No headings for downloads: the error consists of the batch's own lines.
    return ResultOf(outcome, QString(), QString());
}

QString WithoutTrailingSlashes(const QString& path)
{
    // "FR3\Alt\" becomes "FR3/Alt", and a lone "/" becomes empty, which FtpDownloadDirectory takes
    // as the root folder.
    QString trimmed = QString(path).replace(u'\\', u'/');
    while (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed;
}

} // namespace

FtpResult FtpDownloadFiles(const QString& fileList, const QString& defaultFolder, FtpUse use)
{
    if (!AskNamedPassword(QString::fromUtf16(kDownloadCodeName)))
        return FtpResult::Failure(QString::fromUtf16(kLayoutDesignRefused));
    if (!Confirm(u"ftp sitesinden dosyalar indirilecek. Emin misiniz?"_s + u"\r\n"_s + fileList))
        return FtpResult::Success();
    return TransferList(fileList, defaultFolder, use, false);
}

FtpResult FtpUploadFiles(const QString& fileList, const QString& defaultFolder)
{
    if (!AskNamedPassword(QString::fromUtf16(kUploadAccessCodeName)))
        return FtpResult::Failure(QString::fromUtf16(kLayoutDesignRefused));
    if (!Confirm(u"ftp sitesine dosyalar yüklecek. Emin misiniz?"_s + u"\r\n"_s + fileList))
        return FtpResult::Success();
    const FtpResult result = TransferList(fileList, defaultFolder, FtpUse::OnRequest, true);
    if (result.ok)
        ShowMsg(QString::fromUtf16(kFilesUploaded));
    return result;
}

FtpResult FtpDownloadDirectory(const QString& remoteFolder, const QString& localFolder)
{
    if (!AskNamedPassword(QString::fromUtf16(kDownloadCodeName)))
        return FtpResult::Failure(QString::fromUtf16(kDirectoryDownloadRefused));
    if (!Confirm(u"ftp sitesinden "_s + remoteFolder + u" dizini indirilecek. Emin misiniz?"_s))
        return FtpResult::Success();
    const QString remote = WithoutTrailingSlashes(remoteFolder);
    const QString local = WithoutTrailingSlashes(localFolder);
    // IsSafeRelativePath refuses an empty path, but here an empty folder means the root on that
    // side, so it is let through separately.
    if ((!remote.isEmpty() && !IsSafeRelativePath(remote)) || (!local.isEmpty() && !IsSafeRelativePath(local)))
        return FtpResult::Failure(remoteFolder + QString::fromUtf16(kFtpFolderFailed) + u"geçersiz dizin"_s);
    bool typed = false;
    QString failure;
    const std::optional<FtpConnection> connection = PrepareConnection(FtpUse::OnRequest, typed, failure);
    if (!connection)
        return FtpResult::Failure(failure);
    QString localRoot;
    try {
        localRoot = SiteFolder() + local;
    } catch (const ESystemError& error) {
        return FtpResult::Failure(error.Message());
    }
    // Trimmed once more because an empty `remote` leaves only the root, which may itself end in a
    // slash.
    const QString remoteRoot = WithoutTrailingSlashes(QString::fromUtf16(kFtpRemoteRoot) + remote);
    QPointer<TFStdFtp> window = OpenWindow(false);
    const BatchOutcome outcome = RunBatch(window, *connection, typed, [&](FtpBatch& batch, BatchOutcome& out) {
        // The folder counts as one item, recorded only when its whole tree arrived; files that
        // came from an incomplete tree are not listed in `transferred`.
        if (batch.DownloadDirectory(remoteRoot, WithoutTrailingSlashes(localRoot)))
            out.transferred.append(remote);
        // DownloadDirectory returns false on a stop without adding a line, so the stop is recorded
        // here once instead of at each level of the recursion.
        if (batch.Cancelled())
            batch.Fail(remoteRoot, QString::fromUtf16(kFtpFolderFailed), QString::fromUtf16(kFtpCancelled));
        batch.Status(u"Aktarım Bitti"_s);
    });
    return ResultOf(outcome, QString::fromUtf16(kFtpSiteUnreachable), QString());
}
