#pragma once
// What the benchmarks that run tlyview on a generated list report share: a folder of
// their own under the temporary folder (with the child's config and temporary folders),
// the benchmark table's database of a number of rows, made once and kept, the template
// text of a list report over it, and one export run as a child process. Its includers
// name the build's programs' folder, TLY_BIN_DIR.

#include "bench/support/ChildRun.h"
#include "bench/support/ExportLayout.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <sqlite3.h>
#include <string>

namespace exportbench {

// The folder Name under the temporary folder, with config/, state/ and tmp/ for the
// children.
inline QString BenchFolder(const QString& Name)
{
    const QString folder = QDir::temp().filePath(Name);
    for (const char* sub : {"/config", "/state", "/tmp"})
        QDir().mkpath(folder + QLatin1String(sub));
    return folder;
}

// The children's settings, records of working files and temporary files stay in the
// folder.
inline QStringList BenchEnvironment(const QString& Folder)
{
    return {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("XDG_CONFIG_HOME=") + Folder + "/config",
            QStringLiteral("XDG_STATE_HOME=") + Folder + "/state", QStringLiteral("TMPDIR=") + Folder + "/tmp"};
}

// The benchmark table of Rows rows in Folder, made on first use.
inline QString ListDatabase(const QString& Folder, qint64 Rows)
{
    const QString path = Folder + QStringLiteral("/big-%1.sqlite").arg(Rows);
    if (QFile::exists(path))
        return path;
    std::string sql = TableSql;
    sql.replace(sql.find("{rows}"), 6, std::to_string(Rows));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// A list report over the benchmark table, its connection named by /changedb=: a column
// header band of the columns' names in bold and a data band of their fields, at the
// layout's margins and heights; DataObjects are further objects of the data band, in
// template text. Its rows come from the export benchmark's query, or from DataQuery.
template <typename TColumns>
QString ListTemplateText(const TColumns& Shown, const QString& DataObjects = QString(),
                         const QString& DataQuery = QString())
{
    QString objects;
    for (const bool header : {true, false}) {
        objects += header ? QStringLiteral("  object ColumnHeaderBand: TXRBand\n    HeightMM = %1s\n    Visible = True\n  end\n")
                                .arg(HeaderHeightMM)
                          : QStringLiteral("  object DataBand: TXRBand\n    HeightMM = %1s\n    Visible = True\n  end\n")
                                .arg(RowHeightMM);
        int left = 0;
        for (const TColumn& column : Shown) {
            const QString name = QString::fromLatin1(column.Name);
            objects += header ? QStringLiteral("  object H_%1: TXRLabel\n    FontStyle = 1\n").arg(name)
                              : QStringLiteral("  object F_%1: TXRDBText\n").arg(name);
            objects += QStringLiteral("    LeftMM = %1s\n    WidthMM = %2s\n    HeightMM = %3s\n    Text = '%4'\n  end\n")
                           .arg(left)
                           .arg(column.WidthMM)
                           .arg(header ? HeaderHeightMM - 1 : column.HeightMM > 0 ? column.HeightMM : RowHeightMM)
                           .arg(name);
            left += column.WidthMM;
        }
        if (!header)
            objects += DataObjects;
    }
    QString connection;
    const char* const attributes[][2] = {{"cprDbEngine", "FD"}, {"cprDbType", "SQLITE"}, {"cprDbKind", "File"},
                                         {"cprDriverID", "SQLite"}, {"cprDatabase", "big.sqlite"}};
    for (const auto& attribute : attributes)
        connection += QStringLiteral("\n      item\n        Parameter = %1\n        Value = '%2'\n      end")
                          .arg(QString::fromLatin1(attribute[0]), QString::fromLatin1(attribute[1]));
    return QStringLiteral("object TXRReport\n  object ReportOptions: TxrReportReportOptions\n"
                          "    EngineVersion = '4.0.2.1'\n  end\n  object PageOptions: TxrReportPageOptions\n"
                          "    LeftMarginMM = %1s\n    RightMarginMM = %1s\n    TopMarginMM = %2s\n"
                          "    BottomMarginMM = %3s\n  end\n  object DataOptions: TxrReportDataOptions\n"
                          "    ConnectionAttrs = <%4>\n    DatasetText = '%5'\n  end\n%6end\n")
        .arg(LeftMarginMM)
        .arg(TopMarginMM)
        .arg(BottomMarginMM)
        .arg(connection,
             DataQuery.isEmpty() ? QString::fromLatin1(Query)
                                 : QString(DataQuery).replace(QStringLiteral("'"), QStringLiteral("''")),
             objects);
}

// The build's tlyview, or the one TLY_BENCH_TLYVIEW names (another build's, to compare).
inline QString TlyviewProgram()
{
    const QString other = qEnvironmentVariable("TLY_BENCH_TLYVIEW");
    return other.isEmpty() ? QStringLiteral(TLY_BIN_DIR "/tlyview") : other;
}

// Writes Text to Path; false when it cannot.
inline bool WriteTemplate(const QString& Path, const QString& Text)
{
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream(&file) << Text;
    return true;
}

// tlyview on Report (a template run on Database, or a saved report when Database is
// empty) exported to File with the further Options, as a child process.
inline bool RunTlyviewExport(const QString& Program, const QString& Report, const QString& Database,
                             const QString& File, const QStringList& Options, const QStringList& Environment,
                             TChildRun& Result)
{
    QStringList arguments{Report};
    if (!Database.isEmpty())
        arguments << QStringLiteral("/changedb=") + Database;
    arguments << QStringLiteral("/exporttofile=") + File << QStringLiteral("/closewhendone") << Options;
    QFile::remove(File);
    return RunProgramInChild(Program, arguments, Environment, File, Result);
}

} // namespace exportbench
