#include "sharedlibrary.h"

#include "eabort.h"

using namespace Qt::StringLiterals;

namespace {

QString UnavailableText(const QString& purpose, const QString& library, const QString& reason)
{
    return u"%1 kullanılamıyor: %2 kütüphanesi yüklenemedi.\n%3"_s.arg(purpose, library, reason);
}

} // namespace

SharedLibrary::SharedLibrary(const QString& name, int version, const QString& purpose)
    : mLibrary(name, version), mFile(u"lib%1.so.%2"_s.arg(name).arg(version)), mPurpose(purpose)
{
    Load();
}

SharedLibrary::SharedLibrary(const QString& fileName, const QString& purpose)
    : mLibrary(fileName), mFile(fileName), mPurpose(purpose)
{
    Load();
}

void SharedLibrary::Load()
{
    // Never unloaded: pointers into it are kept for the rest of the run.
    if (!mLibrary.load())
        throw ESystemError(UnavailableText(mPurpose, mFile, mLibrary.errorString()));
}

QFunctionPointer SharedLibrary::Resolve(const char* symbol)
{
    if (const QFunctionPointer function = mLibrary.resolve(symbol))
        return function;
    throw ESystemError(UnavailableText(mPurpose, mFile, mLibrary.errorString()));
}
