// Published properties through component streaming: what is written (defaults and
// stored rules), reading by case-insensitive names through setters, and text →
// objects → text stability.

#include "platform/components/Classes.h"
#include "platform/components/ComponentStreaming.h"
#include "platform/components/ObjectStream.h"
#include "platform/components/ObjectTextForm.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable failure output for texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#include <memory>

namespace {

// A persistent sub-object that is not a component. It is streamed through its owner's Font
// property, with dotted names such as Font.Name.
class TTestFont : public rtl::TPersistent {
    RTL_DECLARE_CLASS()
public:
    QString Name() const { return name; }
    void SetName(const QString& v) { name = v; }
    qint32 Size() const { return size; }
    void SetSize(qint32 v) { size = v; }
    QString name;
    // Must match the default declared for Size below; otherwise a fresh font would be written with
    // a Font.Size line.
    qint32 size = 10;
};

const rtl::TClassInfo& TTestFont::StaticClassInfo()
{
    // Built on the first call and kept for the whole run, so the address is stable and can stand
    // for the class. Building on demand also makes it usable from the registration object, which
    // runs during static initialisation.
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TTestFont"), &rtl::TPersistent::StaticClassInfo());
        // Name has no declared default, yet an empty string is left out when writing. Size is left
        // out at 10.
        rtl::TPropertyDeclarer<TTestFont>(i)
            .String(QStringLiteral("Name"), &TTestFont::Name, &TTestFont::SetName)
            .Ordinal(QStringLiteral("Size"), rtl::TPropKind::Int32, &TTestFont::Size, &TTestFont::SetSize, 10);
        return i;
    }();
    return info;
}

class TTestItem : public rtl::TCollectionItem {
    RTL_DECLARE_CLASS()
public:
    using TCollectionItem::TCollectionItem;
    qint32 Width() const { return width; }
    void SetWidth(qint32 v) { width = v; }
    qint32 width = 0;
};

const rtl::TClassInfo& TTestItem::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TTestItem"), &rtl::TCollectionItem::StaticClassInfo());
        // No default is given, so Width is written even when it is 0. The round-trip text relies
        // on this for its second item.
        rtl::TPropertyDeclarer<TTestItem>(i).Ordinal(QStringLiteral("Width"), rtl::TPropKind::Int32,
                                                      &TTestItem::Width, &TTestItem::SetWidth);
        return i;
    }();
    return info;
}

// The values index the name list given with the Align property, so the order here and there must
// agree: alClient is 2 and takes the third name.
enum TTestAlign { alNone, alLeft, alClient };

// A component with published properties of many kinds: integers at several widths, enumeration,
// set, colour, floats, text, binary data, and nested lists and objects. The fields are public so
// that tests can check what the reader stored without going through the getters.
class TTestThing : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    using TComponent::TComponent;
// Generates a getter, a setter and a field for one property. The field gets an f prefix, so I8 is
// stored in fI8, and its address-taken getter and setter serve the property declarations below.
#define TEST_FIELD(Type, Name, Init)                  \
    Type Name() const { return f##Name; }             \
    void Set##Name(Type v) { f##Name = v; }           \
    Type f##Name = Init;
    // The initial values must agree with the defaults declared in StaticClassInfo, such as true
    // for Visible and 0x1FFFFFFF for Color. A mismatch would make a fresh object write extra
    // lines.
    TEST_FIELD(qint8, I8, 0)
    TEST_FIELD(quint8, U8, 0)
    TEST_FIELD(qint16, I16, 0)
    TEST_FIELD(quint16, U16, 0)
    TEST_FIELD(qint32, I32, 0)
    TEST_FIELD(quint32, U32, 0)
    TEST_FIELD(qint64, I64, 0)
    TEST_FIELD(bool, Flag, false)
    TEST_FIELD(bool, Visible, true)
    TEST_FIELD(int, Align, alNone)
    TEST_FIELD(int, Anchors, 0)
    TEST_FIELD(qint32, Color, 0x1FFFFFFF)
    TEST_FIELD(float, Ratio, 0)
    TEST_FIELD(double, Width, 0)
    TEST_FIELD(double, Precise, 0)
    TEST_FIELD(qint32, Hidden, 0)
#undef TEST_FIELD
    QString Caption() const { return caption; }
    void SetCaption(const QString& v) { caption = v; }
    QByteArray Data() const { return data; }
    void SetData(const QByteArray& v) { data = v; }
    // Lines, Items and Font have getters but no setters: the component keeps the objects, and the
    // reader fills them in place through these pointers.
    rtl::TStringList* Lines() { return &lines; }
    rtl::TCollection* Items() { return &items; }
    TTestFont* Font() { return &font; }
    // Decides on top of the default whether Hidden is written. 7 differs from the default 0 and is
    // still suppressed, while 8 is written.
    bool hiddenStored() const { return fHidden != 7; }

    QString caption;
    QByteArray data;
    rtl::TStringList lines;
    // The factory makes TTestItem objects, which is what allows the tests to cast the result of
    // Add() to that type.
    rtl::TCollection items{TTestItem::StaticClassInfo(), rtl::CollectionItemFactory<TTestItem>()};
    TTestFont font;
};

