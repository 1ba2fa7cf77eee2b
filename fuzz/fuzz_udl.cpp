// The data-link (.udl) file reader and what is read from the string it holds.

#include "database/xrADOUtils.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

namespace {

// The reader takes a file name only: one file per fuzzing process, removed at its end.
struct TScratchFile {
    const QString name =
        QDir::temp().filePath(QStringLiteral("fuzz_udl_%1.udl").arg(QCoreApplication::applicationPid()));
    ~TScratchFile() { QFile::remove(name); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TScratchFile scratch;
    const QString& fileName = scratch.name;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    try {
        rtl::TStringList candidates;
        QString driver, user, password;
        const QString expanded = ConnectionStringFromFile(fileName, &candidates, driver, user, password);
        QString remaining = QStringLiteral("File Name=\"") + fileName + u'"';
        DeleteConStrKey(QStringLiteral("Password"), remaining);
        SetConStrUserPassword(expanded, user, password, true, true);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
