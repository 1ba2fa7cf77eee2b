/*
 * Sets up queries that run beside an existing dataset, and recognises SQLite files by their first
 * bytes. A caller makes the query from the dataset, gives it its SQL, then its parameter values;
 * the file test stands apart.
 */
#include "database/xrFDUtils.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlRegularFile.h"

#include <QFile>
#include <QFileInfo>

std::unique_ptr<rtl::TDataSet> CreateSiblingQuery(const rtl::TDataSet& Dataset)
{
    auto query = std::make_unique<rtl::TDataSet>();
    query->SetEngine(Dataset.Engine());
    query->SetKind(rtl::TDataSetKind::Query);
    query->SetConnection(Dataset.Connection());
    return query;
}

void SetQuerySQLText(const QString& SQL, rtl::TDataSet& Query)
{
    Query.Close();
    Query.SetSQL(SQL);
}

void SetQueryParamValue(rtl::TDataSet& Dataset, const QString& Name, const QString& Value, rtl::TFieldType DataType)
{
    // Outside ADO the DataType argument has no effect.
    if (Dataset.Engine() != rtl::TDataSetEngineTag::ADO) {
        Dataset.Params().ParamByName(Name).SetAsString(Value);
        return;
    }
    rtl::TParam* param = Dataset.Params().FindParam(Name);
    if (!param)
        return;
    // The type is set before the value; ftUnknown leaves the parameter's own type as it is.
    if (DataType != rtl::ftUnknown)
        param->DataType = DataType;
    param->SetAsString(Value);
}

bool IsSQLiteDatabaseFile(const QString& FileName)
{
    QFileInfo info(FileName);
    if (!info.exists() || !info.isFile())
        return false;
    QFile file;
    if (rtl::OpenRegularFile(file, FileName)) {
        QByteArray head = file.read(200);
        // A shorter file is filled up with zeros: 16 bytes read get 184 more.
        head.append(QByteArray(200 - head.size(), '\0'));
        QString text;
        if (head.startsWith("\xEF\xBB\xBF"))
            text = QString::fromUtf8(head.mid(3));
        else if (head.startsWith("\xFF\xFE"))
            text = rtl::Decode(head.mid(2), rtl::TTextEncoding::Utf16LE);
        else if (head.startsWith("\xFE\xFF"))
            text = rtl::Decode(head.mid(2), rtl::TTextEncoding::Utf16BE);
        else
            text = rtl::StringFromAnsi(head);
        if (text.toLower().startsWith(u"sqlite"))
            return true;
    }
    // Also reached when the file could not be opened. An empty file has no header to test, so its
    // extension decides.
    const QString ext = info.suffix().toLower();
    return info.size() == 0 && (ext == u"db" || ext == u"sqlite3" || ext == u"sqlite");
}