const rtl::TClassInfo& TTestThing::StaticClassInfo()
{
    using K = rtl::TPropKind;
    static const rtl::TClassInfo info = [] {
        // The factory lets the reader create this class from its name in a stream; the parent info
        // brings in the inherited properties.
        rtl::TClassInfo i(QStringLiteral("TTestThing"), &rtl::TComponent::StaticClassInfo(),
                          rtl::ComponentFactory<TTestThing>());
        // The order of these declarations is the order in which the properties are written, so
        // moving one changes the expected texts and the index checked for Visible. StoredIf
        // applies to the property declared just before it, here Hidden.
        rtl::TPropertyDeclarer<TTestThing>(i)
            .Ordinal(QStringLiteral("I8"), K::Int8, &TTestThing::I8, &TTestThing::SetI8, 0)
            .Ordinal(QStringLiteral("U8"), K::UInt8, &TTestThing::U8, &TTestThing::SetU8, 0)
            .Ordinal(QStringLiteral("I16"), K::Int16, &TTestThing::I16, &TTestThing::SetI16, 0)
            .Ordinal(QStringLiteral("U16"), K::UInt16, &TTestThing::U16, &TTestThing::SetU16, 0)
            .Ordinal(QStringLiteral("I32"), K::Int32, &TTestThing::I32, &TTestThing::SetI32, 0)
            .Ordinal(QStringLiteral("U32"), K::UInt32, &TTestThing::U32, &TTestThing::SetU32, 0)
            .Ordinal(QStringLiteral("I64"), K::Int64, &TTestThing::I64, &TTestThing::SetI64, 0)
            .Ordinal(QStringLiteral("Flag"), K::Boolean, &TTestThing::Flag, &TTestThing::SetFlag)
            .Ordinal(QStringLiteral("Visible"), K::Boolean, &TTestThing::Visible, &TTestThing::SetVisible, 1)
            .Ordinal(QStringLiteral("Align"), K::Enumeration, &TTestThing::Align, &TTestThing::SetAlign, alNone,
                     {QStringLiteral("alNone"), QStringLiteral("alLeft"), QStringLiteral("alClient")})
            .Ordinal(QStringLiteral("Anchors"), K::Set, &TTestThing::Anchors, &TTestThing::SetAnchors, 0,
                     {QStringLiteral("akLeft"), QStringLiteral("akTop"), QStringLiteral("akRight")})
            .Ordinal(QStringLiteral("Color"), K::Color, &TTestThing::Color, &TTestThing::SetColor, 0x1FFFFFFF)
            .Float(QStringLiteral("Ratio"), K::Single, &TTestThing::Ratio, &TTestThing::SetRatio)
            .Float(QStringLiteral("Width"), K::Double, &TTestThing::Width, &TTestThing::SetWidth)
            .Float(QStringLiteral("Precise"), K::Extended, &TTestThing::Precise, &TTestThing::SetPrecise)
            .Ordinal(QStringLiteral("Hidden"), K::Int32, &TTestThing::Hidden, &TTestThing::SetHidden, 0)
            .StoredIf(&TTestThing::hiddenStored)
            .String(QStringLiteral("Caption"), &TTestThing::Caption, &TTestThing::SetCaption)
            .Binary(QStringLiteral("Data"), &TTestThing::Data, &TTestThing::SetData)
            .Strings(QStringLiteral("Lines"), &TTestThing::Lines)
            .Collection(QStringLiteral("Items"), &TTestThing::Items)
            .Object(QStringLiteral("Font"), &TTestThing::Font);
        return i;
    }();
    return info;
}

