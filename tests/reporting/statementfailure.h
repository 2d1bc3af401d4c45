#pragma once

#include "edatabaseerror.h"
#include "errorlogtexts.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// What a report statement that failed on a missing column YOKALAN, with the value `secret`
// in it, leaves behind: the message `shown` opens with the plain refusal (after `prefix`), the
// database's words follow for the report's author only (`told`), the value is masked in it,
// and the site's error log at `sitePath` ends with the statement from `statementStart` on,
// masked as well.
inline void ExpectStatementFailure(const QString& shown, const QString& prefix, bool told, const QString& secret,
                                   const QString& sitePath, const QString& statementStart)
{
    const QString plain = prefix + EDatabaseError::UserText(EDatabaseError::Kind::Statement);
    if (told)
        EXPECT_TRUE(shown.startsWith(plain + QStringLiteral("\n"))) << shown.toStdString();
    else
        EXPECT_EQ(shown, plain);
    EXPECT_EQ(shown.contains(QStringLiteral("yokalan"), Qt::CaseInsensitive), told) << shown.toStdString();
    EXPECT_FALSE(shown.contains(secret)) << shown.toStdString();
    const QStringList log = ErrorLogTexts(sitePath);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(statementStart)) << log.last().toStdString();
    EXPECT_FALSE(log.last().contains(secret)) << log.last().toStdString();
}
