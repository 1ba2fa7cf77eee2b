// The HTML scanner with and without details, blanks and comments, the charset
// detection of meta tags and the tag texts. Kept with their blanks and comments, the
// tokens are the text itself, piece by piece, up to where scanning stopped.

#include "fuzz/support/FuzzInput.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrHTMLParser.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    THTMLScanOptions options;
    options.ParseDetails = input.ConsumeBool();
    options.KeepBlanks = input.ConsumeBool();
    options.KeepComments = input.ConsumeBool();
    options.DetectCharset = input.ConsumeBool();
    const bool ansiText = input.ConsumeBool();
    const QString html = FuzzRestText(input);
    try {
        QString pieces;
        for (const THTMLToken& token : GetHTMLTokens(html, options)) {
            if (token.TokenType == htmlTag)
                GetTagInnerText(token.TokenString);
            pieces += token.BlanksBeforeToken + token.TokenString;
        }
        if (options.KeepBlanks && options.KeepComments && !html.startsWith(pieces))
            __builtin_trap();
    } catch (const rtl::Exception&) {
    }
    try {
        TxrHTMLParser parser(html, options.ParseDetails, ansiText);
        while (parser.Token() != htmlEOF) {
            if (parser.Token() == htmlInteger)
                parser.TokenInt();
            else if (parser.Token() == htmlFloat)
                parser.TokenFloat();
            parser.NextToken();
        }
    } catch (const rtl::Exception&) {
    }
    DetectHTMLCharset(html);
    return 0;
}
