#include "viewer/core/ViewerStartUp.h"

#include "TlyVersion.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"
#include "viewer/core/UIServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

bool DisplayAvailable(const QByteArray& X11Display, const QByteArray& WaylandDisplay)
{
    return !X11Display.isEmpty() || !WaylandDisplay.isEmpty();
}

bool DisplayAvailable()
{
    return DisplayAvailable(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
}

namespace {

// The connection that found the X display open, held until the application object has
// its own: an X server resets when its last client leaves and drops the connections
// that come meanwhile, so closing it first could leave Qt's own connection refused.
xcb_connection_t* HeldDisplay = nullptr;

// Connects to the X display Name. The refusal an X server gives its reason for (an
// authorization it wants and was not given) libxcb writes to standard error itself: it
// is caught into Refusal instead, so that a display the run passes over adds no line
// to the run's own.
xcb_connection_t* connectQuietly(const QByteArray& Name, int& Screen, QByteArray& Refusal)
{
    int Caught[2] = {-1, -1};
    int Kept = -1;
    if (::pipe2(Caught, O_CLOEXEC | O_NONBLOCK) == 0) {
        Kept = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (Kept >= 0 && ::dup2(Caught[1], STDERR_FILENO) < 0) {
            ::close(Kept);
            Kept = -1;
        }
    }
    // A server that drops the connection before libxcb has sent its set-up would end
    // the program by SIGPIPE: held off meanwhile, and one that came taken away.
    sigset_t Pipe, Before;
    sigemptyset(&Pipe);
    sigaddset(&Pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &Pipe, &Before);
    xcb_connection_t* Connection = xcb_connect(Name.constData(), &Screen);
    const timespec Now{0, 0};
    while (::sigtimedwait(&Pipe, nullptr, &Now) == SIGPIPE) {
    }
    ::pthread_sigmask(SIG_SETMASK, &Before, nullptr);
    if (Kept >= 0) {
        ::dup2(Kept, STDERR_FILENO);
        ::close(Kept);
    }
    if (Caught[0] >= 0) {
        ::close(Caught[1]);
        char Bytes[256];
        for (ssize_t Count; (Count = ::read(Caught[0], Bytes, sizeof Bytes)) > 0;)
            Refusal.append(Bytes, Count);
        ::close(Caught[0]);
    }
    return Connection;
}

// Something takes a connection at Address (or its queue is full for a moment): made
// and closed again before a word is sent. A host far away has a second to answer.
bool listensAt(int Family, const sockaddr* Address, socklen_t Length)
{
    const int Socket = ::socket(Family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Socket < 0)
        return false;
    bool Listens = ::connect(Socket, Address, Length) == 0 || errno == EAGAIN;
    if (!Listens && errno == EINPROGRESS) {
        pollfd Writable{Socket, POLLOUT, 0};
        int Error = 0;
        socklen_t Size = sizeof Error;
        Listens = ::poll(&Writable, 1, 1000) == 1 &&
                  ::getsockopt(Socket, SOL_SOCKET, SO_ERROR, &Error, &Size) == 0 && Error == 0;
    }
    ::close(Socket);
    return Listens;
}

// Something listens on the local socket Path, in the abstract namespace when Abstract.
bool listensOnSocket(const QByteArray& Path, bool Abstract)
{
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const size_t Offset = Abstract ? 1 : 0;
    if (Offset + size_t(Path.size()) >= sizeof Address.sun_path)
        return false;
    std::memcpy(Address.sun_path + Offset, Path.constData(), size_t(Path.size()));
    return listensAt(AF_UNIX, reinterpret_cast<const sockaddr*>(&Address),
                     socklen_t(offsetof(sockaddr_un, sun_path) + Offset + size_t(Path.size())));
}

// An X server listens at Name now, where libxcb connects: for a local display its
// abstract socket, then its socket file; else the TCP port 6000 + N of the host. What
// errno says after a failed xcb_connect cannot tell: it may be left from the abstract
// socket tried first, or from the user's authority file looked for after the connect.
bool xServerListens(const QByteArray& Name)
{
    char* Host = nullptr;
    int Display = 0;
    if (!xcb_parse_display(Name.constData(), &Host, &Display, nullptr))
        return false;
    const QByteArray HostName(Host);
    std::free(Host);
    if (HostName.isEmpty() || HostName == "unix") {
        const QByteArray Path = "/tmp/.X11-unix/X" + QByteArray::number(Display);
        return listensOnSocket(Path, true) || listensOnSocket(Path, false);
    }
    addrinfo Hints{};
    Hints.ai_socktype = SOCK_STREAM;
    addrinfo* Found = nullptr;
    if (::getaddrinfo(HostName.constData(), QByteArray::number(6000 + Display).constData(), &Hints, &Found) != 0)
        return false;
    bool Listens = false;
    for (const addrinfo* Address = Found; Address && !Listens; Address = Address->ai_next)
        Listens = listensAt(Address->ai_family, Address->ai_addr, Address->ai_addrlen);
    ::freeaddrinfo(Found);
    return Listens;
}

// The X server at Name accepts us as a client: it answered the connection's set-up and
// has the screen Name asks for; the connection is held then (HeldDisplay). An answer
// "no" is final: nobody listens there, the server lacks that screen, or it refused us
// (Refusal gets its reason). A server asked again, for up to a second, is one that
// listens but took the connection and dropped it (resetting as its last client left)
// or had no room in its queue of connections for a moment.
bool xDisplayOpens(const QByteArray& Name, QByteArray& Refusal)
{
    if (Name.isEmpty())
        return false;
    constexpr int Attempts = 20;
    for (int Attempt = 1;; ++Attempt) {
        int Screen = 0;
        Refusal.clear();
        xcb_connection_t* Connection = connectQuietly(Name, Screen, Refusal);
        const int Failure = xcb_connection_has_error(Connection);
        if (Failure == 0) {
            // A screen the server lacks (":0.5" on a server of one) makes Qt abort.
            if (Screen < 0 || Screen >= xcb_setup_roots_length(xcb_get_setup(Connection))) {
                xcb_disconnect(Connection);
                return false;
            }
            ReleaseDisplayCheck();
            HeldDisplay = Connection;
            return true;
        }
        xcb_disconnect(Connection);
        Refusal = Refusal.trimmed();
        const bool Final =
            Failure == XCB_CONN_CLOSED_INVALID_SCREEN || !Refusal.isEmpty() || !xServerListens(Name);
        if (Final || Attempt == Attempts)
            return false;
        const timespec Pause{0, 50 * 1000 * 1000};
        ::nanosleep(&Pause, nullptr);
    }
}

// Qt's Wayland platform plugin lies where Qt looks for plugins.
bool waylandPluginInstalled()
{
    for (const QString& Folder : QCoreApplication::libraryPaths())
        if (!QDir(Folder + QStringLiteral("/platforms")).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty())
            return true;
    return false;
}

// A compositor listens on the socket Name gives: a path, or a name in the runtime folder.
bool waylandDisplayOpens(const QByteArray& Name)
{
    return listensOnSocket(Name.startsWith('/') ? Name : qgetenv("XDG_RUNTIME_DIR") + '/' + Name, false);
}

// The platforms Qt tries for the application object, in its order: those QT_QPA_PLATFORM
// names (";" between them), else Wayland first in a Wayland session, then X11.
QList<QByteArray> platformsQtTries()
{
    const QByteArray Named = qgetenv("QT_QPA_PLATFORM");
    if (!Named.isEmpty())
        return Named.split(';');
    QList<QByteArray> Platforms;
    if (!qgetenv("WAYLAND_DISPLAY").isEmpty() || qgetenv("XDG_SESSION_TYPE") == "wayland")
        Platforms << "wayland";
    return Platforms << "xcb";
}

} // namespace

QString ChoosePlatformWithoutDisplay()
{
    if (!DisplayAvailable() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return {};
    }
    const QByteArray X11 = qgetenv("DISPLAY");
    QByteArray Wayland = qgetenv("WAYLAND_DISPLAY");
    if (Wayland.isEmpty())
        Wayland = "wayland-0";
    QStringList Reasons;
    for (const QByteArray& Platform : platformsQtTries()) {
        const QByteArray Name = Platform.split(':').first();
        if (Name == "xcb") {
            QByteArray Refusal;
            if (xDisplayOpens(X11, Refusal))
                return {};
            QString Reason = X11.isEmpty() ? QStringLiteral("no X display is named (DISPLAY)")
                                           : QStringLiteral("the X display \"%1\" (DISPLAY) cannot be opened")
                                                 .arg(QString::fromLocal8Bit(X11));
            if (!Refusal.isEmpty())
                Reason += QStringLiteral(" (its server says: %1)").arg(QString::fromLocal8Bit(Refusal));
            Reasons << Reason;
        } else if (Name.startsWith("wayland")) {
            const bool Plugin = waylandPluginInstalled();
            if (Plugin && waylandDisplayOpens(Wayland))
                return {};
            const QString Display = QString::fromLocal8Bit(Wayland);
            Reasons << (Plugin ? QStringLiteral("the Wayland display \"%1\" (WAYLAND_DISPLAY) cannot be opened").arg(Display)
                               : QStringLiteral("the Wayland display \"%1\" (WAYLAND_DISPLAY) needs Qt's Wayland "
                                                "platform plugin, which is not installed")
                                     .arg(Display));
        } else {
            // A platform of another kind (offscreen, vnc, eglfs) is Qt's to judge.
            return {};
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return rtl::EscapeControlCharacters(QStringLiteral("The window cannot be shown: ") + Reasons.join(QStringLiteral("; ")) +
                                            QStringLiteral(". Name the display to use in DISPLAY, or run without a "
                                                           "window with QT_QPA_PLATFORM=offscreen."),
                                        false);
}

void ReleaseDisplayCheck()
{
    if (HeldDisplay)
        xcb_disconnect(std::exchange(HeldDisplay, nullptr));
}

void SetIdentityTexts()
{
    QCoreApplication::setOrganizationName(MakerKey);
    QCoreApplication::setApplicationName(ProductName);
    QCoreApplication::setApplicationVersion(QStringLiteral(TLY_PROGRAM_VERSION));
}

void SetUnattendedModeFromPlatform()
{
    SetUnattendedMode(QGuiApplication::platformName() == QLatin1String("offscreen"));
}

bool RunStartUpSequence(int& Language, const QString& EngineVersion, const QString& IniPath)
{
    try {
        CheckEngineVersionConstant(EngineVersion);
    } catch (const rtl::Exception& e) {
        ShowPromptDlg(e.Message(), pbOK, piError);
        return false;
    }
    Language = LoadStartupSettings(IniPath);
    return true;
}
