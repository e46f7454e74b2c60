/*
 * Gets a free loopback port from the system and points adb at it through ANDROID_ADB_SERVER_PORT
 * for the lifetime of a TPrivateAdbServer.
 */
#include "FakeAdbFixture.h"

#include "uCapturedRun.h"

#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

quint16 FreeLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname() then tells which port it took.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    // Still 0 if a step failed, which the constructor reads as not usable.
    return port;
}

TPrivateAdbServer::TPrivateAdbServer() : FPath(QStringLiteral("/usr/bin/adb"))
{
    const quint16 port = QFileInfo(FPath).isExecutable() ? FreeLocalPort() : 0;
    if (port == 0)
        return;
    qputenv("ANDROID_ADB_SERVER_PORT", QByteArray::number(port));
    FUsable = true;
}

TPrivateAdbServer::~TPrivateAdbServer()
{
    if (!FUsable)
        return;
    QString output;
    // Must run before the variable is unset, or the command would go to the server on the default
    // port.
    RunProgramCaptured(FPath, {QStringLiteral("kill-server")}, output);
    qunsetenv("ANDROID_ADB_SERVER_PORT");
}
