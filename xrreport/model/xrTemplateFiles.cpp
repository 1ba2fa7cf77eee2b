/*
 * Turns the file name given by a picture or icon property into a path and loads that file's bytes.
 * The two functions share no state. The path from TemplateFilePath may name nothing, and
 * ReadRegularFile answers such a path with nullopt.
 */
#include "xrreport/model/xrTemplateFiles.h"

#include "platform/rtl/rtlFileNames.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrPrintable.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString TemplateFilePath(const QString& Source, TXRPrintable& Printable)
{
    QString path = Source.trimmed();
    TXRCustomReport* report = Printable.OwnReport();
    if (path.startsWith(u'=') && report)
        path = report->ExpressionValue(path.mid(1), &Printable);
    // Without a report or a template file there is no folder to try, so the path goes back
    // unchanged.
    if (path.isEmpty() || QFileInfo::exists(path) || !report || report->TemplateFileName().isEmpty())
        return path;
    QString folder = report->TemplateFileName();
    folder.replace(u'\\', u'/');
    folder = QFileInfo(folder).path();
    QString relative = path;
    relative.replace(u'\\', u'/');
    // With the template "/rep/a.x", the name "img\logo.png" becomes "/rep/img/logo.png".
    return folder + u'/' + relative;
}

std::optional<QByteArray> ReadRegularFile(const QString& Path)
{
    // Opened without waiting, then checked on the open descriptor: a FIFO put in the
    // file's place between a check and the open cannot block either.
    const QByteArray name = rtl::EncodeFileName(Path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> result;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MaxTemplateFileBytes) {
        QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        // A file that shrinks after fstat ends the loop early; the cut drops the uninitialised
        // tail.
        bytes.truncate(done);
        result = bytes;
    }
    ::close(fd);
    return result;
}
