#pragma once
// libxlsxwriter as the peer of the XLSX writer's parts: a workbook it writes, and the
// text of one of its parts, to compare with what our part writes for the same
// content. Its parts differ from ours only where the two writers legitimately
// choose differently; each test normalises just that and says why. Besides, what
// the part tests share: a part's text in our package's folder, a sheet's record.

#include "export/xlsx/XlsxPackage.h"
#include "export/xlsx/xrXlsx.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <xlsxwriter.h>

namespace xlsxtest {

// Texts compared as UTF-8, so that a failure shows them.
inline std::string u8(const QString& text)
{
    return text.toStdString();
}

// The text of a part of a package; unzip reads brackets in a name as a pattern.
inline QString partOf(const QString& package, QString part)
{
    part.replace(QStringLiteral("["), QStringLiteral("\\[")).replace(QStringLiteral("]"), QStringLiteral("\\]"));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-p"), package, part});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A workbook written by libxlsxwriter; Fill adds its content.
struct PeerBook {
    QTemporaryDir dir;
    QString file;

    explicit PeerBook(const std::function<void(lxw_workbook*)>& Fill)
    {
        file = dir.filePath(QStringLiteral("peer.xlsx"));
        lxw_workbook* book = workbook_new(file.toUtf8().constData());
        Fill(book);
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    // libxlsxwriter ends the declaration's line with LF, we with CR LF: its line end
    // is given ours.
    QString part(const QString& name) const
    {
        return partOf(file, name).replace(QStringLiteral("?>\n"), QStringLiteral("?>\r\n"));
    }
};

// A small PNG of one colour, as bytes.
inline QByteArray pngOf(QRgb color, int width = 2, int height = 2)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QString text(const std::string& xml)
{
    return QString::fromStdString(xml);
}

// The elements of a part's text matched by Pattern, each whole, sorted: for parts
// whose entries mean the same in any order.
inline QStringList sortedMatches(const QString& xml, const QString& pattern)
{
    QStringList found;
    for (const auto& m : QRegularExpression(pattern).globalMatch(xml))
        found << m.captured(0);
    found.sort();
    return found;
}

// The text of a part written into the package's folder.
inline QString partText(const xlsx::TPackage& package, const QString& part)
{
    QFile f(package.PathOf(part));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(part);
    return QString::fromUtf8(f.readAll());
}

inline TXlsxSheet sheetNamed(const QString& name)
{
    TXlsxSheet sheet;
    sheet.Name = name;
    sheet.LeftMargin = sheet.RightMargin = sheet.TopMargin = sheet.BottomMargin = 0.7f;
    return sheet;
}

// The first element named Name with everything in it.
inline QString element(const QString& xml, const QString& name)
{
    const qsizetype from = xml.indexOf(u'<' + name);
    const QString end = QStringLiteral("</") + name + u'>';
    const qsizetype to = xml.indexOf(end, from);
    return from < 0 || to < 0 ? QString() : xml.mid(from, to + end.size() - from);
}

} // namespace xlsxtest
