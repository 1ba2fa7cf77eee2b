#include "platform/output/PathWalk.h"

#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"

#include <QList>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// More links than this on one walk make a loop, as the system counts them in one
// look-up (its MAXSYMLINKS), those a link leads along included.
constexpr int MaxLinks = 40;
// How often an entry is looked at again where runs at once each put a file in its place
// while it was looked at, before giving up.
constexpr int MaxReplacedTries = 100;

// A level, opened with search permission only. With O_DIRECTORY the open mounts an
// automount point there (a home on NFS), as a plain O_PATH would not.
constexpr int LevelFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The walked text of the folder above Path, as ".." makes it.
QByteArray parentText(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray last = path.mid(slash + 1);
    if (path == "/")
        return path;
    if (last.isEmpty() || last == "." || last == "..")
        return PathIn(path, "..");
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The names of Path to walk, the first last.
QList<QByteArray> namesOf(const QByteArray& path)
{
    QList<QByteArray> names;
    const QList<QByteArray> parts = path.split('/');
    for (qsizetype i = parts.size() - 1; i >= 0; --i)
        if (!parts[i].isEmpty() && parts[i] != ".")
            names.append(parts[i]);
    return names;
}

// The path the link at Step, whose text is Text, leads to: every link and ".." on it
// resolved as the system would, where it leads to something; else Text taken from the
// link's folder as it stands.
QByteArray resolvedTarget(const TWalkStep& step, const QByteArray& text)
{
    const QByteArray joined = text.startsWith('/') ? text : PathIn(ShownFolderPath(step.Folder, step.FolderPath), text);
    char resolved[PATH_MAX];
    return ::realpath(joined.constData(), resolved) ? QByteArray(resolved) : joined;
}

class TWalker {
public:
    explicit TWalker(const TWalkRule& rule) : rule_(rule) {}

    TWalk Walk(int from, const QByteArray& fromPath, const QByteArray& path, bool entry)
    {
        const bool absolute = path.startsWith('/');
        queue(path, true, entry);
        if (absolute)
            startAtRoot();
        else
            startAt(from, fromPath);
        while (w_.Folder && !left_.isEmpty())
            step();
        if (w_.Folder && links_ > 0)
            w_.Path = ShownFolderPath(w_.Folder.Get(), w_.Path);
        return std::move(w_);
    }

private:
    struct TName {
        QByteArray Name;
        int Index;
        bool Entry;
    };

    // Puts the names of Path before those left, Given: the path as the caller gave it;
    // Entry: its last name is the entry walked to, whatever it is.
    void queue(const QByteArray& path, bool given, bool entry)
    {
        const QByteArray last = entry ? path.mid(path.lastIndexOf('/') + 1) : QByteArray();
        const QList<QByteArray> names = namesOf(path.left(path.size() - last.size()));
        if (entry)
            left_.append({last, given ? int(names.size()) : -1, true});
        for (qsizetype i = 0; i < names.size(); ++i)
            left_.append({names[i], given ? int(names.size() - 1 - i) : -1, false});
    }

    // Where the folder held is, as messages show it: once a link led elsewhere, the
    // walked text says little of it.
    QByteArray here() const { return links_ > 0 ? ShownFolderPath(w_.Folder.Get(), w_.Path) : w_.Path; }

    void refuse(int error, const QByteArray& level, const struct stat* info)
    {
        w_.Error = error;
        w_.Level = level;
        if (info)
            w_.LevelInfo = *info;
        w_.Folder.Reset();
    }

    // Holds the folder Fd, at Level, where the rule lets the walk through it.
    void enter(TDescriptor fd, const QByteArray& level, TWalkStep& step)
    {
        if (!fd || ::fstat(fd.Get(), &step.Info) != 0)
            return refuse(errno, level, nullptr);
        step.Path = level;
        step.Opened = fd.Get();
        if (rule_.Level)
            if (const int refusal = rule_.Level(step))
                return refuse(refusal, level, &step.Info);
        w_.Folder = std::move(fd);
        w_.Path = level;
    }

    void startAtRoot()
    {
        TWalkStep root;
        enter(TDescriptor(::open("/", LevelFlags)), "/", root);
    }

    void startAt(int from, const QByteArray& fromPath)
    {
        TDescriptor fd(::openat(from, ".", LevelFlags));
        struct stat info {};
        if (!fd || ::fstat(fd.Get(), &info) != 0)
            return refuse(errno, fromPath, nullptr);
        // A removed folder holds no names: a relative name there names nothing, and the
        // text of its path would name another file.
        if (info.st_nlink == 0)
            return refuse(from == AT_FDCWD ? CurrentFolderRemovedError : ENOENT, fromPath, nullptr);
        w_.Folder = std::move(fd);
        w_.Path = fromPath;
    }

    void step()
    {
        const TName next = left_.takeLast();
        TWalkStep step{w_.Folder.Get(), here(), next.Name, {}, next.Index, next.Entry, {}, -1};
        if (next.Entry)
            return lookAtEntry(next, step);
        if (next.Name == "..") {
            const QByteArray above = parentText(step.FolderPath);
            return enter(TDescriptor(::openat(w_.Folder.Get(), "..", LevelFlags)), above, step);
        }
        step.Path = PathIn(step.FolderPath, next.Name);
        int error = 0;
        TDescriptor fd = openLevel(step, error);
        if (error == ENOTDIR || error == ELOOP)
            return follow(next, step);
        if (!fd)
            return refuse(error, step.Path, nullptr);
        enter(std::move(fd), step.Path, step);
    }

    // The folder at Step, made first where it is missing and the rule makes it; none,
    // Error saying why, where it is not there or no folder (ENOTDIR).
    TDescriptor openLevel(const TWalkStep& step, int& error) const
    {
        const int folder = w_.Folder.Get();
        const char* name = step.Name.constData();
        TDescriptor fd(::openat(folder, name, LevelFlags));
        error = fd ? 0 : errno;
        if (error == ENOENT && rule_.Make && rule_.Make(step)) {
            if (::mkdirat(folder, name, 0700) != 0 && errno != EEXIST) {
                error = errno;
                return fd;
            }
            fd.Reset(::openat(folder, name, LevelFlags));
            error = fd ? 0 : errno;
        }
        return fd;
    }

    // Whether one more link may be followed on this walk; where not, it ends with ELOOP
    // at Step.
    bool counted(const TWalkStep& step)
    {
        if (++links_ <= MaxLinks)
            return true;
        refuse(ELOOP, step.Path, &step.Info);
        return false;
    }

    // The node at Step, which is no folder: a link, judged and read from the node held,
    // whose names are walked next where the rule lets it be followed.
    void follow(const TName& next, TWalkStep& step)
    {
        const TDescriptor node(::openat(w_.Folder.Get(), next.Name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node || ::fstatat(node.Get(), "", &step.Info, AT_EMPTY_PATH) != 0)
            return refuse(errno, step.Path, nullptr);
        if (S_ISDIR(step.Info.st_mode)) {
            // A folder again since the open: tried once more, counted as a link is, so
            // that a swap kept up for ever ends.
            if (counted(step))
                left_.append(next);
            return;
        }
        if (!S_ISLNK(step.Info.st_mode))
            return refuse(ENOTDIR, step.Path, &step.Info);
        followLink(next, step, node);
    }

    // The entry at Step, looked at without following a link: a link there is judged and
    // followed as one on the way is, the last name of what it leads to the entry next.
    void lookAtEntry(const TName& next, TWalkStep& step)
    {
        step.Path = PathIn(step.FolderPath, next.Name);
        if (!IsPlainName(next.Name))
            return refuse(EISDIR, step.Path, nullptr);
        w_.Name = next.Name;
        w_.Entry.reset();
        w_.EntryUnwritable = 0;
        const TDescriptor node = openEntry(next.Name, step.Info, w_.EntryUnwritable);
        if (!node) {
            // Nothing there: the entry is a new one.
            if (errno != ENOENT)
                refuse(errno, step.Path, nullptr);
            return;
        }
        w_.Entry = step.Info;
        if (S_ISLNK(step.Info.st_mode))
            followLink(next, step, node);
    }

    // The node at the entry Name of the folder held, open without following a link, its
    // status in Info and, for a regular file, in Unwritable why the user may not write it
    // (0 where they may); none (errno saying why, ENOENT where nothing is there) where it
    // cannot be had, looked at again where it lost its name while it was looked at.
    TDescriptor openEntry(const QByteArray& name, struct stat& info, int& unwritable) const
    {
        const int folder = w_.Folder.Get();
        for (int tries = 0;; ++tries) {
            TDescriptor node(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (!node)
                return node;
            if (::fstatat(node.Get(), "", &info, AT_EMPTY_PATH) == 0) {
                unwritable = !S_ISREG(info.st_mode) || ::faccessat(folder, name.constData(), W_OK, AT_SYMLINK_NOFOLLOW) == 0
                                 ? 0
                                 : errno;
                if (unwritable != ENOENT)
                    return node;
            }
            if (errno != ENOENT || tries == MaxReplacedTries) {
                // Not the ENOENT of a name with nothing there: the name never held one node
                // long enough to be looked at.
                errno = errno == ENOENT ? EAGAIN : errno;
                return TDescriptor();
            }
        }
    }

    // The link at Step, held as Node: counted, read from the node held, and judged by
    // the rule; where it may be followed, its names are walked next, from the root for an
    // absolute link, else from its own folder.
    void followLink(const TName& next, TWalkStep& step, const TDescriptor& node)
    {
        if (!counted(step))
            return;
        QByteArray text(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlinkat(node.Get(), "", text.data(), std::size_t(text.size()));
        if (size <= 0 || size >= text.size())
            return refuse(size < 0 ? errno : ENAMETOOLONG, step.Path, &step.Info);
        text.truncate(size);
        const QString why = rule_.Link ? rule_.Link(step) : FileErrorReason(SymbolicLinkError);
        if (!why.isEmpty()) {
            w_.LinkRefusal = why;
            w_.LinkLeadsTo = resolvedTarget(step, text);
            return refuse(SymbolicLinkError, step.Path, &step.Info);
        }
        if (next.Entry) {
            w_.Led = true;
            w_.Entry.reset();
        }
        queue(text, false, next.Entry);
        if (text.startsWith('/'))
            startAtRoot();
    }

    const TWalkRule& rule_;
    TWalk w_;
    QList<TName> left_;
    int links_ = 0;
};

} // namespace

bool IsPlainName(const QByteArray& Name)
{
    return !Name.isEmpty() && Name != "." && Name != ".." && !Name.contains('/');
}

QByteArray PathIn(const QByteArray& Folder, const QByteArray& Name)
{
    if (Folder.isEmpty() || Folder == ".")
        return Name;
    return (Folder.endsWith('/') ? Folder : Folder + '/') + Name;
}

QByteArray ShownFolderPath(int Folder, const QByteArray& Lexical)
{
    QByteArray path(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlink(("/proc/self/fd/" + QByteArray::number(Folder)).constData(), path.data(), size_t(path.size()));
    if (size > 0 && size < path.size() && path.startsWith('/'))
        return path.left(size);
    // Without /proc the name as walked, its ".." kept: after a link it leads elsewhere
    // than its text's folding would.
    return Lexical;
}

TWalk WalkPath(int From, const QByteArray& FromPath, const QByteArray& Path, const TWalkRule& Rule)
{
    return TWalker(Rule).Walk(From, FromPath, Path, false);
}

TWalk WalkToEntry(int From, const QByteArray& FromPath, const QByteArray& Path, const TWalkRule& Rule)
{
    return TWalker(Rule).Walk(From, FromPath, Path, true);
}

TDescriptor OpenForReading(TDescriptor Held)
{
    if (!Held)
        return Held;
    TDescriptor readable(::openat(Held.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable || errno != EACCES)
        return readable;
    return Held;
}

} // namespace rtl
