// The binary component-stream reader and the conversion to text.

#include "platform/components/ObjectStream.h"
#include "platform/rtl/rtlExceptions.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes("TPF0");
    bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        rtl::ObjectTextToBinary(rtl::ObjectBinaryToText(bytes));
    } catch (const rtl::Exception&) {
    }
    return 0;
}
