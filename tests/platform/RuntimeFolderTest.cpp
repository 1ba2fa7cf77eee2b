// The private runtime folder that every program names when XDG_RUNTIME_DIR names no
// folder of the user's: "runtime" in the user's own place of the temporary folder, made
// with mode 0700, reused where it is a real folder of the user's alone, a taken name of
// the place giving way to the next; and the user's own folder kept where its mode is
// 0700 and nobody else can change its way, and otherwise left as it is while Qt is
// handed the program's own, and only the user's own sockets there are handed on.

#include "platform/output/RuntimeFolder.h"
#include "platform/rtl/rtlDescriptor.h"
#include "support/OutsideTools.h"
#include "support/QtWarnings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The variables the routine reads, set for one case and put back after it.
class RuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        savedTemp_ = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
    }
    void TearDown() override
    {
        restore("XDG_RUNTIME_DIR", savedRuntime_);
        restore("TMPDIR", savedTemp_);
    }
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // The user's place in the temporary folder under the name Suffix gives
    // ("tallyra-viewer-UID" and what follows it).
    QByteArray place(const QByteArray& suffix = {}) const
    {
        return QFile::encodeName(temp_.path()) + "/tallyra-viewer-" + QByteArray::number(::geteuid()) + suffix;
    }
    // The folder the routine gives first.
    QByteArray named() const { return place() + "/runtime"; }

    QTemporaryDir temp_;
    QByteArray savedRuntime_;
    QByteArray savedTemp_;
};

mode_t modeOf(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 ? info.st_mode : 0;
}

// A variable that names a folder of the user's stays; one that names another user's (as
// su and sudo leave it) or none is no runtime folder of this user's, and is replaced.
TEST_F(RuntimeFolder, AVariableNamingAFolderOfTheUsersIsLeftAlone)
{
    const QByteArray own = QFile::encodeName(temp_.path()) + "/own";
    ASSERT_EQ(::mkdir(own.constData(), 0700), 0);
    qputenv("XDG_RUNTIME_DIR", own);
    EXPECT_EQ(rtl::UsePrivateRuntimeFolder(), QString());
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), own);
    EXPECT_EQ(modeOf(place()), 0u);

    ASSERT_EQ(::geteuid(), 0u) << "another user's folder is made with the test's root rights";
    const QByteArray theirs = QFile::encodeName(temp_.path()) + "/theirs";
    ASSERT_EQ(::mkdir(theirs.constData(), 0700), 0);
    ASSERT_EQ(::chown(theirs.constData(), 65534, 65534), 0);
    for (const QByteArray& given : {QByteArray("/run/user/4242"), theirs}) {
        qputenv("XDG_RUNTIME_DIR", given);
        EXPECT_EQ(rtl::UsePrivateRuntimeFolder(), QFile::decodeName(named())) << given.constData();
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), named());
    }
}

