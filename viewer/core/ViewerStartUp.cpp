#include "viewer/core/ViewerStartUp.h"

#include "TlyVersion.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"
#include "viewer/core/UIServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cerrno>
#include <cstring>
#include <ctime>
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

// The X server at Name accepts us as a client: it answered the connection's set-up and
// has the screen Name asks for; the connection is held then (HeldDisplay). A server
// resetting as its last client left drops a connection after accepting it; it is asked
// again for up to a second then, where a display nobody serves refuses the connection
// itself.
bool xDisplayOpens(const QByteArray& Name)
{
    if (Name.isEmpty())
        return false;
    constexpr int Attempts = 20;
    for (int Attempt = 1;; ++Attempt) {
        errno = 0;
        int Screen = 0;
        xcb_connection_t* Connection = xcb_connect(Name.constData(), &Screen);
        if (xcb_connection_has_error(Connection) == 0) {
            // A screen the server lacks (":0.5" on a server of one) makes Qt abort.
            if (Screen < 0 || Screen >= xcb_setup_roots_length(xcb_get_setup(Connection))) {
                xcb_disconnect(Connection);
                return false;
            }
            ReleaseDisplayCheck();
            HeldDisplay = Connection;
            return true;
        }
        const int Error = errno;
        xcb_disconnect(Connection);
        if (Error == ECONNREFUSED || Attempt == Attempts)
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
    const QByteArray Path = Name.startsWith('/') ? Name : qgetenv("XDG_RUNTIME_DIR") + '/' + Name;
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    if (size_t(Path.size()) >= sizeof Address.sun_path)
        return false;
    std::memcpy(Address.sun_path, Path.constData(), size_t(Path.size()));
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Socket < 0)
        return false;
    const bool Opens = ::connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0;
    ::close(Socket);
    return Opens;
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
            if (xDisplayOpens(X11))
                return {};
            Reasons << (X11.isEmpty() ? QStringLiteral("no X display is named (DISPLAY)")
                                      : QStringLiteral("the X display \"%1\" (DISPLAY) cannot be opened")
                                            .arg(QString::fromLocal8Bit(X11)));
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
