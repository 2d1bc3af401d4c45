#pragma once

#include <QLibrary>
#include <QString>

// A system library the program loads when one of its functions is first needed, not at its
// start: a site that never prints, mails or scans never pays for loading those libraries.
// A library or function that cannot be loaded is an ESystemError naming what is unavailable.
class SharedLibrary
{
public:
    // `name` is the library's name without "lib" and suffix ("curl"), `version` its soname's
    // major number, `purpose` what the user cannot do without it ("E-posta, FTP ve SMS").
    // Throws ESystemError when the library is missing.
    SharedLibrary(const QString& name, int version, const QString& purpose);
    // A library by its full file name, such as one of the program's own modules.
    SharedLibrary(const QString& fileName, const QString& purpose);

    // Sets `target` to the library's function `symbol`; throws ESystemError when it has none.
    template <typename Function>
    void Bind(Function*& target, const char* symbol)
    {
        target = reinterpret_cast<Function*>(Resolve(symbol));
    }

private:
    void Load();
    QFunctionPointer Resolve(const char* symbol);

    QLibrary mLibrary;
    QString mFile;
    QString mPurpose;
};
