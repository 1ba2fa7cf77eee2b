#pragma once
// What the server engine tests share: connecting to the test command's servers, a
// table of expected field definitions, and a small picture made by ImageMagick.

#include "platform/data/DataSet.h"
#include "platform/data/SQLConnectionFactory.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace enginetest {

inline QString setting(const char* kind, const char* key)
{
    return tlytest::serverSetting(QLatin1String(kind), QLatin1String(key));
}

// "PG" or "MY": the connection layer's parameter text for the loopback server.
inline QString serverParams(const char* kind)
{
    return QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;User_Name=%3;Password=%4")
        .arg(setting(kind, "PORT"), setting(kind, "DATABASE"), setting(kind, "USER"), setting(kind, "PASSWORD"));
}

inline QString firebirdParams()
{
    return QStringLiteral("Database=%1;User_Name=%2;Password=%3")
        .arg(setting("FB", "DATABASE"), setting("FB", "USER"), setting("FB", "PASSWORD"));
}

inline void dropQuietly(rtl::TSQLConnection& connection, const QString& table)
{
    try {
        connection.Execute({QStringLiteral("drop table ") + table, {}});
    } catch (const rtl::EDatabaseError&) {
    }
}

struct ExpectedField {
    const char* name;
    rtl::TFieldType type;
    int size, precision, scale;
};

// Opens "select * from TABLE" without rows and checks each column's definition.
template <size_t N>
void expectFieldDefs(rtl::TSQLConnection& connection, const QString& table, const ExpectedField (&expected)[N])
{
    rtl::TDataSet data;
    data.SetConnection(&connection);
    data.SetSQL(QStringLiteral("select * from ") + table);
    data.FieldDefs().Update();
    ASSERT_EQ(data.FieldDefs().Count(), static_cast<int>(N));
    for (size_t i = 0; i < N; ++i) {
        const ExpectedField& e = expected[i];
        const rtl::TFieldDef& def = data.FieldDefs().Items(static_cast<int>(i));
        SCOPED_TRACE(e.name);
        EXPECT_EQ(def.Name.toLower(), QString::fromLatin1(e.name));
        EXPECT_EQ(def.DataType, e.type);
        EXPECT_EQ(def.Size, e.size);
        EXPECT_EQ(def.Precision, e.precision);
        EXPECT_EQ(def.Scale, e.scale);
    }
}

// A 20 x 20 red PNG written by ImageMagick; empty when convert is missing.
inline QByteArray picture(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("red.png"));
    int rc = -1;
    tlytest::runProgram(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("20x20"),
                                                    QStringLiteral("xc:red"), QStringLiteral("png:") + path},
                        &rc);
    QFile f(path);
    if (rc != 0 || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The blob of the only row of SQL, read through the dataset's blob stream.
inline QByteArray blobThroughStream(rtl::TSQLConnection& connection, const QString& sql)
{
    rtl::TDataSet data;
    data.SetConnection(&connection);
    data.SetSQL(sql);
    data.Open();
    EXPECT_EQ(data.RecordCount(), 1);
    auto stream = data.CreateBlobStream(*data.Fields(0));
    QByteArray bytes(static_cast<qsizetype>(stream->Size()), '\0');
    stream->ReadBuffer(bytes.data(), static_cast<qint64>(bytes.size()));
    return bytes;
}

} // namespace enginetest