// The user's own folder with mode 0755, 0711, 0777 or 1777 is the user's session's, but
// Qt refuses it and would take a folder of its own by a name a co-user can hold; so it is
// with one of mode 0700 that stands in a folder others may write without the sticky bit,
// where a co-user could swap it for her own or a link before Qt looks. It keeps its
// mode, Qt is handed the program's own place and says nothing, and what the session finds
// in the user's folder by a relative name (its Wayland display, its bus where no address
// is given) is named by its whole path where it is a socket of the user's own; a
// co-user's socket, or one a share shows as the user's, is not handed on. A display or a
// bus named already stays. In a sticky folder the user's folder of mode 0700 is Qt's.
TEST_F(RuntimeFolder, QtIsHandedTheUsersFolderOnlyWhereNobodyElseCanChangeItAndOtherwiseOnlyTheUsersOwnSockets)
{
    ASSERT_EQ(::geteuid(), 0u) << "a co-user's socket is given away with the test's root rights";
    REQUIRE_TOOL("bindfs");
    constexpr uid_t CoUser = 65534;
    enum TSockets { None, Users, CoUsers, SharedAsUsers };
    const struct {
        const char* name;
        mode_t mode;
        mode_t around;  // the mode of the folder it stands in, root's
        bool linked;    // named by a link to it, in a folder of the user's alone
        TSockets sockets;  // "wayland-1" and "bus" there, and whose
        QByteArray display;  // WAYLAND_DISPLAY as given
        QByteArray bus;      // DBUS_SESSION_BUS_ADDRESS as given
        bool kept;           // Qt is handed the user's folder
        QByteArray displayAfter, busAfter;  // "@" stands for the user's folder
    } cases[] = {
        {"0755, a display and a bus by their names there", 0755, 0700, false, Users, "wayland-1", {}, false,
         "@/wayland-1", "unix:path=@/bus"},
        {"0711, nothing found there", 0711, 0700, false, None, {}, {}, false, {}, {}},
        {"0755, a display and a bus named already", 0755, 0700, false, Users, "/elsewhere/wayland-0",
         "unix:path=/elsewhere/bus", false, "/elsewhere/wayland-0", "unix:path=/elsewhere/bus"},
        {"0777, a co-user's display and bus there", 0777, 0700, false, CoUsers, "wayland-1", {}, false, "wayland-1", {}},
        {"1777, a co-user's display and bus there", 01777, 0700, false, CoUsers, "wayland-1", {}, false, "wayland-1",
         {}},
        {"0777, the user's own display and bus there", 0777, 0700, false, Users, "wayland-1", {}, false, "@/wayland-1",
         "unix:path=@/bus"},
        {"1777, the user's own display and bus there", 01777, 0700, false, Users, "wayland-1", {}, false,
         "@/wayland-1", "unix:path=@/bus"},
        {"0755 on a share that shows a co-user's display and bus as the user's", 0755, 0700, false, SharedAsUsers,
         "wayland-1", {}, false, "wayland-1", {}},
        {"0700 through a link, in a folder anyone may write", 0700, 0777, true, Users, "wayland-1", {}, false,
         "@/wayland-1", "unix:path=@/bus"},
        {"0700 through a link, in a sticky folder anyone may write", 0700, 01777, true, Users, "wayland-1", {}, true,
         "wayland-1", {}},
    };
    const QByteArray savedDisplay = qgetenv("WAYLAND_DISPLAY");
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QByteArray base = QFile::encodeName(folder.path());
        const QByteArray around = base + "/team";
        ASSERT_EQ(::mkdir(around.constData(), 0700), 0);
        ASSERT_EQ(::chmod(around.constData(), c.around), 0);
        const QByteArray own = around + "/own session";
        // On a share, what the sockets' own folder holds is shown through a FUSE mount as
        // the user's, whoever made it.
        const QByteArray holder = c.sockets == SharedAsUsers ? base + "/shared" : own;
        for (const QByteArray& made : {holder, own})
            ASSERT_TRUE(::mkdir(made.constData(), 0700) == 0 || errno == EEXIST);
        std::vector<rtl::TDescriptor> sockets;
        for (const QByteArray& name : {QByteArray("wayland-1"), QByteArray("bus")}) {
            if (c.sockets == None)
                break;
            const QByteArray path = holder + '/' + name;
            sockets.emplace_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(std::size_t(path.size()), sizeof address.sun_path);
            std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
            ASSERT_EQ(::bind(sockets.back().Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            if (c.sockets != Users)
                ASSERT_EQ(::chown(path.constData(), CoUser, CoUser), 0);
        }
        struct TShare {
            QByteArray Point;
            ~TShare()
            {
                if (!Point.isEmpty())
                    ::umount2(Point.constData(), MNT_DETACH);
            }
        } share;
        if (c.sockets == SharedAsUsers) {
            int status = -1;
            tlytest::runProgram(QStringLiteral("bindfs"),
                                {QStringLiteral("--force-user=root"), QStringLiteral("--force-group=root"),
                                 QFile::decodeName(holder), QFile::decodeName(own)},
                                &status);
            ASSERT_EQ(status, 0);
            share.Point = own;
        }
        ASSERT_EQ(::chmod(own.constData(), c.mode), 0);
        QByteArray given = own;
        if (c.linked) {
            given = base + "/rt";
            ASSERT_EQ(::symlink(own.constData(), given.constData()), 0);
        }
        restore("WAYLAND_DISPLAY", c.display);
        restore("DBUS_SESSION_BUS_ADDRESS", c.bus);
        qputenv("XDG_RUNTIME_DIR", given);
        QDir(QFile::decodeName(place())).removeRecursively();
        tlytest::TWarnings messages;
        const QByteArray qts = c.kept ? own : named();
        EXPECT_EQ(rtl::UsePrivateRuntimeFolder(), c.kept ? QString() : QFile::decodeName(named()));
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), qts);
        EXPECT_EQ(QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)), qts);
        EXPECT_EQ(messages.Lines, QStringList()) << "Qt takes the folder without a word";
        EXPECT_EQ(qgetenv("WAYLAND_DISPLAY"), QByteArray(c.displayAfter).replace("@", own));
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(c.busAfter).replace("@", QByteArray(own).replace(" ", "%20")));
        EXPECT_EQ(modeOf(own) & 07777, c.mode) << "the user's folder keeps its mode";
    }
    restore("WAYLAND_DISPLAY", savedDisplay);
    restore("DBUS_SESSION_BUS_ADDRESS", savedBus);
}

