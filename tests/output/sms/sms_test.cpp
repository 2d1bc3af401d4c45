/*
 * Tests SMS sending from end to end: the sender talks HTTP to a fake gateway process, and the test
 * then reads what arrived there. The fixture starts the process and shares two files with it:
 * Configure writes the answers it is to give, and Requests reads the log of what it received.
 * Dialogs go through mDialogs, where replies are queued beforehand and the texts shown are kept. A
 * typical test picks a gateway with Use, sends, and compares the requests, the action log in the
 * site folder and the texts shown. Answers and confirmations must be in place before the send,
 * because it runs to its end before returning.
 */
#include "smssender.h"

#include "configtable.h"
#include "eabort.h"
#include "formpostsmsprovider.h"
#include "httpexchange.h"
#include "mobilussmsprovider.h"
#include "processes.h"
#include "scripteddialogs.h"
#include "service1soap.h"
#include "settings.h"
#include "sitefolder.h"
#include "smssettings.h"
#include "testpaths.h"
#include "tfsdm.h"
#include "tfsendsms.h"
#include "xmlpostsmsprovider.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrl>
#include <QXmlStreamReader>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Names the gateway a test wants; SmsGateways::Use turns the value into the settings that select
// it.
enum class Protocol { Mobilus, FormPost, XmlPost, Soap };

// Used both to build the configured address and to recognise form requests in the log, so the two
// cannot drift apart.
const QString kFormPath = u"/kurecellapiV2/api-center/"_s;
// What a single send that went through tells.
const QString kSentOne = u"1 numaraya SMS gönderildi."_s;

// The root element's name and its children (name, text) of an XML body, in order.
struct XmlBody
{
    QString root;
    QList<QPair<QString, QString>> children;

    // Gives the first child of that name. A missing child and an empty one look the same here;
    // Names and Count tell them apart.
    QString Text(const QString& name) const
    {
        for (const auto& [child, text] : children) {
            if (child == name)
                return text;
        }
        return {};
    }
    QStringList Names() const
    {
        QStringList names;
        for (const auto& child : children)
            names.append(child.first);
        return names;
    }
    // Lets a test show that a value did not bring an extra element into the body.
    int Count(const QString& name) const { return int(Names().count(name)); }
};

// `element` (the root when empty) and the elements directly inside it, anywhere in the body.
XmlBody ParseXml(const QString& body, const QString& element = {})
{
    XmlBody parsed;
    QXmlStreamReader reader(body);
    int depth = 0;
    // Negative while outside the wanted element, otherwise the depth at which it was opened. In a
    // SOAP body with Envelope at 1 and Body at 2, the operation is found at 3 and its parameters
    // are the elements at 4.
    int rootDepth = -1;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (rootDepth < 0 && (element.isEmpty() || reader.name() == element)) {
                parsed.root = reader.name().toString();
                rootDepth = depth;
            } else if (rootDepth >= 0 && depth == rootDepth + 1) {
                const QString name = reader.name().toString();
                // Reads up to and including the child's end tag and joins the text of nested
                // elements. The loop never sees that end tag, so the depth is taken back right
                // after; otherwise the next sibling would count as one level too deep.
                parsed.children.append({name, reader.readElementText(QXmlStreamReader::IncludeChildElements)});
                --depth;
            }
        } else if (reader.isEndElement()) {
            if (depth == rootDepth)
                rootDepth = -2;
            --depth;
        }
    }
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. After a parse error the caller still gets what was read so far.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << body.toStdString();
    return parsed;
}

// Form fields in their order, decoded.
QList<QPair<QString, QString>> FormFields(const QString& body)
{
    QList<QPair<QString, QString>> fields;
    // The body is split before anything is decoded, so an & inside a value, sent as %26, does not
    // end the field: pass=gizli%261 gives "gizli&1".
    for (const QString& pair : body.split(u'&')) {
        const qsizetype equals = pair.indexOf(u'=');
        // A plus sign is not turned into a blank by this decoding, so blanks have to arrive as %20
        // to compare equal.
        fields.append({QUrl::fromPercentEncoding(pair.left(equals).toUtf8()),
                       QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8())});
    }
    return fields;
}

// Notes how often and with what count the run asks whether to go on, and can end it. With stopAt =
// 2 the questions for 0 and 1 are answered yes and the one for 2 no, so two numbers are sent.
class CountingProgress : public SmsProgress
{
public:
    // Stops before the number of this index; -1 never.
    int stopAt = -1;
    QList<int> asked;

    bool Continue(int done, int total) override
    {
        asked.append(done);
        lastTotal = total;
        return stopAt < 0 || done < stopAt;
    }
    int lastTotal = 0;
};

// The SMS gateways and the SOAP service of the fake on 127.0.0.1, the account "ali" of
// company "BN1", and an editor that notes the file it is asked to open.
class SmsGateways : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it is
        // checked here before a server is started for a test that will not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        mLog = QDir(TempPath()).filePath(u"requests.jsonl"_s);
        mConfig = QDir(TempPath()).filePath(u"gateway.json"_s);
        // The process gets both paths at its start: it logs the requests to the first and takes
        // its answers from the second.
        mServer = std::make_unique<LocalServerProcess>(SourceTreePath(u"tests/output/sms/smsfakeserver.py"_s),
                                                       QStringList{mLog, mConfig});
        // Without a port there is no address to configure, so the rest of the set-up would be
        // pointless.
        ASSERT_GT(mServer->Port(), 0) << mServer->Error().toStdString();
        mBase = u"http://127.0.0.1:%1"_s.arg(mServer->Port());
        mOpened = QDir(SitePath()).filePath(u"opened.txt"_s);
        // The path is quoted inside the setting, so that a blank in it does not split the command.
        Set(u"Sistem"_s, u"Metin Editörü Komutu"_s, u"\""_s + WriteRecordingEditor(SitePath(), mOpened) + u"\""_s);
        Set(u"SMS"_s, u"SMS Kullanıcı Kodu"_s, u"ali"_s);
        Set(u"SMS"_s, u"SMS Şirket"_s, u"BN1"_s);
        // The & makes wrong escaping show up in both XML bodies and form fields.
        Set(u"SMS"_s, u"SMS Şifre"_s, u"gizli&1"_s);
    }
    void TearDown() override
    {
        // The process works on files under TempPath, so it is ended before the base class tears
        // down.
        mServer.reset();
        ConfigTest::TearDown();
    }

    // The assertion leaves only this function: a failed write marks the test as failed, but the
    // calling code goes on.
    void Set(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(WriteConfig(section, key, value)) << key.toStdString();
    }

    // Writes the settings that select one gateway and does not undo those of another. A test that
    // goes through several has to reset the flags and the firm itself, as the bulk run does. The
    // default provider and the SOAP service get the bare server address; their paths, /com.mobilus
    // and /service1.asmx, are added by the code under test.
    void Use(Protocol protocol)
    {
        switch (protocol) {
        case Protocol::Mobilus:
            Set(u"CRMSMS"_s, u"Mobilus SMS Adresi"_s, mBase);
            break;
        case Protocol::FormPost:
            Set(u"CRMSMS"_s, u"URL Post SMS Aktif"_s, u"1"_s);
            Set(u"CRMSMS"_s, u"URL Post SMS Adresi"_s, mBase + kFormPath);
            break;
        case Protocol::XmlPost:
            Set(u"CRMSMS"_s, u"XML Post SMS Aktif"_s, u"1"_s);
            Set(u"CRMSMS"_s, u"URL Post SMS Adresi"_s, mBase + u"/xmlpost"_s);
            Set(u"CRMSMS"_s, u"URL Bakiye SMS Adresi"_s, mBase + u"/xmlcredit"_s);
            break;
        case Protocol::Soap:
            Set(u"CRMSMS"_s, u"SMS Firma"_s, u"ttmesaj"_s);
            Set(u"CRMSMS"_s, u"ttmesaj SMS Adresi"_s, mBase);
            break;
        }
    }

    // Changes the fake's answers from the next request on.
    void Configure(const QJsonObject& config)
    {
        // The file is replaced as a whole, so answers configured earlier are gone unless they are
        // repeated, and an empty object brings back the fake's default answers.
        QFile file(mConfig);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(config).toJson());
    }

    // One JSON object per line, in the order the requests were logged. The log grows during a
    // test, so a test either removes the file or compares counts from before and after. No file
    // means no requests.
    QList<QJsonObject> Requests() const
    {
        QList<QJsonObject> requests;
        QFile file(mLog);
        if (!file.open(QIODevice::ReadOnly))
            return requests;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (!line.isEmpty())
                requests.append(QJsonDocument::fromJson(line).object());
        }
        return requests;
    }

    // The values of an action log, in the order written.
    QStringList ActionLog(const QString& name) const
    {
        QStringList values;
        QFile file(QDir(SitePath()).filePath(u"Actions/"_s + name));
        if (!file.open(QIODevice::ReadOnly))
            return values;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const qsizetype equals = line.indexOf(u'=');
            // Section headers and lines without a key are passed over. The split is at the first
            // equals sign, so "k=a=b" gives "a=b", and the carriage return of a CRLF line end is
            // dropped.
            if (!line.startsWith(u'[') && equals > 0)
                values.append(line.mid(equals + 1).remove(u'\r'));
        }
        return values;
    }

    // The raw text of the files directly in the Actions folder, keys and headers included, so that
    // a search for a password is not limited to one log or to its values.
    QString EveryActionLog() const
    {
        QString all;
        for (const QFileInfo& file : QDir(QDir(SitePath()).filePath(u"Actions"_s)).entryInfoList(QDir::Files)) {
            QFile log(file.filePath());
            if (log.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(log.readAll());
        }
        return all;
    }

    // The file the editor was asked to open; empty when it was not started.
    QString Opened() const { return WrittenFileText(mOpened); }

    // The recipient as the gateway received it. Each path has its own format: a form field, a
    // child of the root, a parameter inside the SOAP operation or, for what remains, an element
    // inside "mesaj". A form body without the field gives an empty string.
    static QString NumberOf(const QJsonObject& request)
    {
        const QString path = request[u"path"_s].toString();
        const QString body = request[u"body"_s].toString();
        if (path == kFormPath) {
            for (const auto& [name, value] : FormFields(body)) {
                if (name == u"numaralar"_s)
                    return value;
            }
            return {};
        }
        if (path == u"/com.mobilus"_s)
            return ParseXml(body).Text(u"Numbers"_s);
        if (path == u"/service1.asmx"_s)
            return ParseXml(body, u"sendSingleSMS"_s).Text(u"numbers"_s);
        return ParseXml(body, u"mesaj"_s).Text(u"alicilar"_s);
    }

    // The form gateway and the default one take credit queries and messages at the same address,
    // so the start of the body decides. The XML gateway is told by its separate credit address, so
    // a credit query sent to its message address gives false here. SOAP requests give false too.
    static bool IsCreditQuery(const QJsonObject& request)
    {
        const QString path = request[u"path"_s].toString();
        const QString body = request[u"body"_s].toString();
        if (path == kFormPath)
            return body.startsWith(u"apiNo=2"_s);
        if (path == u"/com.mobilus"_s)
            return body.startsWith(u"<MainReportRoot>"_s);
        return path == u"/xmlcredit"_s;
    }

    std::unique_ptr<LocalServerProcess> mServer;
    QString mBase;
    QString mLog;
    QString mConfig;
    QString mOpened;
    ScriptedDialogs mDialogs;
    // Refers to mDialogs and so must be declared after it: members are built in order and
    // destroyed in reverse, which ends the scope while the dialogs still exist.
    DialogsScope mScope{mDialogs};
};

