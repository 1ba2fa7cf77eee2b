#pragma once
// The programs that read PDF files (qpdf, poppler's pdfinfo, pdffonts, pdftotext,
// pdfimages), run on a file; a missing one fails the test.

#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdftest {

inline QString tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << name << " is needed to check the PDF files";
    return path;
}

// A file in a temporary folder, with the given bytes when there are any.
struct SavedFile {
    QTemporaryDir dir;
    QString path;
    explicit SavedFile(const QByteArray& bytes = {}) : path(dir.filePath(QStringLiteral("t.pdf")))
    {
        if (bytes.isEmpty())
            return;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};

// The program's output on the file; pdftotext writes to standard output.
inline QString run(const char* program, QStringList args, const QString& file)
{
    const QString path = tool(program);
    if (path.isEmpty())
        return {};
    args << file;
    if (QString::fromLatin1(program) == QLatin1String("pdftotext"))
        args << QStringLiteral("-");
    return tlytest::runProgram(path, args);
}

} // namespace pdftest
