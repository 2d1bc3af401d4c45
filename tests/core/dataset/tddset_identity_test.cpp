/*
 * Checks that a row posted to a table with an IDENTITY key has that key in the data set straight
 * away, so that a following Edit and Post update the same row without reopening.
 */
#include "tddsetfixture.h"

namespace {

// Tables whose key the database numbers itself (users, rights rows, rates).
class TDDSetIdentity : public TDDSetFixture
{
protected:
    void SetUp() override
    {
        TDDSetFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(QStringLiteral("CREATE TABLE [USER] (USERID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                                 "KODU NVARCHAR(15), ADI NVARCHAR(30))"));
    }
};

TEST_P(TDDSetIdentity, NewRowsGetTheirKeyFromTheTableAndCanBeEditedAtOnce)
{
    TDDSet& users = Make(QStringLiteral("USER"));
    users.Open();
    for (const char* code : {"AYSE", "IPEK"}) {
        users.Append();
        users.FieldByName(QStringLiteral("KODU")).SetAsString(QString::fromLatin1(code));
        users.Post();
        EXPECT_FALSE(users.FieldByName(QStringLiteral("USERID")).IsNull());
    }
    // The cursor is still on the last row posted, IPEK.
    const int ipek = users.FieldByName(QStringLiteral("USERID")).AsInteger();
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT USERID FROM [USER] WHERE KODU = ?"), {QStringLiteral("IPEK")}).toInt(),
              ipek);

    // The row is found again by its key.
    users.Edit();
    users.FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("İpek Işık"));
    users.Post();
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT ADI FROM [USER] WHERE USERID = ?"), {ipek}).toString(),
              QStringLiteral("İpek Işık"));
    // Still two rows: the second Post updated IPEK instead of inserting another.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM [USER]")).toInt(), 2);
}

KAVIX_BOTH_BACKENDS(TDDSetIdentity);

} // namespace
