#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// A file for each running program of this computer, in a folder of the site, naming the
// database it works on. A clean end removes it; one left by a process that no longer runs
// (killed, crashed, a power cut) tells a later start that the database was in use when that
// process ended, so its files are worth a full check. One file per process, so that one
// terminal's clean end never hides another's crash on the same computer.
class RunMarker
{
public:
    // Finds the markers that ended processes of this computer left for `database`, then
    // writes this process's own into `folder` (made owner-only when missing). A marker that
    // cannot be read counts as such an end, whatever its database.
    RunMarker(const QString& folder, const QString& database);
    // Removes this process's marker; a child process that inherited the object leaves it.
    ~RunMarker();
    RunMarker(const RunMarker&) = delete;
    RunMarker& operator=(const RunMarker&) = delete;

    // The process ids of the processes that ended without removing their marker.
    QStringList UncleanEnds() const;
    // Removes the markers UncleanEnds names: what they told has been dealt with.
    void ForgetUncleanEnds();

    // The day the database's files were last found sound by a full check; invalid when never.
    QDate LastSoundCheck() const;
    void NoteSoundCheck(const QDate& day);

private:
    QString CheckFile() const;

    QString mFolder;
    QString mDatabase;
    QString mOwnFile;
    qint64 mPid = 0;
    QStringList mEndedFiles;
};