// Covers the default gateway's two requests: the credit query first, then the message, each an XML
// document in the body of a GET. The order of the elements is compared as well as their contents.
TEST_P(SmsGateways, TheDefaultProviderGetsItsXmlAsTheBodyOfAGet)
{
    Use(Protocol::Mobilus);
    SmsSender sender;
    sender.LoadAccount();
    sender.messageLines = {u"Merhaba"_s, u"Dünya"_s};
    sender.GetCreditOriginator();
    // The values come from the fake's default answer, as nothing has been configured.
    EXPECT_EQ(sender.credit, u"250"_s);
    EXPECT_EQ(sender.originators, (QStringList{u"ORIG1"_s, u"ORIG2"_s}));
    sender.SendSingle(u"5321112233"_s);

    const QList<QJsonObject> requests = Requests();
    ASSERT_EQ(requests.size(), 2);
    for (const QJsonObject& request : requests) {
        EXPECT_EQ(request[u"method"_s].toString(), u"GET"_s);
        EXPECT_EQ(request[u"path"_s].toString(), u"/com.mobilus"_s);
    }
    const XmlBody credit = ParseXml(requests[0][u"body"_s].toString());
    EXPECT_EQ(credit.root, u"MainReportRoot"_s);
    // The user name sent is the user code and the company joined by a hyphen, "ali" and "BN1"
    // giving "ali-BN1". The password is compared after parsing, so its & must have been escaped.
    EXPECT_EQ(credit.children, (QList<QPair<QString, QString>>{
                                   {u"UserName"_s, u"ali-BN1"_s}, {u"PassWord"_s, u"gizli&1"_s}, {u"Action"_s, u"4"_s}}));
    const XmlBody message = ParseXml(requests[1][u"body"_s].toString());
    EXPECT_EQ(message.root, u"MainmsgBody"_s);
    // Each message line ends in CRLF, the last one included. The originator stays empty: the
    // senders received with the credit are not put into the account by themselves.
    EXPECT_EQ(message.children, (QList<QPair<QString, QString>>{{u"UserName"_s, u"ali-BN1"_s},
                                                                {u"PassWord"_s, u"gizli&1"_s},
                                                                {u"Action"_s, u"0"_s},
                                                                {u"Mesgbody"_s, u"Merhaba\r\nDünya\r\n"_s},
                                                                {u"Numbers"_s, u"5321112233"_s},
                                                                {u"Originator"_s, QString()},
                                                                {u"SDate"_s, QString()}}));
    // The log takes the message as one entry with its lines joined by a blank, followed by one
    // entry per number. The credit query leaves none.
    EXPECT_EQ(ActionLog(sender.LogName()), (QStringList{u"Merhaba Dünya"_s, u"5321112233"_s}));
    EXPECT_EQ(mDialogs.Texts(), QStringList{kSentOne});
}

// Sends once for each code with the same sender, so one log collects all the outcomes: the message
// once at the top, then an entry per attempt. Code 16 counts as a refusal although its text speaks
// of success, because a sent message is answered with an id.
TEST_P(SmsGateways, EveryReplyCodeOfTheDefaultProviderIsARefusalWithItsMessage)
{
    struct Code
    {
        const char* reply;
        const char16_t* message;
    };
    const Code codes[] = {
        {"01", u"Hatalı Kullanıcı Adı/Parola"},
        {"02", u"Yetersiz kredi"},
        {"03", u"Tanımsız Action değeri"},
        {"04", u"Gelen XML Yok"},
        {"05", u"XML Düğümü eksik ve ya hatalı"},
        {"06", u"Tanımsız Originator"},
        {"07", u"MsgId yok"},
        {"08", u"Verilen tarihlerde gönderilmiş rapor yok"},
        {"09", u"Tarih alanları boş hatalı"},
        {"10", u"SMS gönderilemedi"},
        {"11", u"Tanımlanamayan hata!!!"},
        {"12", u"Admin yetkisiyle ulaşılan bir alana Adminden başkası ulaşmaya çalıştı"},
        {"13", u"Rapor istenen User yok"},
        {"14", u"Eksik bilgi girişi.Yeni User oluşturulamadı"},
        {"15", u"Eklenmeye çalışılan User mevcut"},
        {"16", u"User başarıyla eklendi"},
    };
    Use(Protocol::Mobilus);
    SmsSender sender;
    sender.LoadAccount();
    // Credit and senders are filled in by hand, so the sends pass the account check without a
    // credit query.
    sender.credit = u"250"_s;
    sender.originators = {u"ORIG1"_s};
    sender.messageLines = {u"Deneme"_s};
    QStringList logged{u"Deneme"_s};
    for (const Code& code : codes) {
        SCOPED_TRACE(code.reply);
        const QString message = QString::fromUtf16(code.message);
        EXPECT_EQ(MobilusReplyMessage(QString::fromLatin1(code.reply)), message);
        // The answer is set anew before each send, and the dialogs are cleared so that the
        // comparison sees this attempt's message alone.
        Configure({{u"send"_s, QJsonObject{{u"/com.mobilus"_s, QString::fromLatin1(code.reply)}}}});
        mDialogs.Clear();
        sender.SendSingle(u"5320000001"_s);
        EXPECT_EQ(mDialogs.Texts(), QStringList{message});
        logged.append(u"5320000001 Gönderilemedi: "_s + message);
    }
    // Anything else is the message's id: sent.
    Configure({{u"send"_s, QJsonObject{{u"/com.mobilus"_s, u"7781"_s}}}});
    mDialogs.Clear();
    sender.SendSingle(u"5320000001"_s);
    EXPECT_EQ(mDialogs.Texts(), QStringList{kSentOne});
    logged.append(u"5320000001"_s);
    EXPECT_EQ(ActionLog(sender.LogName()), logged);
    // Only a whole reply is a code.
    for (const QString& other : {u"00"_s, u"17"_s, u"1"_s, u"010"_s, u"A1"_s})
        EXPECT_EQ(MobilusReplyMessage(other), QString()) << other.toStdString();
    // A line end after the code is ignored, whereas "010" above is no code although it begins with
    // one.
    EXPECT_EQ(MobilusReplyMessage(u"02\r\n"_s), u"Yetersiz kredi"_s);
}

