// Component-stream text and binary forms, and the template text scanner.

#include "tools/xrprobe/Probe.h"

#include "platform/components/ObjectStream.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrObjectTextParser.h"

#include <QFile>

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw rtl::EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return f.readAll();
}

qint64 writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw rtl::EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
    return f.write(data);
}

} // namespace

// Arguments: text file path, output path. Prints the number of bytes written.
XRPROBE(ObjectTextToBinary)
{
    return writeFile(args.text(1), rtl::ObjectTextToBinary(rtl::DecodeText(readFile(args.text(0)))));
}

// Arguments: binary file path, output path. Prints the number of bytes written.
XRPROBE(ObjectBinaryToText)
{
    return writeFile(args.text(1), rtl::ObjectBinaryToText(readFile(args.text(0))).toUtf8());
}

// Argument: text file path. One line per token: kind, position, text.
XRPROBE(GetObjectTextTokens)
{
    TObjectTextTokens tokens;
    GetObjectTextTokens(tokens, rtl::DecodeText(readFile(args.text(0))), {.KeepComments = true, .RaiseErrors = true});
    probe::Lines out;
    for (const TObjectTextToken& t : tokens)
        out.add(QStringLiteral("%1 %2 %3").arg(int(t.TokenType)).arg(t.TokenPos).arg(t.TokenString));
    return out;
}

// Arguments: text file path, level (default 0). One line per block: level, component
// name, class name, first and last line.
XRPROBE(GetObjectTextBlocks)
{
    const int level = args.has(1) ? static_cast<int>(args.integer(1)) : 0;
    TObjectTextBlocks blocks;
    GetObjectTextBlocks(blocks, rtl::DecodeText(readFile(args.text(0))), level, true);
    probe::Lines out;
    for (const TObjectTextBlock& b : blocks)
        out.add(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(level)
                         .arg(b.ComponentName, b.ClassName)
                         .arg(b.LineNumber)
                         .arg(b.LineNumber + b.Text.count(u'\n')));
    return out;
}

XRPROBE(SplitScriptStatements)
{
    return SplitScriptStatements(args.text(0));
}