// Redeclares Visible with another default; it keeps its place in the list.
class TTestDerived : public TTestThing {
    RTL_DECLARE_CLASS()
public:
    using TTestThing::TTestThing;
};

// Inherits the full property list of TTestThing and changes the default of one entry.
const rtl::TClassInfo& TTestDerived::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TTestDerived"), &TTestThing::StaticClassInfo(),
                          rtl::ComponentFactory<TTestDerived>());
        // The declarer is typed on TTestThing because the getter and setter are its members. The
        // lower-case name still matches the inherited Visible, and the writer keeps the original
        // spelling. With the default now 0, False is omitted and True is written.
        rtl::TPropertyDeclarer<TTestThing>(i).Ordinal(QStringLiteral("visible"), rtl::TPropKind::Boolean,
                                                       &TTestThing::Visible, &TTestThing::SetVisible, 0);
        return i;
    }();
    return info;
}

// The constructor runs before the tests start, so the reader can find both components by class
// name. TTestItem and TTestFont need no entry: the collection's factory makes the items, and the
// font is a member.
struct Registration {
    Registration()
    {
        rtl::RegisterClass(TTestThing::StaticClassInfo());
        rtl::RegisterClass(TTestDerived::StaticClassInfo());
    }
} registration;

// Writes the component as text and turns the writer's CRLF line ends into plain newlines, so the
// expected texts can stay short.
QString bodyOf(const rtl::TComponent& c)
{
    QString text = rtl::WriteObjectText(rtl::ComponentToStreamObject(c));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// An ordinal is written when it differs from its default, or whenever it has none, as with Flag.
// Floats at 0, empty strings, empty data and empty lists are omitted, but an empty collection
// still appears as "Items = <>".
TEST(ComponentStreaming, DefaultsAndStoredRulesDecideWhatIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(TTestThing&)> change;
        const char* lines;  // the property lines written
    } cases[] = {
        {"a fresh object writes only the ordinal without default", [](TTestThing&) {}, "  Flag = False\n"},
        {"ordinal equal to its default", [](TTestThing& t) { t.SetI32(0); t.SetVisible(true); }, "  Flag = False\n"},
        {"ordinals away from their defaults",
         [](TTestThing& t) { t.SetI8(-5); t.SetU16(65535); t.SetI64(10000000000); t.SetVisible(false); },
         "  I8 = -5\n  U16 = 65535\n  I64 = 10000000000\n  Flag = False\n  Visible = False\n"},
        {"enumeration, set, colour by name and by number",
         [](TTestThing& t) { t.SetAlign(alClient); t.SetAnchors(5); t.SetColor(0x0000FF); },
         "  Flag = False\n  Align = alClient\n  Anchors = [akLeft, akRight]\n  Color = clRed\n"},
        {"colour without a name", [](TTestThing& t) { t.SetColor(0x123456); }, "  Flag = False\n  Color = 1193046\n"},
        {"floats: zero skipped", [](TTestThing& t) { t.SetRatio(0.5f); t.SetWidth(0); t.SetPrecise(-2.25); },
         "  Flag = False\n  Ratio = 0.5s\n  Precise = -2.25\n"},
        {"stored predicate", [](TTestThing& t) { t.SetHidden(7); }, "  Flag = False\n"},
        {"stored predicate passes", [](TTestThing& t) { t.SetHidden(8); }, "  Flag = False\n  Hidden = 8\n"},
        {"strings, binary, list, collection, sub-object",
         [](TTestThing& t) {
             // Characters outside ASCII are written as codes between the quoted pieces, so ü
             // becomes #252 and ß becomes #223.
             t.SetCaption(QStringLiteral("Grüße"));
             // The explicit length keeps this independent of a terminating zero; the two bytes
             // come out as 01FF.
             t.SetData(QByteArray("\x01\xFF", 2));
             t.lines.Add(QStringLiteral("a"));
             static_cast<TTestItem*>(t.items.Add())->SetWidth(3);
             // The size stays at its default of 10, so the font adds the Name line alone.
             t.font.SetName(QStringLiteral("Arial"));
         },
         "  Flag = False\n  Caption = 'Gr'#252#223'e'\n  Data = {\n    01FF}\n  Lines.Strings = (\n    'a')\n"
         "  Items = <\n    item\n      Width = 3\n    end>\n  Font.Name = 'Arial'\n"},
    };
    for (const Case& c : cases) {
        TTestThing thing(nullptr);
        thing.SetName(QStringLiteral("Thing1"));
        thing.items.Clear();
        c.change(thing);
        QString expected = QStringLiteral("object Thing1: TTestThing\n") + QString::fromUtf8(c.lines) + QStringLiteral("end\n");
        // Adds the empty collection for cases that don't mention Items. Their lines contain no
        // other "end", so the replacement hits the closing one. It puts Items last, so a case that
        // sets the font, which is written after Items, must spell out its Items line itself.
        if (!QString::fromUtf8(c.lines).contains(QStringLiteral("Items")))
            expected.replace(QStringLiteral("end\n"), QStringLiteral("  Items = <>\nend\n"));
        EXPECT_EQ(bodyOf(thing), expected) << c.what;
    }
}

