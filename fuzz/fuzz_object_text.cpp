// The component-stream text readers: the platform's text form and the template scanner.

#include "platform/components/ObjectStream.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrObjectTextParser.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        rtl::ObjectBinaryToText(rtl::ObjectTextToBinary(text));
    } catch (const rtl::Exception&) {
    }
    TObjectTextBlocks blocks;
    GetObjectTextBlocks(blocks, text, 1, true);
    SplitScriptStatements(text);
    return 0;
}