// Line feeds end the entries rather than separate them: in "250\nORIG1\nORIG2" the last sender has
// no line feed and is dropped. If no ended sender remains, as in "250\nORIG1", the reply is an
// error and not a credit without senders.
TEST_P(SmsGateways, TheCreditReplyGivesTheCreditAndEachSenderEndedByALineFeed)
{
    struct Case
    {
        QString reply;
        int status;
        QString credit;
        QStringList originators;
        QString error;
    };
    const Case cases[] = {
        {u"250\nORIG1\nORIG2"_s, 200, u"250"_s, {u"ORIG1"_s}, {}},
        {u"1.250\nORIG1\nORIG2\n"_s, 200, u"1.250"_s, {u"ORIG1"_s, u"ORIG2"_s}, {}},
        {u"250"_s, 200, {}, {}, u"Rapor bilgisi işlenemiyor. (397)"_s},
        {u"250\nORIG1"_s, 200, {}, {}, u"Rapor bilgisi işlenemiyor. (397)"_s},
        {u"01"_s, 200, {}, {}, u"Hatalı Kullanıcı Adı/Parola"_s},
        // The server named, and the first line of what it said.
        {u"250\nORIG1\n"_s,
         500,
         {},
         {},
         u"Sunucudan bilgi alınamıyor. (393) SMS sunucusu (127.0.0.1:%1) HTTP 500 döndü. Sunucunun cevabı: "
         u"\"250\""_s.arg(mServer->Port())},
    };
    Use(Protocol::Mobilus);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        Configure({{u"credit"_s, QJsonObject{{u"/com.mobilus"_s, c.reply}}},
                   {u"status"_s, QJsonObject{{u"/com.mobilus"_s, c.status}}}});
        mDialogs.Clear();
        // A new sender for each case, so that the empty credit checked after an error cannot be
        // one left by an earlier reply.
        SmsSender sender;
        sender.LoadAccount();
        if (c.error.isEmpty()) {
            sender.GetCreditOriginator();
            EXPECT_EQ(sender.credit, c.credit);
            EXPECT_EQ(sender.originators, c.originators);
            EXPECT_TRUE(mDialogs.Messages().isEmpty());
        } else {
            // A failed query shows its message and then throws EAbort, so the caller has nothing
            // more to tell the user.
            EXPECT_THROW(sender.GetCreditOriginator(), EAbort);
            EXPECT_EQ(mDialogs.Errors(), QStringList{c.error});
            EXPECT_TRUE(sender.credit.isEmpty());
        }
    }
}

// Each protocol's bulk run, one number of which its gateway refuses: the run goes on past it,
// the log holds every number with its outcome, and the refused one is listed.
TEST_P(SmsGateways, ABulkRunOverFiveHundredNumbersListsTheOneNotSent)
{
    struct Case
    {
        Protocol protocol;
        int count;
        QString refusal;
        QString reason;
        int creditQueries;
    };
    // The default provider's run is the long one; the others show their refusal on a shorter list.
    // An HTTP error names the server and quotes what it said.
    const QString http500 =
        u"SMS sunucusu (127.0.0.1:%1) HTTP 500 döndü. Sunucunun cevabı: \"Internal Server Error\""_s.arg(
            mServer->Port());
    // The number of credit queries is part of each case: one before the run for the first three
    // gateways and none for the SOAP service.
    const Case cases[] = {
        {Protocol::Mobilus, 500, u"10"_s, u"SMS gönderilemedi"_s, 1},
        {Protocol::FormPost, 150, u"HTTP500"_s, http500, 1},
        {Protocol::XmlPost, 150, u"HTTP500"_s, http500, 1},
        // The SOAP service has no credit query: nothing is asked of another gateway.
        {Protocol::Soap, 150, u"FAULT"_s, u"SMS servisi hata verdi: Gecersiz numara"_s, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.protocol));
        QStringList numbers;
        // Seven digits padded with zeros follow 532, so index 0 gives 5320000000 and index 499
        // gives 5320000499.
        for (int i = 0; i < c.count; ++i)
            numbers.append(u"532%1"_s.arg(i, 7, 10, QChar(u'0')));
        // Index 137 gives 5320000137, which lies inside the shortest list of 150 and has numbers
        // after it that must still be sent.
        const QString bad = numbers[137];
        // Use does not take back what the previous case set, so the flags and the firm are reset
        // here. Otherwise the form gateway's flag would still be on when the XML gateway's turn
        // comes.
        for (const char16_t* key : {u"URL Post SMS Aktif", u"XML Post SMS Aktif"})
            Set(u"CRMSMS"_s, QString::fromUtf16(key), u"0"_s);
        Set(u"CRMSMS"_s, u"SMS Firma"_s, QString());
        Use(c.protocol);
        // The refusal is tied to the one number; the others get the fake's usual answer.
        Configure({{u"numbers"_s, QJsonObject{{bad, c.refusal}}}});
        // Both files would otherwise still hold the previous case's requests and opened log.
        QFile::remove(mLog);
        QFile::remove(mOpened);
        // Runs within the same 86.4 seconds share a log name.
        QDir(QDir(SitePath()).filePath(u"Actions"_s)).removeRecursively();
        mDialogs.Clear();
        // The run asks for confirmation before it sends, so the answer has to be waiting.
        mDialogs.QueueConfirm(true);

        SmsSender sender;
        sender.messageLines = {u"Toplantı yarın 10:00'da"_s};
        CountingProgress progress;
        // True although one number was refused: a refusal is an outcome of the run and does not
        // end it.
        EXPECT_TRUE(sender.SendToAll(numbers, progress));

        EXPECT_EQ(mDialogs.Questions(), QStringList{u"Mesaj Seçili Tüm Kişilere Gönderilecektir"_s});
        // One message tells the end: how many went, and which did not.
        EXPECT_EQ(
            mDialogs.Texts(),
            QStringList{u"%1 numaraya SMS gönderildi.\nGönderilemeyen numaralar (1):\n"_s.arg(c.count - 1) +
                        bad + u": "_s + c.reason});
        const QList<QJsonObject> requests = Requests();
        QStringList sentTo;
        int credits = 0;
        for (const QJsonObject& request : requests) {
            if (IsCreditQuery(request))
                ++credits;
            else
                sentTo.append(NumberOf(request));
        }
        // Separating the credit queries from the messages also shows that the SOAP run asks no
        // other gateway for credit.
        EXPECT_EQ(credits, c.creditQueries);
        // The refused number is in this list as well, since it did reach the gateway. The
        // comparison covers order, gaps and repeats.
        EXPECT_EQ(sentTo, numbers);
        const QStringList log = ActionLog(sender.LogName());
        // One entry for the message and one for each number, sent or not: 501 for 500 numbers.
        ASSERT_EQ(log.size(), c.count + 1);
        EXPECT_EQ(log[0], u"Toplantı yarın 10:00'da"_s);
        // Entry 0 is the message, so number 137 stands at 138.
        EXPECT_EQ(log[138], bad + u" Gönderilemedi: "_s + c.reason);
        EXPECT_TRUE(log[1].startsWith(numbers[0])) << log[1].toStdString();
        EXPECT_TRUE(log.last().startsWith(numbers.last())) << log.last().toStdString();
        EXPECT_EQ(progress.asked.size(), c.count + 1) << "asked before each number and once at the end";
        EXPECT_EQ(progress.lastTotal, c.count);
        // The run went through: its log is opened.
        EXPECT_EQ(Opened(), QDir(SitePath()).filePath(u"Actions/"_s + sender.LogName()));
    }
}