TEST_F(RuntimeFolder, TheNamedFolderIsMadeOrReusedWhenPrivate)
{
    // Before: the place and the folder in it, a folder of ours with mode 0700 each.
    const auto ours = [](const QByteArray& place, const QByteArray& folder, mode_t mode) {
        ASSERT_EQ(::mkdir(place.constData(), 0700), 0);
        ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
        ASSERT_EQ(::chmod(folder.constData(), mode), 0);
    };
    const struct {
        const char* name;
        std::function<void(const QByteArray& place, const QByteArray& folder)> before;
        mode_t umaskDuring;
    } cases[] = {
        {"none yet", [](const QByteArray&, const QByteArray&) {}, 022},
        {"none yet, under a umask that would take the owner's bits", [](const QByteArray&, const QByteArray&) {}, 0277},
        {"ours with mode 0750: set to 0700 through the folder held",
         [&](const QByteArray& place, const QByteArray& folder) { ours(place, folder, 0750); }, 022},
        {"ours with mode 0700, holding a file",
         [&](const QByteArray& place, const QByteArray& folder) {
             ours(place, folder, 0700);
             QFile f(QFile::decodeName(folder + "/kept"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         022},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qunsetenv("XDG_RUNTIME_DIR");
        QDir(QFile::decodeName(place())).removeRecursively();
        c.before(place(), named());
        const mode_t saved = ::umask(c.umaskDuring);
        const QString folder = rtl::UsePrivateRuntimeFolder();
        ::umask(saved);
        EXPECT_EQ(folder, QFile::decodeName(named()));
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), named());
        EXPECT_TRUE(S_ISDIR(modeOf(named())));
        EXPECT_EQ(modeOf(named()) & 07777, 0700u);
        EXPECT_EQ(modeOf(place()) & 07777, 0700u);
    }
    EXPECT_TRUE(QFile::exists(QFile::decodeName(named() + "/kept")));
    // A place of the user's that others may read, but not write, is the user's still.
    QDir(QFile::decodeName(place())).removeRecursively();
    ASSERT_EQ(::mkdir(place().constData(), 0755), 0);
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(rtl::UsePrivateRuntimeFolder(), QFile::decodeName(named()));
    EXPECT_EQ(modeOf(place()) & 07777, 0755u) << "the routine never changes the place's own mode";
}

// A name of the place that someone else took (a link, a file, another user's folder, a
// folder others may write) gives way to the next of the sequence, left as it is.
TEST_F(RuntimeFolder, ATakenNameOfThePlaceGivesWayToTheNext)
{
    ASSERT_EQ(::geteuid(), 0u) << "giving a folder to another user needs root";
    const struct {
        const char* name;
        std::function<void(const QByteArray& path, const QByteArray& temp)> before;
        mode_t modeAfter; // the name's own mode afterwards: the routine never changes it
    } cases[] = {
        {"a folder of the user's that others may write",
         [](const QByteArray& path, const QByteArray&) {
             ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
             ASSERT_EQ(::chmod(path.constData(), 0777), 0);
         },
         S_IFDIR | 0777},
        {"a link to a private folder of ours",
         [](const QByteArray& path, const QByteArray& temp) {
             const QByteArray target = temp + "/elsewhere";
             ASSERT_EQ(::mkdir(target.constData(), 0700), 0);
             ASSERT_EQ(::symlink(target.constData(), path.constData()), 0);
         },
         S_IFLNK | 0777},
        {"a file",
         [](const QByteArray& path, const QByteArray&) {
             QFile f(QFile::decodeName(path));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
         },
         S_IFREG | 0600},
        {"another user's folder",
         [](const QByteArray& path, const QByteArray&) {
             ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
             ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
         },
         S_IFDIR | 0755},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        const QByteArray first = QFile::encodeName(temp.path()) + "/tallyra-viewer-" + QByteArray::number(::geteuid());
        c.before(first, QFile::encodeName(temp.path()));
        const QByteArray folder = QFile::encodeName(rtl::UsePrivateRuntimeFolder());
        EXPECT_EQ(folder, first + ".1/runtime");
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), folder);
        EXPECT_EQ(modeOf(folder), S_IFDIR | 0700u);
        EXPECT_EQ(modeOf(first), c.modeAfter);
        // The next run takes the same one.
        qunsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(QFile::encodeName(rtl::UsePrivateRuntimeFolder()), folder);
    }
}

} // namespace
