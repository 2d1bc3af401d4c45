#pragma once

#include "ftpexchange.h"

#include <QString>

// The entry routines of the layout exchange with the update server. Each asks its access
// code and confirmation, then transfers on a thread of its own while the transfer window
// (when there is a screen) shows what arrives and what fails; the user-interface thread
// keeps drawing meanwhile. Paths are relative to the site folder locally and to the
// system's folder (kFtpRemoteRoot) on the server.

// Downloads the files of `fileList` (";"-separated, see SplitFileList) into their folders;
// an entry without a folder takes `defaultFolder`, an entry whose name holds "SIL_" is
// skipped. The window stays open for the user and is reused by the next list.
FtpResult FtpDownloadFiles(const QString& fileList, const QString& defaultFolder,
                           FtpUse use = FtpUse::OnRequest);
// Uploads the local files of `fileList`. "Dosyalar başarı ile yüklendi." is shown only when
// every file was sent; otherwise the failures come back.
FtpResult FtpUploadFiles(const QString& fileList, const QString& defaultFolder);
// Downloads the server's folder `remoteFolder` with its subfolders into the site's
// `localFolder`. The window stays open for the user.
FtpResult FtpDownloadDirectory(const QString& remoteFolder, const QString& localFolder);

inline constexpr char16_t kDownloadCodeName[] = u"İnternetten Güncelleme Şifreniz";
inline constexpr char16_t kUploadAccessCodeName[] = u"İnternete Yükleme Şifreniz";
inline constexpr char16_t kNoFtpServer[] = u"FTP sunucusu tanımlı değil.";
inline constexpr char16_t kDirectoryDownloadRefused[] = u"Dizin Indirme Yetkiniz Sistemde Bulunamadı.";
inline constexpr char16_t kFtpSiteUnreachable[] = u"ftp sitesine bağlanılamadı.";
inline constexpr char16_t kFilesUploaded[] = u"Dosyalar başarı ile yüklendi.";
inline constexpr char16_t kFilesNotAllUploaded[] = u"Dosyaların bir kısmı yüklenemedi.";