// Runs the same list three times: stopped by the progress, cut off by a slow answer, and cut off
// when started through SendToAll. In the first two, every number must turn up either as sent or as
// not sent with a reason.
TEST_P(SmsGateways, AStopOrAGatewayThatDoesNotAnswerEndsTheRunAndListsTheRest)
{
    Use(Protocol::FormPost);
    const QStringList numbers{u"5320000001"_s, u"5320000002"_s, u"5320000003"_s, u"5320000004"_s};
    SmsSender sender;
    sender.LoadAccount();
    sender.credit = u"250"_s;
    sender.messageLines = {u"Deneme"_s};

    CountingProgress stopping;
    // The run asks with 0, 1 and 2 and is refused at 2, so the first two numbers go out and the
    // other two are listed.
    stopping.stopAt = 2;
    const SmsBulkResult stopped = sender.RunBulk(numbers, stopping);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.sent, numbers.mid(0, 2));
    ASSERT_EQ(stopped.notSent.size(), 2);
    EXPECT_EQ(stopped.notSent[0].number, numbers[2]);
    EXPECT_EQ(stopped.notSent[1].reason, u"Gönderim durduruldu."_s);
    // A stop takes effect before the next request, so nothing was sent for the third number.
    EXPECT_EQ(Requests().size(), 2);

    // The second number's reply takes 6 seconds: the post gives up after 5 and the run ends.
    Configure({{u"slow"_s, QJsonObject{{numbers[1], 6}}}});
    // The first run's two requests are removed, so that the count below belongs to the second run.
    QFile::remove(mLog);
    CountingProgress going;
    const SmsBulkResult cut = sender.RunBulk(numbers, going);
    EXPECT_TRUE(cut.stopped);
    EXPECT_EQ(cut.sent, QStringList{numbers[0]});
    ASSERT_EQ(cut.notSent.size(), 3);
    const QString page = u"<"_s + mBase + kFormPath +
                         u"> Sayfa Açılamadı. SMS sunucusu (127.0.0.1:%1) zamanında "
                         u"cevap vermedi."_s.arg(mServer->Port());
    // The number that timed out carries the transport error, and those after it the text for a
    // stopped run, so the list shows where the run broke off.
    EXPECT_EQ(cut.notSent[0].reason, page);
    EXPECT_EQ(cut.notSent[2].number, numbers[3]);
    EXPECT_EQ(cut.notSent[2].reason, u"Gönderim durduruldu."_s);
    EXPECT_EQ(Requests().size(), 2) << "nothing is sent after a gateway stopped answering";

    // From the window's button the run is not counted as done: the log is not opened.
    mDialogs.QueueConfirm(true);
    // Now the very first number times out, so nothing is sent. The text then begins directly with
    // the list of the four unsent numbers, without a line about sent ones.
    Configure({{u"slow"_s, QJsonObject{{numbers[0], 6}}}});
    EXPECT_FALSE(sender.SendToAll(numbers, going));
    ASSERT_FALSE(mDialogs.Texts().isEmpty());
    EXPECT_TRUE(mDialogs.Texts().last().startsWith(u"Gönderilemeyen numaralar (4):"_s));
    EXPECT_FALSE(QFile::exists(mOpened));
}

// The form gateway takes both requests at one address and tells them apart by apiNo: 2 for the
// credit query, 1 for a message. Unlike the default gateway it gets the plain user code, without
// the company.
TEST_P(SmsGateways, TheFormPostSendsItsFieldsInOrder)
{
    Use(Protocol::FormPost);
    SmsSender sender;
    sender.LoadAccount();
    sender.GetCreditOriginator();
    EXPECT_EQ(sender.credit, u"250"_s);
    // Set by hand, and expected again below as the field "baslik".
    sender.account.originator = u"KAVIX"_s;
    sender.messageLines = {u"Çiğ köfte & ayran"_s};
    sender.SendSingle(u"5321112233"_s);
    const QList<QJsonObject> requests = Requests();
    ASSERT_EQ(requests.size(), 2);
    for (const QJsonObject& request : requests) {
        EXPECT_EQ(request[u"method"_s].toString(), u"POST"_s);
        EXPECT_EQ(request[u"headers"_s].toObject()[u"content-type"_s].toString(),
                  u"application/x-www-form-urlencoded"_s);
    }
    using Fields = QList<QPair<QString, QString>>;
    EXPECT_EQ(FormFields(requests[0][u"body"_s].toString()),
              (Fields{{u"apiNo"_s, u"2"_s}, {u"user"_s, u"ali"_s}, {u"pass"_s, u"gizli&1"_s}}));
    // The message contains an & and letters outside ASCII, so the field list only comes out right
    // if each value was percent-encoded before the fields were joined.
    EXPECT_EQ(FormFields(requests[1][u"body"_s].toString()), (Fields{{u"apiNo"_s, u"1"_s},
                                                                   {u"user"_s, u"ali"_s},
                                                                   {u"pass"_s, u"gizli&1"_s},
                                                                   {u"mesaj"_s, u"Çiğ köfte & ayran\r\n"_s},
                                                                   {u"numaralar"_s, u"5321112233"_s},
                                                                   {u"baslik"_s, u"KAVIX"_s}}));
    EXPECT_EQ(ActionLog(sender.LogName()), (QStringList{u"Çiğ köfte & ayran"_s, u"5321112233"_s}));
}

TEST_P(SmsGateways, XmlPostEscapesEverySlotAndLogsWithoutThePassword)
{
    Use(Protocol::XmlPost);
    // An empty company stops the default gateway's send, so this shows that the XML gateway does
    // not ask for one.
    Set(u"SMS"_s, u"SMS Şirket"_s, QString());
    SmsSender sender;
    sender.LoadAccount();
    // The text imitates the end of its own element and a second recipient. Escaped properly it
    // arrives as plain text, and the body still has a single "alicilar".
    sender.messageLines = {u"Fiyat < 5 & </metin><alicilar>5559999999</alicilar><metin>"_s};
    // No company and no credit asked first: the XML post needs neither.
    sender.SendSingle(u"5321112233"_s);
    EXPECT_EQ(mDialogs.Texts(), QStringList{kSentOne});
    const QList<QJsonObject> requests = Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0][u"path"_s].toString(), u"/xmlpost"_s);
    const QString body = requests[0][u"body"_s].toString();
    const XmlBody message = ParseXml(body, u"mesaj"_s);
    EXPECT_EQ(message.Count(u"alicilar"_s), 1);
    EXPECT_EQ(message.Text(u"alicilar"_s), u"5321112233"_s);
    EXPECT_EQ(message.Text(u"metin"_s), u"Fiyat < 5 & </metin><alicilar>5559999999</alicilar><metin>\r\n"_s);
    EXPECT_EQ(ParseXml(body, u"oturum"_s).Text(u"sifre"_s), u"gizli&1"_s);

    // The provider's own log, kept apart from the one named by sender.LogName(). It takes two
    // entries per message: the request sent and the gateway's answer.
    const QStringList dayLog = ActionLog(XmlPostSmsProvider::LogName());
    ASSERT_EQ(dayLog.size(), 2);
    // The password's element is logged empty, while the request itself carried the value, as
    // checked above.
    EXPECT_TRUE(dayLog[0].startsWith(u"Gönderilen :<SMS><oturum><kullanici>ali</kullanici><sifre></sifre>"_s))
        << dayLog[0].toStdString();
    EXPECT_EQ(dayLog[1], u"Sms Sonuç:<SONUC>OK</SONUC>"_s);

    // A template slot's name inside a value stays as typed.
    EXPECT_EQ(FillSmsTemplate(u"<a>[UNAME]</a><b>[PWD]</b>"_s, {{u"[UNAME]"_s, u"[PWD]"_s}, {u"[PWD]"_s, u"x'y\""_s}}),
              u"<a>[PWD]</a><b>x&apos;y&quot;</b>"_s);
}

