#include "networkapi.h"

#include "sharedlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The module beside the program when it was copied there, else in the folder it was built in.
QString ModuleFile()
{
    const QString name = u"libkavixnetwork.so"_s;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    return QDir(QStringLiteral(KAVIX_MODULE_DIR)).filePath(name);
}

} // namespace

const NetworkApi& Network()
{
    // A failed load leaves the value unset, so the next call tries again.
    static const NetworkApi api = [] {
        SharedLibrary library(ModuleFile(), u"Ağ yazıcısı ve web adresi denetimi"_s);
        NetworkApi functions;
        library.Bind(functions.SendToRawPort, "KavixSendToRawPort");
        library.Bind(functions.IsLoopbackAddress, "KavixIsLoopbackAddress");
        return functions;
    }();
    return api;
}
