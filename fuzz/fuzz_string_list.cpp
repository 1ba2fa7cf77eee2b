// The string list's text forms: Text, CommaText and DelimitedText with any
// delimiter, quote character and strictness, and Names/Values over the items.
// What a list writes reads back into the same items, wherever the delimiter and the
// quote character can be told apart from each other and from the blanks that a
// non-strict reader skips.

#include "fuzz/support/FuzzInput.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"

#include <QString>

namespace {

bool RoundTrips(QChar delimiter, QChar quote, bool strict)
{
    const auto blank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= u' '; };
    return delimiter != quote && (strict || (!blank(delimiter) && !blank(quote)));
}

void RequireSameItems(const rtl::TStringList& a, const rtl::TStringList& b)
{
    if (a.ToQStringList() != b.ToQStringList())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int form = input.ConsumeIntegralInRange(0, 2);
    const QChar delimiter(input.ConsumeIntegral<char16_t>());
    const QChar quote(input.ConsumeIntegral<char16_t>());
    const QChar separator(input.ConsumeIntegral<char16_t>());
    const bool strict = input.ConsumeBool();
    const QString text = FuzzRestText(input);
    try {
        rtl::TStringList list;
        list.SetDelimiter(delimiter);
        list.SetQuoteChar(quote);
        list.SetStrictDelimiter(strict);
        list.SetNameValueSeparator(separator);
        rtl::TStringList again;
        again.SetDelimiter(delimiter);
        again.SetQuoteChar(quote);
        again.SetStrictDelimiter(strict);
        switch (form) {
        case 0:
            list.SetText(text);
            again.SetText(list.Text());
            break;
        case 1:
            list.SetCommaText(text);
            again.SetCommaText(list.CommaText());
            break;
        default:
            list.SetDelimitedText(text);
            again.SetDelimitedText(list.DelimitedText());
            break;
        }
        if (form != 2 || RoundTrips(delimiter, quote, strict))
            RequireSameItems(list, again);
        for (int i = 0; i < list.Count(); ++i) {
            list.ValueFromIndex(i);
            list.Values(list.Names(i));
        }
    } catch (const rtl::Exception&) {
    }
    return 0;
}
