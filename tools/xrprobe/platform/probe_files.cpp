// Opening named files for reading, and the outputs that replace a file only when whole.

#include "tools/xrprobe/Probe.h"

#include "platform/output/FolderTrust.h"
#include "platform/output/OutputFile.h"
#include "platform/output/OutputFolder.h"
#include "platform/output/OutputFolderFiles.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/SameBytesFiles.h"
#include "platform/output/WorkingNames.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Argument: a path. Prints nothing when it opens as a regular file, else the reason.
XRPROBE(OpenRegularFile)
{
    int error = 0;
    const int fd = rtl::OpenRegularFile(args.text(0), O_RDONLY, error);
    if (fd < 0)
        return rtl::FileErrorReason(error);
    ::close(fd);
    return QString();
}

// Argument: a path. Prints the path a new output for it replaces (links followed), or
// raises when the target is refused.
XRPROBE(CheckOutputTarget)
{
    return rtl::CheckOutputTarget(args.text(0));
}

// A file name: "yes" when it is one an output folder holds (a picture of an HTML
// export), else "no".
XRPROBE(IsOutputFolderFileName)
{
    return rtl::IsOutputFolderFileName(rtl::EncodeFileName(args.text(0))) ? QStringLiteral("yes") : QStringLiteral("no");
}

// A folder's path: who besides the user may put a name into it, as its owner, mode,
// group, access ACL and file system say ("UserOrRoot", "Sticky", "Others", "OtherOwner",
// "Anyone"), or the reason it cannot be looked at. Held with search permission only, as a walk holds it.
XRPROBE(FolderWriters)
{
    const QByteArray path = rtl::EncodeFileName(args.text(0));
    const rtl::TDescriptor folder(::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!folder || ::fstat(folder.Get(), &info) != 0)
        return rtl::FileErrorReason(errno);
    switch (rtl::FolderWriters(info, folder.Get(), path, rtl::TUnmappedOwner::Root)) {
    case rtl::TFolderWriters::UserOrRoot:
        return QStringLiteral("UserOrRoot");
    case rtl::TFolderWriters::Sticky:
        return QStringLiteral("Sticky");
    case rtl::TFolderWriters::Others:
        return QStringLiteral("Others");
    case rtl::TFolderWriters::Anyone:
        return QStringLiteral("Anyone");
    case rtl::TFolderWriters::OtherOwner:
        break;
    }
    return QStringLiteral("OtherOwner");
}

// A path: what the owners its file system shows are worth ("Kept", "MountsWord"), then
// a TAB and the file system's type; or the reason it cannot be held.
XRPROBE(ShownOwnersOf)
{
    const rtl::TDescriptor node(::open(rtl::EncodeFileName(args.text(0)).constData(), O_PATH | O_CLOEXEC));
    if (!node)
        return rtl::FileErrorReason(errno);
    QByteArray type;
    const rtl::TShownOwners owners = rtl::ShownOwnersOf(node.Get(), &type);
    const char* word = owners == rtl::TShownOwners::Kept ? "Kept" : "MountsWord";
    return QStringList{QString::fromLatin1(word), QString::fromLatin1(type)};
}

// No argument (an empty case): the id the system knows the user by outside the user
// namespace the probe runs in.
XRPROBE(OutsideUserId)
{
    return qint64(rtl::OutsideUserId());
}

// Path, bytes (hex digits): the bytes written as the file's new content through an
// output file, which replaces the file once written. Prints the file's new size.
XRPROBE(WriteOutputFile)
{
    rtl::TOutputFile file(args.text(0));
    file.WriteBytes(args.bytes(1));
    file.Commit();
    return QFileInfo(args.text(0)).size();
}

// A folder's name and the prefix of process folders: the process number it carries, 0
// for a name of another kind.
XRPROBE(ProcessOfTempFolder)
{
    return rtl::ProcessOfTempFolder(args.text(0), args.text(1));
}

// A name and the process number a "making" journal carries: whether the journal acts
// on that name, one of the forms this program makes under such a journal.
XRPROBE(MadeUnderMakingJournal)
{
    return rtl::MadeUnderMakingJournal(QFile::encodeName(args.text(0)), args.integer(1));
}

// A file name's bytes (hex digits): the text it stands for as UTF-16 code units, each
// four hex digits, so that a byte kept as U+DC80 + the byte shows as it is held.
XRPROBE(DecodeFileName)
{
    const QString name = rtl::DecodeFileName(args.bytes(0));
    QByteArray units;
    for (const QChar c : name)
        units += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return QString::fromLatin1(units);
}

// A file name's bytes (hex digits), as a message shows the name the user gave.
XRPROBE(ShownNameAsGiven)
{
    return rtl::ShownNameAsGiven(rtl::DecodeFileName(args.bytes(0)));
}

// A file name's bytes (hex digits), as a report's cell shows it.
XRPROBE(EscapeKeptBytes)
{
    return rtl::EscapeKeptBytes(rtl::DecodeFileName(args.bytes(0)));
}

// A file name's bytes (hex digits): the bytes the decoded name goes back to.
XRPROBE(EncodeFileName)
{
    return rtl::EncodeFileName(rtl::DecodeFileName(args.bytes(0)));
}

// Document path, its bytes (hex digits), pictures folder path, a picture's file name,
// its bytes (hex digits): the document and the folder holding that one picture replace
// the old pair as one. Prints nothing, or raises when refused or interrupted.
XRPROBE(CommitTogether)
{
    rtl::TOutputFile document(args.text(0));
    document.WriteBytes(args.bytes(1));
    rtl::TOutputFolder folder(document, args.text(2));
    rtl::TSameBytesFiles(folder.Fd(), folder.Path()).Write(args.text(3), args.bytes(4));
    rtl::CommitTogether(document, folder);
    return QString();
}

// A folder, optionally "max=N" (the bytes of contents the writer remembers), then each
// file's name and bytes (hex digits) as "name=bytes": the files made in the folder by
// one writer that gives equal contents one file. Prints, for each name in turn, the
// number of the file it is (files numbered as they come, from 0), or raises when a
// file cannot be made.
XRPROBE(WriteSameBytes)
{
    const bool bounded = args.text(1).startsWith(QLatin1String("max="));
    const rtl::TDescriptor folder(::open(rtl::EncodeFileName(args.text(0)).constData(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder)
        return QStringLiteral("cannot open ") + args.text(0);
    rtl::TSameBytesFiles files(folder.Get(), args.text(0),
                               bounded ? args.text(1).mid(4).toLongLong() : rtl::TSameBytesFiles::DefaultMaxBytes);
    QStringList made;
    QList<ino_t> inodes;
    for (int i = bounded ? 2 : 1; i < args.count(); ++i) {
        const QString item = args.text(i);
        const qsizetype at = item.indexOf(u'=');
        const QString path = args.text(0) + QLatin1Char('/') + item.left(at);
        files.Write(item.left(at), QByteArray::fromHex(item.mid(at + 1).toLatin1()));
        struct stat st {};
        if (::stat(rtl::EncodeFileName(path).constData(), &st) != 0)
            return QStringLiteral("missing ") + path;
        if (!inodes.contains(st.st_ino))
            inodes << st.st_ino;
        made << QString::number(inodes.indexOf(st.st_ino));
    }
    return made;
}
