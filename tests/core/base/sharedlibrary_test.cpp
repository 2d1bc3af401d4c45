#include "sharedlibrary.h"

#include "eabort.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using VersionFunction = int();

TEST(SharedLibraryTest, AnInstalledLibraryGivesItsFunctions)
{
    SharedLibrary library(u"sqlite3"_s, 0, u"Deneme"_s);
    VersionFunction* version = nullptr;
    library.Bind(version, "sqlite3_libversion_number");
    ASSERT_NE(version, nullptr);
    EXPECT_GE(version(), 3000000);
}

// What cannot be loaded names what the user loses and the library, in the user's language.
TEST(SharedLibraryTest, WhatCannotBeLoadedIsAnErrorForTheUser)
{
    const struct
    {
        const char* what;
        std::function<void()> load;
        QString library;
    } cases[] = {
        {"a library that is not installed", [] { SharedLibrary(u"kavixnosuchlibrary"_s, 1, u"Deneme"_s); },
         u"libkavixnosuchlibrary.so.1"_s},
        {"a module file that is missing",
         [] { SharedLibrary(u"/nonexistent/libkavixmodule.so"_s, u"Deneme"_s); },
         u"/nonexistent/libkavixmodule.so"_s},
        {"a function the library lacks",
         [] {
             SharedLibrary library(u"sqlite3"_s, 0, u"Deneme"_s);
             VersionFunction* missing = nullptr;
             library.Bind(missing, "kavix_no_such_function");
         },
         u"libsqlite3.so.0"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.load();
            ADD_FAILURE() << "no error";
        } catch (const ESystemError& error) {
            EXPECT_TRUE(error.Message().startsWith(
                u"Deneme kullanılamıyor: %1 kütüphanesi yüklenemedi."_s.arg(c.library)))
                << error.Message().toStdString();
        }
    }
}

} // namespace
