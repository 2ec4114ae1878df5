/*
 * Checks the text line that carries force, deformation, displacement and time to a remote
 * receiver, first as plain formatting and then over a real TCP connection on the local host. In
 * the connected test a tick posts a request holding the values, the pump passes it to the handler,
 * and the client sends it to the peer socket. The other tests drive the client directly, against a
 * peer that reads late and a port nobody listens on.
 */
#include "kovratest/tick/NetLine.h"

#include "TickFixture.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

TEST(NetLine, FourValuesWithAtMostThreeDecimals)
{
    struct Case
    {
        float load, defor, stroke, time;
        const char *line;
    };
    // Values are rounded to three decimals, not cut, and trailing zeros go: 1.23456 gives 1.235
    // and 2.0 gives 2.
    const Case cases[] = {
        {12.5f, 0, -3.25f, 100, ":12.5,0,-3.25,100;"},
        {1.23456f, 0.1f, 12345.6789f, 0.4f, ":1.235,0.1,12345.679,0.4;"},
        {-48.95f, 2.0f, 0.001f, 1234.5f, ":-48.95,2,0.001,1234.5;"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuildNetLine(c.load, c.defor, c.stroke, c.time), QString::fromLatin1(c.line));
}

class NetLineTick : public TickFixture
{
protected:
    void SetUp() override
    {
        TickFixture::SetUp();
        useCard(9); // acquires nothing: the live values stay as set
        sys.bSendNetData = true;
        // No port is given, so the system picks a free one.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    }
    void TearDown() override
    {
        server.close();
        TickFixture::TearDown();
    }

    QTcpServer server;
};

TEST_F(NetLineTick, TheReceiverGetsTheLineOfEveryCurvePeriod)
{
    TickRequestPump pump;
    NetLineClient client;
    InstallNetLineHandler(pump, client);
    client.connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return netSocketActive.load() && server.hasPendingConnections(); }, 5000));
    QTcpSocket *peer = server.nextPendingConnection();

    fLoadValue = 12.5f;
    fDeforValue = 0;
    fStrokeValue = -3.25f;
    fCurveTime = 100;
    tick(200);
    fLoadValue = 13.0f;
    // fLoadValue is already 13 before anything is received, so the first line must not be built
    // from the live value.
    tick(200);

    // Each line carries the values of the tick that posted it.
    const QByteArray expected(":12.5,0,-3.25,100;:13,0,-3.25,100;");
    QByteArray received;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            received += peer->readAll();
            return received.size() >= expected.size();
        },
        5000));
    EXPECT_EQ(received, expected);
    EXPECT_EQ(strNetLine, QStringLiteral(":13,0,-3.25,100;"));

    client.close();
    EXPECT_FALSE(netSocketActive.load());
    tick(400);
    EXPECT_TRUE(takeRequests().empty());
}

TEST_F(NetLineTick, APeerThatDoesNotReadNeverHoldsTheSenderUp)
{
    NetLineClient client;
    client.connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.isActive() && server.hasPendingConnections(); }, 5000));
    QTcpSocket *peer = server.nextPendingConnection();

    const QString line = BuildNetLine(12.5f, 0, -3.25f, 100);
    int accepted = 0;
    for (int i = 0; i < 10000; ++i) // no event loop: nothing leaves the buffer meanwhile
        accepted += client.sendText(line);
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 10000);
    // The line is 18 characters long. The last one accepted may cross the limit, so only the lines
    // before it, (accepted - 1) x 18 bytes, must fit within maxBacklog.
    EXPECT_LE(qint64(accepted - 1) * line.size(), NetLineClient::maxBacklog);

    QByteArray received;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            received += peer->readAll();
            return received.size() >= accepted * line.size();
        },
        5000));
    EXPECT_EQ(received, line.toLatin1().repeated(accepted)) << "only whole lines were queued";
}

TEST_F(NetLineTick, NoReceiverMeansNoLines)
{
    // Read before the close, because a server that no longer listens reports port 0.
    const quint16 port = server.serverPort();
    server.close(); // nobody listens there now
    NetLineClient client;
    client.connectTo(QStringLiteral("127.0.0.1"), port);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return client.socket()->state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_FALSE(netSocketActive.load());
    EXPECT_FALSE(client.sendText(QStringLiteral(":1,2,3,4;")));
    tick(400);
    EXPECT_TRUE(takeRequests().empty());
}