// Covers the SOAP gateway's replies and then the parameters of its call. No credit is set on the
// sender, and the sends go through all the same, so this service needs none beforehand.
TEST_P(SmsGateways, TheSoapServiceSendsTheOperationsParametersInOrder)
{
    Use(Protocol::Soap);
    SmsSender sender;
    sender.LoadAccount();
    sender.messageLines = {u"Rezervasyonunuz onaylandı"_s};
    // The service has no credit query of its own, and nothing is asked elsewhere.
    sender.GetCreditOriginator();
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Bu SMS servisinin kredi sorgusu yok."_s});
    // The message about the missing credit query is given without any request.
    EXPECT_TRUE(Requests().isEmpty());

    struct Case
    {
        QString answer;
        QString logged;
        QString shown;
    };
    // "*OK*" marks a sent message, and what follows it, here 4711, is logged after the number.
    // "WP:" counts as sent too, but adds nothing to the log. Other text is a refusal and is shown
    // as received, while a SOAP fault gets a prefix naming the service.
    const Case cases[] = {
        {u"*OK*4711"_s, u"5321112233 4711"_s, kSentOne},
        // The log keeps no blank at the end of an entry.
        {u"WP:bekliyor"_s, u"5321112233"_s, kSentOne},
        {u"Kredi yetersiz"_s, u"5321112233 Gönderilemedi: Kredi yetersiz"_s, u"Kredi yetersiz"_s},
        {u"FAULT"_s, u"5321112233 Gönderilemedi: SMS servisi hata verdi: Gecersiz numara"_s,
         u"SMS servisi hata verdi: Gecersiz numara"_s},
    };
    QStringList logged{u"Rezervasyonunuz onaylandı"_s};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        Configure({{u"send"_s, QJsonObject{{u"/service1.asmx"_s, c.answer}}},
                   {u"numbers"_s, QJsonObject{{u"5321112233"_s, c.answer}}}});
        mDialogs.Clear();
        sender.SendSingle(u"5321112233"_s);
        EXPECT_EQ(mDialogs.Texts(), QStringList{c.shown});
        logged.append(c.logged);
    }
    // The same sender makes the four sends, so the log has the message once and then four
    // outcomes.
    EXPECT_EQ(ActionLog(sender.LogName()), logged);

    const QJsonObject request = Requests().first();
    EXPECT_EQ(request[u"method"_s].toString(), u"POST"_s);
    EXPECT_EQ(request[u"path"_s].toString(), u"/service1.asmx"_s);
    const QJsonObject headers = request[u"headers"_s].toObject();
    EXPECT_EQ(headers[u"soapaction"_s].toString(), u"\"http://tempuri.org/sendSingleSMS\""_s);
    EXPECT_EQ(headers[u"content-type"_s].toString(), u"text/xml; charset=utf-8"_s);
    const XmlBody call = ParseXml(request[u"body"_s].toString(), u"sendSingleSMS"_s);
    // The names and their order are those of the operation. The origin sent is the company BN1,
    // and "sd" and "ed" go as "0".
    EXPECT_EQ(call.children, (QList<QPair<QString, QString>>{{u"username"_s, u"ali"_s},
                                                             {u"password"_s, u"gizli&1"_s},
                                                             {u"numbers"_s, u"5321112233"_s},
                                                             {u"message"_s, u"Rezervasyonunuz onaylandı\r\n"_s},
                                                             {u"origin"_s, u"BN1"_s},
                                                             {u"sd"_s, u"0"_s},
                                                             {u"ed"_s, u"0"_s}}));
}

// Uses the service client directly, without SmsSender or the gateway settings. It checks the
// operation table, a call by method and one by name, and the three kinds of failure: a wrong call,
// a fault from the service and no connection.
TEST_P(SmsGateways, TheServiceClientCallsAnyOperationOfItsTable)
{
    const QStringList operations = Service1Soap::Operations();
    EXPECT_EQ(operations.size(), 24);
    EXPECT_EQ(operations.first(), u"reportSmsSummary"_s);
    // The first and last names together with the count show that the table is complete at both
    // ends.
    EXPECT_EQ(operations.last(), u"getCreditMobile"_s);
    EXPECT_EQ(Service1Soap::ParameterNames(u"SendGroupMessage"_s),
              (QStringList{u"username"_s, u"password"_s, u"Message"_s, u"xml"_s, u"SendDate"_s, u"EndDate"_s,
                           u"Origin"_s}));

    Service1Soap service(mBase + u"/service1.asmx"_s);
    EXPECT_EQ(service.getSmsDetailFromID(u"ali"_s, u"gizli&1"_s, u"4711"_s), u"TESLIM EDILDI"_s);
    const QJsonObject request = Requests().last();
    EXPECT_EQ(request[u"headers"_s].toObject()[u"soapaction"_s].toString(),
              u"\"http://tempuri.org/getSmsDetailFromID\""_s);
    // Only the names are compared here, since their order is what the table has to supply.
    EXPECT_EQ(ParseXml(request[u"body"_s].toString(), u"getSmsDetailFromID"_s).Names(),
              (QStringList{u"username"_s, u"password"_s, u"msgid"_s}));
    EXPECT_EQ(service.Invoke(u"getSMSCredit"_s, {u"ali"_s, u"gizli&1"_s}).text, u"TESLIM EDILDI"_s);
    // One argument for an operation that takes two is an error and is not sent with a gap; an
    // unknown operation name is treated the same way.
    EXPECT_THROW(service.Invoke(u"getSMSCredit"_s, {u"ali"_s}), ESystemError);
    EXPECT_THROW(service.Invoke(u"sendEverything"_s, {}), ESystemError);

    Configure({{u"numbers"_s, QJsonObject{{u"5320000000"_s, u"FAULT"_s}}}});
    EXPECT_THROW(service.sendSingleSMS(u"ali"_s, u"p"_s, u"5320000000"_s, u"x"_s, u"BN1"_s, u"0"_s, u"0"_s),
                 ESoapFault);
    // No server there: a transport failure, not a refusal.
    Service1Soap nowhere(u"http://127.0.0.1:9/service1.asmx"_s);
    // Written as a try block because the message is checked as well as the type. The two
    // exceptions must stay distinct: a fault means that the service answered and refused, a
    // transport error that nothing is known about the message.
    try {
        nowhere.getSmsDetailFromID(u"ali"_s, u"p"_s, u"1"_s);
        ADD_FAILURE() << "no exception";
    } catch (const ESoapFault&) {
        ADD_FAILURE() << "a transport failure counted as a refusal";
    } catch (const ESystemError& error) {
        EXPECT_TRUE(error.Message().startsWith(u"<http://127.0.0.1:9/service1.asmx> Sayfa Açılamadı."_s))
            << error.Message().toStdString();
    }
}