// Redeclaring a property must replace the inherited entry, not append a second one, so both
// classes have equally long lists.
TEST(ComponentStreaming, RedeclaredPropertyKeepsItsSlot)
{
    const auto& props = TTestDerived::StaticClassInfo().Properties();
    ASSERT_EQ(props.size(), TTestThing::StaticClassInfo().Properties().size());
    const rtl::TPropInfo* visible = TTestDerived::StaticClassInfo().FindProperty(QStringLiteral("VISIBLE"));
    ASSERT_NE(visible, nullptr);
    // After Name and Tag come I8 to I64 at 2 to 8 and Flag at 9, so Visible is at 10. Comparing
    // addresses proves that the lookup returns the list entry itself.
    EXPECT_EQ(visible, &props[10]);  // Name, Tag, then its own place among TTestThing's
    EXPECT_EQ(*visible->Default, 0);
    TTestDerived d(nullptr);
    // False is the default in the derived class and is left out, whereas a TTestThing would write
    // it.
    d.SetVisible(false);
    EXPECT_FALSE(bodyOf(d).contains(QStringLiteral("Visible")));
}

// The text is already in the exact form the writer produces, including CRLF, property order and
// omitted defaults, so it can be compared unchanged. The integers sit at the limits of their
// types, and the inner object covers nested components and the changed default of Visible.
TEST(ComponentStreaming, TextToObjectsToTextIsStable)
{
    const QString text = QStringLiteral(
        "object Thing1: TTestThing\r\n  I8 = -128\r\n  U8 = 255\r\n  I16 = -32768\r\n  U16 = 65535\r\n"
        "  I32 = -2147483648\r\n  U32 = -1\r\n  I64 = -9223372036854775808\r\n  Flag = True\r\n"
        "  Align = alLeft\r\n  Anchors = [akTop]\r\n  Color = clBtnFace\r\n  Ratio = 0.1s\r\n  Width = 1E20\r\n"
        "  Precise = 0.3333333333333333\r\n  Caption = 'x'#1046\r\n  Data = {\r\n    00}\r\n"
        "  Lines.Strings = (\r\n    ''\r\n    'b')\r\n  Items = <\r\n    item\r\n      Width = 1\r\n    end\r\n"
        "    item\r\n      Width = 0\r\n    end>\r\n  Font.Name = 'Courier'\r\n  Font.Size = 12\r\n"
        "  object Inner: TTestDerived\r\n    Flag = False\r\n    Visible = True\r\n    Items = <>\r\n  end\r\nend\r\n");
    // No instance is passed, so the reader creates one from the class name, and the caller has to
    // free it.
    std::unique_ptr<rtl::TComponent> c(rtl::StreamObjectToComponent(rtl::ParseObjectText(text), nullptr));
    auto* thing = dynamic_cast<TTestThing*>(c.get());
    ASSERT_NE(thing, nullptr);
    // The text says -1 for this unsigned property: the writer shows 32-bit values as signed, and
    // the reader must restore all 32 bits.
    EXPECT_EQ(thing->fU32, 0xFFFFFFFFu);
    // clBtnFace is stored as its symbolic value, not as a resolved RGB colour. The cast is needed
    // because the constant doesn't fit a positive qint32.
    EXPECT_EQ(thing->fColor, static_cast<qint32>(0xFF00000F));
    EXPECT_EQ(thing->font.size, 12);
    EXPECT_EQ(thing->items.Count(), 2);
    ASSERT_EQ(thing->ComponentCount(), 1);
    EXPECT_EQ(thing->Components(0)->ClassName(), QStringLiteral("TTestDerived"));
    EXPECT_EQ(rtl::WriteObjectText(rtl::ComponentToStreamObject(*thing)), text);
    // Sends the same object through the binary form as well; comparing the text again shows that
    // no value was lost or changed on the way.
    std::unique_ptr<rtl::TComponent> again(rtl::BinaryToComponent(rtl::ComponentToBinary(*thing), nullptr));
    EXPECT_EQ(rtl::WriteObjectText(rtl::ComponentToStreamObject(*again)), text);
}

