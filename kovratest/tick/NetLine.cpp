/*
 * Turns posted readings into a text line and sends it over TCP. The pump's handler builds the
 * line, keeps it in strNetLine and hands it to the client; in the other direction, socket state
 * changes update netSocketActive, without which the tick posts no lines.
 */
#include "kovratest/tick/NetLine.h"

#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/TickRequests.h"
#include "platform/NumberFormat.h"

#include <QTcpSocket>

QString strNetLine;
NetLineClient *ClientSocket = nullptr;

// Values 12.5, 0.25, 3 and 1.1 give ":12.5,0.25,3,1.1;".
QString BuildNetLine(float load, float defor, float stroke, float time)
{
    const QString format = QStringLiteral("###0.###");
    return QLatin1Char(':') + FormatFloat(format, load) + QLatin1Char(',') + FormatFloat(format, defor) +
           QLatin1Char(',') + FormatFloat(format, stroke) + QLatin1Char(',') + FormatFloat(format, time) +
           QLatin1Char(';');
}

NetLineClient::NetLineClient(QObject *parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::stateChanged, this, [this] { updateActive(); });
}

NetLineClient::~NetLineClient()
{
    // The flag outlives the client; left set, it would keep the tick posting lines.
    netSocketActive.store(false);
}

void NetLineClient::connectTo(const QString &address, quint16 port)
{
    // A socket still connecting or connected refuses a new connectToHost, so the old connection is
    // dropped first, with its unsent bytes.
    socket_->abort();
    socket_->connectToHost(address, port);
}

void NetLineClient::close()
{
    socket_->abort();
    updateActive();
}

bool NetLineClient::isActive() const
{
    return socket_->state() == QAbstractSocket::ConnectedState;
}

bool NetLineClient::sendText(const QString &text)
{
    // The backlog is checked before the write, so one line may carry it past the limit.
    if (!isActive() || socket_->bytesToWrite() > maxBacklog)
        return false;
    // The line holds digits and punctuation only.
    return socket_->write(text.toLatin1()) >= 0;
}

void NetLineClient::updateActive()
{
    netSocketActive.store(isActive());
}

// The handler keeps a reference to the client, which must outlive its use by the pump.
void InstallNetLineHandler(TickRequestPump &pump, NetLineClient &client)
{
    pump.setHandler(TickRequestKind::NetLine, [&client](const TickRequest &request) {
        strNetLine = BuildNetLine(request.values[0], request.values[1], request.values[2], request.values[3]);
        client.sendText(strNetLine);
    });
}