// The replies that are data types, as the service writes them, read into their members; a
// member left out keeps its empty value with its flag off, an Integer one 0.
TEST_P(SmsGateways, TheServicesDataTypesAreReadFromItsReplies)
{
    // Each entry is the inner XML the fake returns for that operation. The entries mix full
    // records with ones that lack members, have empty members or hold text where a number belongs.
    Configure({{u"results"_s,
                QJsonObject{
                    {u"getSmsDetailFromIDList"_s,
                     u"<Sms><ServisHata>0</ServisHata><Id>4711</Id><PaketId>P9</PaketId>"
                     "<GonderimTarih>17.12.2026 10:00</GonderimTarih><Origin>BN1</Origin><Alici>5321112233</Alici>"
                     "<MesajUzunluğu>25</MesajUzunluğu><GonderimDurum>2</GonderimDurum>"
                     "<GonderimDurumAciklama>İletildi</GonderimDurumAciklama><Icerik>Merhaba</Icerik></Sms>"
                     "<Sms><ServisHata>3</ServisHata></Sms>"_s},
                    {u"reportSmsSummaryList"_s,
                     u"<SmsPaket><ServisHata>0</ServisHata><PaketId>P9</PaketId><Icerik>Merhaba</Icerik>"
                     "<Origin>BN1</Origin><MesajUzunluğu>25</MesajUzunluğu><MesajAdeti>4</MesajAdeti>"
                     "<GonderimTarih>17.12.2026</GonderimTarih><İletilen>2</İletilen><Bekleyen>1</Bekleyen>"
                     "<Hatali>1</Hatali><ZamanAsimi>0</ZamanAsimi></SmsPaket>"_s},
                    {u"getTTKontor"_s, u"<ServisHata></ServisHata><Amount>120</Amount><ExtID>7</ExtID>"
                                       "<ExpireTime>31.12.2026</ExpireTime><InitialAmount>500</InitialAmount>"_s},
                    {u"GetUserInfo"_s, u"<ServisHata>0</ServisHata><Unvan>Deniz Otel</Unvan><Kontor>120</Kontor>"
                                       "<SMSTip>TR</SMSTip><OriginList><Originn><OriginName>BN1</OriginName>"
                                       "<ID>1</ID></Originn><Originn><OriginName>BN2</OriginName><ID>2</ID>"
                                       "</Originn></OriginList>"_s},
                    {u"getGroupList"_s, u"<Group><Name>Müşteriler</Name><ID>5</ID><Adet>40</Adet></Group>"
                                        "<Group><ID>6</ID><Adet>x</Adet></Group>"_s},
                    {u"getSmsOriginatorListbyList"_s, u"<string>BN1</string><string>BN2</string>"_s},
                    {u"sendSingleSMSobj"_s, u"<Sonuc>*OK*</Sonuc><Kontor>119</Kontor>"_s},
                    {u"getBalckList"_s, u"<UserList><User><GSM>5320000000</GSM><Date>01.12.2026</Date></User>"
                                        "</UserList>"_s},
                    {u"GetSubUserList"_s, u"<KisiAlt><ServisHata>0</ServisHata><KullaniciAdi>bar</KullaniciAdi>"
                                          "<Unvan>Bar</Unvan></KisiAlt>"_s},
                    {u"reportSmsSummary"_s, u"<schema><row gun=\"17.12.2026\" adet=\"4\"/></schema>"_s},
                }}});
    Service1Soap service(mBase + u"/service1.asmx"_s);
    const QString user = u"ali"_s, password = u"gizli&1"_s;

    const ArrayOfSms sms = service.getSmsDetailFromIDList(user, password, u"4711"_s);
    ASSERT_EQ(sms.size(), 2);
    EXPECT_EQ(sms[0].Id.value, u"4711"_s);
    EXPECT_TRUE(sms[0].Id.specified);
    EXPECT_EQ(sms[0].PaketId.value, u"P9"_s);
    EXPECT_EQ(sms[0].Alici.value, u"5321112233"_s);
    // The element is written "MesajUzunluğu" in the reply and the member without the Turkish
    // letter, so the mapping between the two names is tested here. The same goes for "İletilen"
    // and Iletilen further down.
    EXPECT_EQ(sms[0].MesajUzunlugu, 25);
    EXPECT_EQ(sms[0].GonderimDurum, 2);
    EXPECT_EQ(sms[0].GonderimDurumAciklama.value, u"İletildi"_s);
    EXPECT_FALSE(sms[0].UlasimTarih.specified);
    EXPECT_EQ(sms[1].ServisHata, 3);
    // The second record holds nothing but its error number, so its texts stay empty with the flag
    // off and its integers are 0.
    EXPECT_FALSE(sms[1].Id.specified);
    EXPECT_TRUE(sms[1].Id.value.isEmpty());
    EXPECT_EQ(sms[1].MesajUzunlugu, 0);

    const ArrayOfSmsPaket paket = service.reportSmsSummaryList(user, password, u"01.12.2026"_s, u"17.12.2026"_s);
    ASSERT_EQ(paket.size(), 1);
    EXPECT_EQ(paket[0].MesajAdeti, 4);
    EXPECT_EQ(paket[0].Iletilen, 2);
    EXPECT_EQ(paket[0].Bekleyen, 1);
    EXPECT_EQ(paket[0].Hatali, 1);
    EXPECT_EQ(paket[0].GonderimTarih.value, u"17.12.2026"_s);

    const TTQuota quota = service.getTTKontor(user, password);
    // An element that is present but empty sets the flag and leaves the value empty. That is how
    // it differs from a missing one, such as UlasimTarih above.
    EXPECT_TRUE(quota.ServisHata.specified);
    EXPECT_TRUE(quota.ServisHata.value.isEmpty());
    EXPECT_EQ(quota.Amount, 120);
    EXPECT_EQ(quota.ExtID, 7);
    EXPECT_EQ(quota.InitialAmount, 500);
    EXPECT_EQ(quota.ExpireTime.value, u"31.12.2026"_s);

    const Kisi kisi = service.GetUserInfo(user, password);
    EXPECT_EQ(kisi.Unvan.value, u"Deniz Otel"_s);
    EXPECT_EQ(kisi.SMSTip.value, u"TR"_s);
    ASSERT_TRUE(kisi.OriginList.specified);
    // The list is an optional member as well: its own flag is checked before the records inside it
    // are read.
    ASSERT_EQ(kisi.OriginList.value.size(), 2);
    EXPECT_EQ(kisi.OriginList.value[1].OriginName.value, u"BN2"_s);
    EXPECT_EQ(kisi.OriginList.value[1].ID, 2);
    EXPECT_FALSE(kisi.url.specified);

    // "Name" is the member Name_; a group without one has an empty name, its flag off.
    const ArrayOfGroup groups = service.getGroupList(user, password);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].Name_.value, u"Müşteriler"_s);
    EXPECT_TRUE(groups[0].Name_.specified);
    EXPECT_EQ(groups[0].ID, 5);
    EXPECT_EQ(groups[0].Adet, 40);
    EXPECT_TRUE(groups[1].Name_.value.isEmpty());
    EXPECT_FALSE(groups[1].Name_.specified);
    // The reply has "x" here; text that is not a number reads as 0 and raises no error.
    EXPECT_EQ(groups[1].Adet, 0);

    EXPECT_EQ(service.getSmsOriginatorListbyList(user, password), (QStringList{u"BN1"_s, u"BN2"_s}));
    const SmsSonuc sonuc =
        service.sendSingleSMSobj(user, password, u"5321112233"_s, u"x"_s, u"BN1"_s, u"0"_s, u"0"_s);
    EXPECT_EQ(sonuc.Sonuc.value, u"*OK*"_s);
    EXPECT_EQ(sonuc.Kontor.value, u"119"_s);
    const BlackListResult black = service.getBalckList(user, password, u"01.12.2026"_s);
    ASSERT_EQ(black.UserList.value.size(), 1);
    EXPECT_EQ(black.UserList.value[0].GSM.value, u"5320000000"_s);
    EXPECT_FALSE(black.ServisHata.specified);
    const ArrayOfKisiAlt subUsers = service.GetSubUserList(user, password);
    ASSERT_EQ(subUsers.size(), 1);
    EXPECT_EQ(subUsers[0].KullaniciAdi.value, u"bar"_s);
    const reportSmsSummaryResult summary = service.reportSmsSummary(user, password, u"01.12.2026"_s, u"17.12.2026"_s);
    // This result has no fixed members, so its XML is kept and returned as text.
    EXPECT_EQ(summary.SchemaXml(), u"<schema><row gun=\"17.12.2026\" adet=\"4\"/></schema>"_s);

    // The Integer parameter goes as its decimal text.
    service.getSmsDetailFromIDListbyStatus(user, password, u"4711"_s, 1);
    EXPECT_EQ(ParseXml(Requests().last()[u"body"_s].toString(), u"getSmsDetailFromIDListbyStatus"_s).children.last(),
              (QPair<QString, QString>{u"BekleyenleriGetir"_s, u"1"_s}));
}

// Checks the address rule by itself first and then through a send, where a refused address must
// end in one message that does not reveal the password.
TEST_P(SmsGateways, CredentialsGoOnlyOverHttpsOrToThisComputer)
{
    struct Case
    {
        QString url;
        bool allowed;
    };
    // HTTPS is accepted for a remote host, plain HTTP just for this computer, by address or name.
    // The host is compared as a whole, so 127.0.0.1.example.com is refused although it begins like
    // a local address; another scheme is refused even locally.
    for (const Case& c : {Case{u"https://sms.example.com/com.mobilus"_s, true},
                          Case{u"http://127.0.0.1:8080/x"_s, true}, Case{u"http://localhost/x"_s, true},
                          Case{u"http://[::1]/x"_s, true}, Case{u"http://sms.example.com/x"_s, false},
                          Case{u"http://127.0.0.1.example.com/x"_s, false}, Case{u"ftp://127.0.0.1/x"_s, false},
                          Case{QString(), false}})
        EXPECT_EQ(CredentialAddressProblem(c.url).isEmpty(), c.allowed) << c.url.toStdString();

    Set(u"CRMSMS"_s, u"Mobilus SMS Adresi"_s, u"http://sms.example.com"_s);
    SmsSender sender;
    sender.LoadAccount();
    // With credit, senders and a message filled in, the address is the one thing left that can
    // stop the send.
    sender.credit = u"250"_s;
    sender.originators = {u"ORIG1"_s};
    sender.messageLines = {u"Deneme"_s};
    EXPECT_THROW(sender.SendSingle(u"5321112233"_s), EAbort);
    ASSERT_EQ(mDialogs.Errors().size(), 1);
    EXPECT_TRUE(mDialogs.Errors()[0].contains(u"https"_s)) << mDialogs.Errors()[0].toStdString();
    EXPECT_FALSE(mDialogs.Errors()[0].contains(u"gizli"_s));
    // The address of a site that has set none is not guessed.
    Set(u"CRMSMS"_s, u"Mobilus SMS Adresi"_s, QString());
    mDialogs.Clear();
    // The same sender is used without loading the account again and now reports a missing address,
    // so the address is read from the settings at each send.
    EXPECT_THROW(sender.SendSingle(u"5321112233"_s), EAbort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"HTTP isteği yapılamadı. (283) Sunucu adresi ayarlanmamış."_s});
}

