#pragma once

#include <QString>

// Texts the system takes from the platform: a new GUID, the program's version and the
// computer's name.

// A new GUID in the registry form without braces, upper-case hexadecimal digits in groups
// of 8, 4, 4, 4 and 12 joined by hyphens; the all-zero GUID when none can be made.
QString NewGuidText();

struct ExeVersion
{
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
};

// The program's version, read from the application version ("4.70.0.12"; missing parts
// count 0); without an application version, the version the program was built as. Throws
// ESystemError when the application version is not up to four numbers from 0 to 65535
// separated by dots.
ExeVersion ExeFileVersion();
// "major.minor.release.build", each without leading zeros. Throws as ExeFileVersion.
QString ExeVersionText();

// The computer's host name; empty when the platform gives none.
QString ComputerNameText();
