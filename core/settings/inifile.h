#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// An INI file read and written in place: sections, keys, comments and blank lines keep
// their spelling and order, so a file edited by hand survives a save. Section and key
// names match case-insensitively in ASCII only, as the Windows INI routines did.
class IniFile
{
public:
    // Owner read/write only, for files that hold connection secrets.
    static constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    // Loads the file when it exists; a missing file is an empty INI. UTF-8 (with or
    // without BOM) is read as such, anything else as Windows-1254. Throws ESystemError
    // when the file exists but cannot be read or is not text (TextDamage).
    explicit IniFile(const QString& path);
    // The INI text `bytes` as the content of `path`, for a caller that has read the file
    // itself. Throws ESystemError when the bytes are not text.
    IniFile(const QString& path, const QByteArray& bytes);

    // Why `bytes` cannot be the text of an INI file: a NUL byte (binary data), a UTF-16 or
    // UTF-32 byte-order mark, a control character other than tab, line and page breaks (an
    // old file's final end-of-file mark is allowed), a byte Windows-1254 leaves undefined,
    // or UTF-8 broken off inside a character. std::nullopt for text.
    static std::optional<QString> TextDamage(const QByteArray& bytes);

    const QString& Path() const { return mPath; }

    // The first occurrence wins when a section or key is repeated.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    bool ValueExists(const QString& section, const QString& key) const;
    bool SectionExists(const QString& section) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    // Line breaks and other control characters in names and values are replaced by blanks,
    // since they would split the line or make the file unreadable.
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Removes every occurrence of the key.
    void DeleteKey(const QString& section, const QString& key);
    // Removes every occurrence of the section with its keys and comments.
    void EraseSection(const QString& section);

    // True after a change not saved yet.
    bool Modified() const { return mModified; }
    // The number (from 1) of the first line that is neither blank, a comment, a section
    // header nor key=value, as a file cut off in the middle of a line leaves it; 0 when
    // every line is one of those.
    int FirstStrayLine() const { return mFirstStrayLine; }

    // Writes the file atomically as UTF-8 without BOM and with LF line ends, readable by its
    // owner only (set before any content is written). Throws
    // ESystemError with the reason when the file cannot be written; the old file is then
    // left as it was.
    void Save();

    // The text Save would write.
    QString ToText() const;

private:
    struct Line
    {
        bool isKey = false;
        QString key;
        QString value;
        QString text; // the line as read; empty for a key written since, which is rebuilt from key=value
    };
    struct Section
    {
        bool headed = true; // false only for the lines before the first section header
        QString name;
        QString header;
        std::vector<Line> lines;
    };

    void Load(const QByteArray& bytes);
    void Parse(const QString& text);
    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    static const Line* FindKey(const Section& section, const QString& key);

    QString mPath;
    std::vector<Section> mSections;
    bool mModified = false;
    int mFirstStrayLine = 0;
};