// Reads small bodies into an existing object and compares the exception class and message. The bad
// values are near misses: 128 is one above the qint8 range, alRight is not in the name list, and 1
// is no Boolean. Lines needs the path Lines.Strings, and I32 has no sub-properties.
TEST(ComponentStreaming, ReaderLooksNamesUpWithoutCaseAndReportsBadValues)
{
    struct Case {
        const char* body;
        const char* error;  // empty: reads
    } cases[] = {
        {"  CAPTION = 'x'\n  font.NAME = 'y'\n  align = ALCLIENT\n", ""},
        {"  Missing = 1\n", "EReadError: Error reading T1.Missing: Property Missing does not exist"},
        {"  I8 = 128\n", "EReadError: Error reading T1.I8: Invalid property value"},
        {"  Align = alRight\n", "EReadError: Error reading T1.Align: Invalid property value"},
        {"  Anchors = [akBottom]\n", "EReadError: Error reading T1.Anchors: Invalid property value"},
        {"  Flag = 1\n", "EReadError: Error reading T1.Flag: Invalid property value"},
        {"  Caption = 5\n", "EReadError: Error reading T1.Caption: Invalid property value"},
        {"  Color = clNoSuch\n", "EReadError: Error reading T1.Color: Invalid property value"},
        {"  I32.X = 1\n", "EReadError: Error reading T1.I32.X: Invalid property path"},
        {"  Lines = ('a')\n", "EReadError: Error reading T1.Lines: Invalid property path"},
        {"  object C: TNoSuchClass\n  end\n", "EClassNotFound: Class TNoSuchClass not found"},
        {"  object C: TTestThing\n  end\n  object c: TTestThing\n  end\n", ""},
    };
    for (const Case& c : cases) {
        TTestThing thing(nullptr);
        const QString text = QStringLiteral("object T1: TTestThing\n") + QString::fromUtf8(c.body) + QStringLiteral("end\n");
        QString error;
        try {
            // Passing an instance makes the reader fill it instead of creating one. The object
            // stays on the stack, so the returned pointer is not to be freed.
            rtl::StreamObjectToComponent(rtl::ParseObjectText(text), &thing);
        } catch (const rtl::Exception& e) {
            // The class name is part of the comparison, so an exception of the wrong type fails
            // even if its message is right.
            error = e.ClassName() + QStringLiteral(": ") + e.Message();
        }
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.body;
        // Applies to the case with mixed-case names and checks that the values really arrived,
        // including one in the font and an enumeration name in capitals.
        if (!*c.error && QString::fromUtf8(c.body).contains(QStringLiteral("CAPTION"))) {
            EXPECT_EQ(thing.caption, QStringLiteral("x"));
            EXPECT_EQ(thing.font.name, QStringLiteral("y"));
            EXPECT_EQ(thing.fAlign, alClient);
        }
        // The loading state has to end after a failed read as well as after a good one.
        EXPECT_FALSE(thing.Loading());
    }
}

TEST(ComponentStreaming, RegistryIsCaseInsensitive)
{
    // The registry returns the very object from StaticClassInfo, so comparing addresses is enough.
    // For an unknown name GetClass returns null, while FindClass throws.
    EXPECT_EQ(rtl::GetClass(QStringLiteral("ttestTHING")), &TTestThing::StaticClassInfo());
    EXPECT_EQ(rtl::GetClass(QStringLiteral("TNothing")), nullptr);
    EXPECT_THROW(rtl::FindClass(QStringLiteral("TNothing")), rtl::EClassNotFound);
    // Creates the object from a lower-case class name through the binary form. ClassName still
    // reports the declared spelling, because it comes from the class and not from the stream.
    std::unique_ptr<rtl::TComponent> c(rtl::BinaryToComponent(
        rtl::ObjectTextToBinary(QStringLiteral("object X: ttestderived\nend")), nullptr));
    EXPECT_EQ(c->ClassName(), QStringLiteral("TTestDerived"));
    EXPECT_EQ(c->Name(), QStringLiteral("X"));
}

} // namespace
