#pragma once

#include <QString>

class QObject;

// Folders beside the executable, language variants of template files, file copying and
// the terminal's identity. Every folder routine creates its folder (with missing parents)
// on demand and returns an absolute path ending with "/"; it throws ESystemError when the
// folder cannot be created.

// Report layouts of the laid-out engine: Fr3FolderName ("FR3", or "FR3_<lang>").
QString Fr3Folder();
// Older report forms: FrfFolderName ("FRF", or "FRF_<lang>").
QString FrfFolder();
// Text reports: RprFolderName ("RPR", or "RPR_<lang>").
QString RprFolder();
QString RprTsrFolder();
QString TsrFolder();
QString DbSqlFolder();
QString OptFolder();
QString ExportFolder();

// Copies `source` to `destination`, replacing it. Throws ESystemError when either file
// cannot be opened. A failure while copying is shown as a message instead and the partial
// destination is removed.
void CopyFileStream(const QString& source, const QString& destination);

// Before a template is opened under a non-Turkish language (TranslationActive, LangCode):
// when `fileName` is missing in the language folder `<baseFolderName>_<lang>`, copies it
// there from `<baseFolderName>_en` (for languages other than English, when present there)
// or else from `baseFolderName`. Throws ESystemError when the base file is missing too.
void CopyLanguageFile(const QString& fileName, const QString& baseFolderName);

// The terminal's host name and its first IPv4 address outside the loopback.
struct HostNameAndIp
{
    bool ok = false;
    QString hostName;
    // Dotted IPv4; empty when the terminal has no network address besides the loopback.
    QString address;
    // Why the host name could not be read; empty when ok.
    QString errorText;
};
HostNameAndIp GetHostNameAndIp();

// The installation title; this system has none, so it is always empty.
QString GetCompanyName();

// True when the component's class declares a property named `propertyName` (exact
// spelling, as Qt's meta-object system names it); false for no component.
bool HasProperty(const QObject* component, const QString& propertyName);
