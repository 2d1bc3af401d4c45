#pragma once

#include <QString>
#include <QStringList>

// Small routines of the main data module that forms across the system call: the user's
// folder, the option files behind combo boxes, the sentence dictionary lookup, and the
// window geometry that TFSDM::FormBoyutlariniKaydet stores.

// Window states as FORMLAR.WSTATE stores them.
enum TWindowState
{
    wsNormal = 0,
    wsMinimized = 1,
    wsMaximized = 2
};

// What is stored of a form's window: the form's class name keys its FORMLAR row.
struct FormGeometry
{
    QString className;
    TWindowState state = wsNormal;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// Creates the folder "Users" in the site folder and in it the folder of the logged-in
// user (FSDM->User; the Users folder itself when no one is logged in), sets UserFolder to
// it (ending with "/") and returns it. Path characters in the user code ("..", "/", "\",
// ":" and control characters) become "_" in the folder name, so the folder always lies
// inside Users. Throws ESystemError when a folder cannot be created.
QString EnsureUsersFolder();

// The choices of a combo box from its option file in OPT: `fileName`, or the combo box's
// name `comboName` when empty, with ".txt" added when the name lacks it. A file missing
// in OPT but present in the site folder is copied there first. Without a file anywhere,
// `currentItems` (the choices the form was designed with) are saved as the file and
// returned; a file that cannot be written is left missing. One choice per line; UTF-8, or
// Windows-1254 for older files.
QStringList LoadComboItemsFile(const QString& comboName, const QString& fileName,
                               const QStringList& currentItems);

// The dictionary's translation of `text` into the language `langCode` (LANGSENT joined
// with LANGSENTD on FSDM->DBSetup); `text` itself when either is empty, when the
// dictionary has no non-empty translation, or when the dictionary cannot be read.
QString TranslateFromDb(const QString& text, const QString& langCode);

// Does nothing; the sales screen calls it once.
void EmptyStringHook(const QString& first, const QString& second);
