// The private runtime folder that every program names when XDG_RUNTIME_DIR is unset:
// made with mode 0700, reused only when it is a real folder of ours with that mode, and
// never one that another could reach.

#include "viewer/core/StartUp.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The variables the routine reads, set for one case and put back after it.
class RuntimeFolder : public ::testing::Test {
protected:
    // The old values are saved before either variable is changed, because TearDown puts back
    // whatever was saved. With TMPDIR pointing into temp_, the folders made by the routine land
    // there and go when temp_ is destroyed.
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
    // qgetenv gives an empty array for an unset variable, so an empty saved value is restored by
    // unsetting the name. A variable that was set but empty therefore also ends up unset.
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // The folder's name that the routine tries first.
    QByteArray named() const
    {
        // The number is the effective user id, so for root the name ends in "/runtime-0". The
        // tests compare the routine's result with this text exactly.
        return QFile::encodeName(temp_.path()) + "/runtime-" + QByteArray::number(::geteuid());
    }

    QTemporaryDir temp_;
    QByteArray savedRuntime_;
    QByteArray savedTemp_;
};

// lstat does not follow links, so a link reports its own type and mode instead of its target's.
// The result 0 means nothing could be read at the path; an existing entry has type bits set and
// cannot give 0.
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
    EXPECT_EQ(UsePrivateRuntimeFolder(), QString());
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), own);
    // Mode 0 here shows that the fallback folder was not even created when the variable was good.
    EXPECT_EQ(modeOf(named()), 0u);

    ASSERT_EQ(::geteuid(), 0u) << "another user's folder is made with the test's root rights";
    const QByteArray theirs = QFile::encodeName(temp_.path()) + "/theirs";
    ASSERT_EQ(::mkdir(theirs.constData(), 0700), 0);
    ASSERT_EQ(::chown(theirs.constData(), 65534, 65534), 0);
    // The first path is expected not to exist; the second exists with mode 0700, so only its owner
    // rules it out. The second round also finds the fallback folder already made by the first and
    // must reuse it.
    for (const QByteArray& given : {QByteArray("/run/user/4242"), theirs}) {
        qputenv("XDG_RUNTIME_DIR", given);
        EXPECT_EQ(UsePrivateRuntimeFolder(), QFile::decodeName(named())) << given.constData();
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), named());
    }
}

TEST_F(RuntimeFolder, TheNamedFolderIsMadeOrReusedWhenPrivate)
{
    const struct {
        const char* name;
        std::function<void(const QByteArray&)> before;
        // The umask is in force only around the call. Under 0277 a plain mkdir with 0700 would
        // give 0500, taking away the owner's write bit, so the expected 0700 is reached only if
        // the mode does not depend on the umask.
        mode_t umaskDuring;
    } cases[] = {
        {"none yet", [](const QByteArray&) {}, 022},
        {"none yet, under a umask that would take the owner's bits", [](const QByteArray&) {}, 0277},
        {"ours with mode 0700, holding a file",
         [](const QByteArray& path) {
             ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
             QFile f(QFile::decodeName(path + "/kept"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         022},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round left the variable naming its folder, which would now be accepted as
        // given. It is unset, and the folder removed, so that each case starts from nothing.
        qunsetenv("XDG_RUNTIME_DIR");
        QDir(QFile::decodeName(named())).removeRecursively();
        c.before(named());
        const mode_t saved = ::umask(c.umaskDuring);
        const QString folder = UsePrivateRuntimeFolder();
        ::umask(saved);
        EXPECT_EQ(folder, QFile::decodeName(named()));
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), named());
        EXPECT_TRUE(S_ISDIR(modeOf(named())));
        // The mask drops the type bits but keeps setuid, setgid and sticky, so those must be clear
        // too.
        EXPECT_EQ(modeOf(named()) & 07777, 0700u);
    }
    // The file survives only if the folder was reused and not remade. This relies on the case that
    // writes it being last, since each round begins by deleting the folder.
    EXPECT_TRUE(QFile::exists(QFile::decodeName(named() + "/kept")));
}

TEST_F(RuntimeFolder, ANameThatIsNotAPrivateFolderOfOursGivesAFreshOne)
{
    const struct {
        const char* name;
        std::function<void(const QByteArray& path, const QByteArray& temp)> before;
        mode_t modeAfter; // the name's own mode afterwards: the routine never changes it
    } cases[] = {
        {"a folder others may enter",
         [](const QByteArray& path, const QByteArray&) {
             ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
             // mkdir's mode is cut by the umask, so 0755 is set by a separate chmod to be exact.
             ASSERT_EQ(::chmod(path.constData(), 0755), 0);
         },
         S_IFDIR | 0755},
        {"a link to a private folder of ours",
         [](const QByteArray& path, const QByteArray& temp) {
             // The target would pass every check by itself, so the case fails only on the name
             // being a link.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own temporary folder, so the name is built here from that path and
        // not by named(), which reads temp_.
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        const QByteArray name = QFile::encodeName(temp.path()) + "/runtime-" + QByteArray::number(::geteuid());
        c.before(name, QFile::encodeName(temp.path()));
        const QByteArray folder = QFile::encodeName(UsePrivateRuntimeFolder());
        EXPECT_TRUE(folder.startsWith(name + "-")) << folder.constData();
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), folder);
        EXPECT_TRUE(S_ISDIR(modeOf(folder)));
        EXPECT_EQ(modeOf(folder) & 07777, 0700u);
        // The whole mode is compared, type bits included, so a link replaced by a folder or a
        // tightened 0755 would show.
        EXPECT_EQ(modeOf(name), c.modeAfter);
    }
}

TEST_F(RuntimeFolder, AnotherUsersFolderIsNotReused)
{
    // The test command runs as root, as CI does.
    ASSERT_EQ(::geteuid(), 0u) << "giving a folder to another user needs root";
    // The mode is the private one, so ownership is the only ground for refusal. Root could enter
    // the folder anyway, which means that a mere access check would not notice the difference.
    ASSERT_EQ(::mkdir(named().constData(), 0700), 0);
    ASSERT_EQ(::chown(named().constData(), 1, 1), 0);
    const QByteArray folder = QFile::encodeName(UsePrivateRuntimeFolder());
    EXPECT_TRUE(folder.startsWith(named() + "-")) << folder.constData();
    EXPECT_EQ(modeOf(folder) & 07777, 0700u);
}

} // namespace
