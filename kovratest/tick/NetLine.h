#pragma once
// The live network line: ":" force "," deformation "," displacement "," time ";"
// sent over TCP to the receiving PC (SYSPARA strIPAddr, port 1024) every curve
// period. The tick only posts the four values (TickRequestKind::NetLine); the
// line is built and written here, on the GUI thread, by the main window's
// client socket.

#include <QObject>
#include <QString>

class QTcpSocket;
class TickRequestPump;

constexpr quint16 NetLinePort = 1024;

// Each value with "###0.###": at most three decimals, no grouping, no trailing zeros.
QString BuildNetLine(float load, float defor, float stroke, float time);

// The last line built (GUI thread).
extern QString strNetLine;

// The main window's ClientSocket: a non-blocking client. It mirrors whether it
// is connected into netSocketActive, which the tick reads. A peer that is
// missing or does not read never holds anything up: connecting runs in the
// background, and a line is dropped while more than maxBacklog bytes wait to
// be sent.
class NetLineClient : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 maxBacklog = 64 * 1024;

    explicit NetLineClient(QObject *parent = nullptr);
    ~NetLineClient() override;

    void connectTo(const QString &address, quint16 port = NetLinePort);
    void close();
    // Connected: the socket's active flag.
    bool isActive() const;
    // Queues the text for sending; false when not connected or the peer lags.
    bool sendText(const QString &text);

    QTcpSocket *socket() const { return socket_; }

private:
    void updateActive();

    QTcpSocket *socket_;
};

// The main window's client socket (null until the main window creates it).
extern NetLineClient *ClientSocket;

// Builds and sends the line for each NetLine request the pump takes.
void InstallNetLineHandler(TickRequestPump &pump, NetLineClient &client);