// Follows the password from the shared setting to the sealed one of this computer, then to a site
// without an account, and last to one typed at the prompt.
TEST_P(SmsGateways, ThePasswordIsKeptSealedAndNeverWrittenToALog)
{
    // Typed into the shared settings in clear: moved, sealed, into this computer's section at
    // the first read.
    EXPECT_EQ(SmsSettings::Password(), u"gizli&1"_s);
    const std::optional<QString> stored = StoredConfigValue(StationSection(u"SMS"_s), u"SMS Şifre"_s);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->startsWith(u"sealed:"_s)) << stored->toStdString();
    EXPECT_FALSE(stored->contains(u"gizli"_s));
    // The shared row must be left without the clear text, or other computers could still read it
    // there.
    EXPECT_EQ(StoredConfigValue(u"SMS"_s, u"SMS Şifre"_s).value_or(QString()), QString());
    // Without clearing the cache the next read could be answered from memory and would not show
    // that the sealed value can be opened again.
    ConfigCacheClear();
    EXPECT_EQ(SmsSettings::Password(), u"gizli&1"_s);

    // No built-in account: a new site has none.
    for (const char16_t* key : {u"SMS Kullanıcı Kodu", u"SMS Şirket", u"SMS Şifre"})
        Db().Exec(u"DELETE FROM CONFIG WHERE KEYNAME = ?"_s, {QString::fromUtf16(key)});
    ConfigCacheClear();
    EXPECT_EQ(SmsSettings::User(), QString());
    EXPECT_EQ(SmsSettings::Company(), QString());
    EXPECT_EQ(SmsSettings::Password(), QString());

    // With none stored, the bulk run asks for it, masked; cancel ends it before anything is sent.
    Use(Protocol::XmlPost);
    Set(u"SMS"_s, u"SMS Kullanıcı Kodu"_s, u"ali"_s);
    SmsSender sender;
    sender.messageLines = {u"Deneme"_s};
    CountingProgress progress;
    // The two queued replies are used in turn: yes to the bulk question, then an empty optional,
    // which stands for cancelling the password prompt.
    mDialogs.QueueConfirm(true);
    mDialogs.QueueText(std::nullopt);
    EXPECT_FALSE(sender.SendToAll({u"5321112233"_s}, progress));
    EXPECT_EQ(mDialogs.Prompts(), QList<ScriptedDialogs::Prompt>{ScriptedDialogs::Prompt::Password});
    EXPECT_TRUE(Requests().isEmpty());
    mDialogs.QueueConfirm(true);
    mDialogs.QueueText(u"yazılan<şifre>"_s);
    EXPECT_TRUE(sender.SendToAll({u"5321112233"_s}, progress));
    // The typed password contains < and >, so it only parses back unchanged if it was escaped in
    // the body.
    EXPECT_EQ(ParseXml(Requests().last()[u"body"_s].toString(), u"oturum"_s).Text(u"sifre"_s), u"yazılan<şifre>"_s);
    const QString logs = EveryActionLog();
    // Makes the next two checks count: an empty log would contain no password either.
    EXPECT_FALSE(logs.isEmpty());
    EXPECT_FALSE(logs.contains(u"yazılan"_s)) << logs.toStdString();
    EXPECT_FALSE(logs.contains(u"gizli"_s)) << logs.toStdString();
}

// A new password typed into the shared settings after this computer sealed the old one is the
// one used from then on, and sealed in its turn.
TEST_P(SmsGateways, ANewPasswordTypedAfterASealedOneIsTheOneUsed)
{
    EXPECT_EQ(SmsSettings::Password(), u"gizli&1"_s);
    // Both places now hold a password: the new one in clear in the shared section and the old one
    // sealed in this computer's.
    Set(u"SMS"_s, u"SMS Şifre"_s, u"yeni<2>"_s);
    ConfigCacheClear();
    // The clear value in the shared section wins over the sealed one, and this read moves it in
    // turn.
    EXPECT_EQ(SmsSettings::Password(), u"yeni<2>"_s);
    EXPECT_EQ(StoredConfigValue(u"SMS"_s, u"SMS Şifre"_s).value_or(QString()), QString());
    const QString own = StoredConfigValue(StationSection(u"SMS"_s), u"SMS Şifre"_s).value_or(QString());
    EXPECT_TRUE(own.startsWith(u"sealed:"_s)) << own.toStdString();
    EXPECT_FALSE(own.contains(u"yeni"_s));
    ConfigCacheClear();
    // The shared row is empty by now, so this value comes from the newly sealed row.
    EXPECT_EQ(SmsSettings::Password(), u"yeni<2>"_s);

    Use(Protocol::XmlPost);
    SmsSender sender;
    sender.LoadAccount();
    sender.messageLines = {u"Deneme"_s};
    sender.SendSingle(u"5321112233"_s);
    EXPECT_EQ(ParseXml(Requests().last()[u"body"_s].toString(), u"oturum"_s).Text(u"sifre"_s), u"yeni<2>"_s);
}

// A gateway that answers with the request it was sent: neither the logs nor what the user is
// shown carry the password, in any form the request held it.
TEST_P(SmsGateways, AGatewayEchoingTheRequestLeavesNoPasswordInTheLogs)
{
    Use(Protocol::XmlPost);
    // Holds characters that XML escapes, so the password exists in two forms: as typed, and as it
    // stands in the request body.
    Set(u"SMS"_s, u"SMS Şifre"_s, u"gizli&<1>'x"_s);
    Configure(QJsonObject{{u"echo"_s, QJsonObject{{u"/xmlpost"_s, true}, {u"/xmlcredit"_s, true}}}});
    SmsSender sender;
    sender.LoadAccount();
    sender.messageLines = {u"Deneme"_s};
    sender.SendSingle(u"5321112233"_s);
    CountingProgress progress;
    mDialogs.QueueConfirm(true);
    sender.SendToAll({u"5321112233"_s}, progress);
    // Called directly to see the credit reply itself. The template consists of the password slot
    // alone, so the echoed answer is nearly nothing but the password.
    XmlPostSmsProvider provider(mBase + u"/xmlpost"_s, mBase + u"/xmlcredit"_s, {}, u"<a>[PWD]</a>"_s);
    const SmsCredit credit = provider.Credit(sender.account);
    ASSERT_GE(Requests().size(), 3);
    // Shows that the escaped password really was in the request, and so in the echo; without that,
    // its absence from the logs would prove nothing.
    EXPECT_TRUE(Requests().first()[u"body"_s].toString().contains(u"gizli&amp;&lt;1&gt;&apos;x"_s));
    const QString logs = EveryActionLog();
    EXPECT_TRUE(logs.contains(u"Sms Sonuç:"_s)) << logs.toStdString();
    EXPECT_TRUE(logs.contains(u"***"_s)) << logs.toStdString();
    // The password begins with plain letters that escaping leaves alone, so a search for "gizli"
    // finds it in the typed and in the escaped form.
    EXPECT_FALSE(logs.contains(u"gizli"_s)) << logs.toStdString();
    EXPECT_FALSE(credit.credit.contains(u"gizli"_s)) << credit.credit.toStdString();
    EXPECT_FALSE(mDialogs.Texts().join(u'|').contains(u"gizli"_s));
}

// What a manager meets in a bulk run: a missing account told once before any gateway is
// asked; the password asked as the SMS account's; the credit asked where the messages go when
// no address of its own is set; the end told in one message; no editor started that this
// computer does not have.
TEST_P(SmsGateways, ABulkRunAsksForTheSmsPasswordByNameAndTellsEachThingOnce)
{
    // The settings are written one by one because Use would also set the credit address, and here
    // that has to stay empty.
    Set(u"CRMSMS"_s, u"XML Post SMS Aktif"_s, u"1"_s);
    Set(u"CRMSMS"_s, u"URL Post SMS Adresi"_s, mBase + u"/xmlpost"_s);
    // Names a program that does not exist, which takes the place of the recording editor from
    // SetUp.
    Set(u"Sistem"_s, u"Metin Editörü Komutu"_s, QDir(SitePath()).filePath(u"yok/editor"_s));
    Set(u"SMS"_s, u"SMS Kullanıcı Kodu"_s, QString());
    // The row is deleted in every section, so that no password sealed earlier on this computer is
    // found.
    Db().Exec(u"DELETE FROM CONFIG WHERE KEYNAME = 'SMS Şifre'"_s);
    ConfigCacheClear();
    SmsSender sender;
    sender.messageLines = {u"Deneme"_s};
    CountingProgress progress;

    mDialogs.QueueConfirm(true);
    // The confirmation comes first and the account check after it, so one queued answer is enough
    // for this run.
    EXPECT_FALSE(sender.SendToAll({u"5321112233"_s}, progress));
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Lütfen kullanıcı bilgilerinizi tam olarak giriniz"_s});
    EXPECT_TRUE(mDialogs.Prompts().isEmpty()) << "no password is asked for an account without a user";
    EXPECT_TRUE(Requests().isEmpty());

    Set(u"SMS"_s, u"SMS Kullanıcı Kodu"_s, u"ali"_s);
    mDialogs.Clear();
    mDialogs.QueueConfirm(true);
    mDialogs.QueueText(u"yazılan"_s);
    EXPECT_TRUE(sender.SendToAll({u"5321112233"_s}, progress));
    // The confirmation and the password prompt are both recorded as questions, in the order asked.
    // The prompt names the account it is for.
    EXPECT_EQ(mDialogs.Questions(),
              (QStringList{u"Mesaj Seçili Tüm Kişilere Gönderilecektir"_s,
                           u"SMS Şifresi: SMS hesabının (kullanıcı ali) şifresini giriniz."_s}));
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"1 numaraya SMS gönderildi."_s});
    const QList<QJsonObject> requests = Requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0][u"path"_s].toString(), u"/xmlpost"_s) << "the credit follows the message address";
    // Both requests went to the same path, so the root element is what shows that the first one is
    // the credit query.
    EXPECT_TRUE(requests[0][u"body"_s].toString().startsWith(u"<RAPOR>"_s));
    EXPECT_EQ(NumberOf(requests[1]), u"5321112233"_s);
    // The stored value is an optional compared with an empty string, so the row has to exist and
    // be empty. The address borrowed for the query is not saved into it.
    EXPECT_EQ(StoredConfigValue(u"CRMSMS"_s, u"URL Bakiye SMS Adresi"_s), QString()) << "its row stays empty";
    EXPECT_FALSE(QFile::exists(mOpened));
}

// The window's own "Gönder", pressed by name on both screen sizes: the account typed on its
// page, the credit asked with "Bilgileri İste", then each outcome told once in Turkish, a
// message that went through said to be sent, and no program started.
TEST_P(SmsGateways, TheWindowsSingleSendTellsWhatBecameOfTheMessageOnce)
{
    Use(Protocol::Mobilus);
    struct Case
    {
        QString number;
        QJsonObject gateway;
        QString shown;
        bool asked;
    };
    const QString server = u"127.0.0.1:%1"_s.arg(mServer->Port());
    // The cases run in this order in one window: a blank number, a refusal by code, an HTTP error
    // with its text quoted, and last a success for a number typed with blanks around it.
    const Case cases[] = {
        {u"  "_s, {}, u"Lütfen telefon numarasını giriniz"_s, false},
        {u"5321112233"_s, {{u"send"_s, QJsonObject{{u"/com.mobilus"_s, u"02"_s}}}}, u"Yetersiz kredi"_s, true},
        {u"5321112233"_s,
         {{u"status"_s, QJsonObject{{u"/com.mobilus"_s, 500}}}, {u"send"_s, QJsonObject{{u"/com.mobilus"_s, u"Bakımda"_s}}}},
         u"SMS sunucusu (%1) HTTP 500 döndü. Sunucunun cevabı: \"Bakımda\""_s.arg(server), true},
        {u" 5321112233 "_s, {{u"send"_s, QJsonObject{{u"/com.mobilus"_s, u"7781"_s}}}}, kSentOne, true},
    };
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
        SCOPED_TRACE(screen.width());
        // The previous round ended with a configured answer, so the fake goes back to its defaults
        // before the credit is asked.
        Configure({});
        TFSendSMS window;
        window.resize(screen);
        window.show();
        // The controls are found by object name, so renaming one in the window fails the test here
        // with that name in the output.
        const auto field = [&](const QString& name) {
            auto* edit = window.findChild<QLineEdit*>(name);
            EXPECT_NE(edit, nullptr) << name.toStdString();
            return edit;
        };
        const auto button = [&](const QString& name) {
            auto* pushed = window.findChild<QPushButton*>(name);
            EXPECT_NE(pushed, nullptr) << name.toStdString();
            return pushed;
        };
        field(u"txtUser"_s)->setText(u"ali"_s);
        field(u"txtPw"_s)->setText(u"gizli&1"_s);
        field(u"txtCompany"_s)->setText(u"BN1"_s);
        mDialogs.Clear();
        button(u"btnGetCreditOriginator"_s)->click();
        // A successful credit query shows no message; the values simply appear in the fields.
        EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
        EXPECT_EQ(field(u"txtCredit"_s)->text(), u"250"_s);
        EXPECT_EQ(window.findChild<QComboBox*>(u"cmbOriginator"_s)->currentText(), u"ORIG1"_s);
        window.findChild<QPlainTextEdit*>(u"memMsg"_s)->setPlainText(u"Masanız hazır"_s);

        for (const Case& c : cases) {
            SCOPED_TRACE(c.shown.toStdString());
            Configure(c.gateway);
            // The request log goes on through all the cases and both screen sizes, so the
            // difference is what counts.
            const qsizetype before = Requests().size();
            field(u"txtGSMNu"_s)->setText(c.number);
            mDialogs.Clear();
            button(u"btnSend"_s)->click();
            EXPECT_EQ(mDialogs.Texts(), QStringList{c.shown});
            const QList<QJsonObject> requests = Requests();
            // One request if the gateway is to be asked and none for a blank number, so a click
            // never sends twice.
            ASSERT_EQ(requests.size(), before + (c.asked ? 1 : 0));
            if (c.asked) {
                const XmlBody message = ParseXml(requests.last()[u"body"_s].toString());
                // The last case types the number with blanks on both sides, and they must not
                // reach the gateway.
                EXPECT_EQ(message.Text(u"Numbers"_s), u"5321112233"_s);
                EXPECT_EQ(message.Text(u"Mesgbody"_s), u"Masanız hazır\r\n"_s);
            }
        }
        EXPECT_TRUE(window.isVisible()) << "a single send leaves the window open for the next";
    }
    EXPECT_FALSE(QFile::exists(mOpened));
}

TEST_P(SmsGateways, NothingIsSentWithoutAMessageOrAnAccount)
{
    Use(Protocol::Mobilus);
    SmsSender sender;
    CountingProgress progress;
    // The missing message is told before the confirmation is asked, so no answer has to be queued.
    EXPECT_FALSE(sender.SendToAll({u"5321112233"_s}, progress));
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Lütfen mesajınızı giriniz"_s});
    EXPECT_TRUE(mDialogs.Questions().isEmpty());

    struct Case
    {
        QString user;
        QString company;
        QString credit;
        QStringList lines;
        QString number;
        QString shown;
    };
    const QString fill = u"Lütfen \"Bilgileri İste\" butonuna basarak\nKredi ve Originator bilgilerinizi ayarlayınız"_s;
    // Each row lacks exactly one thing and has the rest, so the text shown can only come from that
    // check. A number made of blanks counts as missing.
    const Case cases[] = {
        {{}, u"BN1"_s, u"250"_s, {u"x"_s}, u"532"_s, u"Lütfen kullanıcı bilgilerinizi tam olarak giriniz"_s},
        {u"ali"_s, {}, u"250"_s, {u"x"_s}, u"532"_s, u"Lütfen kullanıcı bilgilerinizi tam olarak giriniz"_s},
        {u"ali"_s, u"BN1"_s, {}, {u"x"_s}, u"532"_s, fill},
        {u"ali"_s, u"BN1"_s, u"250"_s, {}, u"532"_s, u"Lütfen mesajınızı giriniz"_s},
        {u"ali"_s, u"BN1"_s, u"250"_s, {u"x"_s}, u"  "_s, u"Lütfen telefon numarasını giriniz"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        mDialogs.Clear();
        // The four values are user, password, company and originator, in the order the account
        // declares them.
        sender.account = {c.user, u"p"_s, c.company, {}};
        sender.credit = c.credit;
        sender.originators = {u"ORIG1"_s};
        sender.messageLines = c.lines;
        // Missing input shows a message and returns normally; it does not throw EAbort the way a
        // refused address does.
        sender.SendSingle(c.number);
        EXPECT_EQ(mDialogs.Texts(), QStringList{c.shown});
    }
    EXPECT_TRUE(Requests().isEmpty());
}

TEST(SmsMessages, TheMessageIsItsLinesEachEndedByCrLf)
{
    // The line end closes a line and does not separate two, so the last one has it too, and no
    // lines give an empty text.
    EXPECT_EQ(SmsMessageText({u"Hello"_s, u"World"_s}), u"Hello\r\nWorld\r\n"_s);
    EXPECT_EQ(SmsMessageText({}), QString());
    // The bulk log's name: the day count since 30 December 1899, times 1000, whole part.
    EXPECT_EQ(SmsSender::BulkLogName(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), u"SMS1500.Txt"_s);
    EXPECT_EQ(SmsSender::BulkLogName(QDateTime(QDate(2024, 1, 1), QTime(6, 0))), u"SMS45292250.Txt"_s);
}

// The TEST_P cases run only once their suite is instantiated, which happens here. SmsMessages is a
// plain TEST, since it needs neither settings nor a server.
KAVIX_BOTH_BACKENDS(SmsGateways);

} // namespace
