/*
 * Checks the conversions between QString and bytes against implementations that share no code with
 * them, such as the iconv program and python, and against fixed byte values. Most tests call the
 * functions directly, and the last sends inputs through named probes. The ANSI code page is state
 * of the whole process, so tests that change it hold a CodePageScope; the locale test likewise
 * puts back the environment variables it alters. Bytes are mostly compared as spaced hex, which
 * keeps a failure message readable.
 */
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace rtl;

namespace {

// A file that cannot be opened and an empty one both give an empty array, so callers that need
// content have to check for it.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// iconv(1) converts a file; its output file's bytes, or an empty array with a
// failure recorded when it fails.
QByteArray iconvFile(const QString& from, const QString& to, const QString& input, const QString& output)
{
    // Starting from a failing value means that a run which reports no status cannot pass as a
    // success.
    int status = -1;
    tlytest::runProgram(QStringLiteral("iconv"), {QStringLiteral("-f"), from, QStringLiteral("-t"), to,
                                                  QStringLiteral("-o"), output, input},
                        &status);
    EXPECT_EQ(status, 0) << "iconv -f " << qPrintable(from) << " -t " << qPrintable(to);
    return readFile(output);
}

// Gives uppercase pairs parted by spaces, such as "61 3F 62", the form in which the expected
// strings of the tests are written.
QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Restores the process-wide code page however a test ends.
struct CodePageScope {
    // The page is read when the object is made, so the scope has to be declared before the first
    // SetAnsiCodePage of a test.
    QString saved = AnsiCodePage();
    ~CodePageScope() { SetAnsiCodePage(saved); }
};

} // namespace

// Both directions start from independent data: the text must encode to the bytes iconv wrote, and
// those same bytes must decode to the text. An error made alike in both directions would slip
// through a plain round trip, but not through this.
TEST(Encoding, CodePagesAgreeWithIconvProgram)
{
    struct Case {
        const char* codePage;
        const char* text;
    };
    const Case cases[] = {
        {"windows-1252", "Grüße, café – “quoted” € ½ Œuvre ÿ"},
        {"windows-1251", "Привіт, світе! Ёлка № 5 — «ґ»"},
        {"cp866", "Привет, мир ░▒▓ ╔═╗ ё №"},
        {"iso-8859-2", "Zażółć gęślą jaźń ŘŠČ ő ű"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        const QString codePage = QString::fromLatin1(c.codePage);
        const QString text = QString::fromUtf8(c.text);
        const QString source = dir.filePath(QStringLiteral("text.utf8"));
        QFile file(source);
        // Every case reuses the same file name, so the text of the case before has to be cut off.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        // Closing flushes the text to disk before iconv, a separate process, reads it.
        file.close();

        const QByteArray expected = iconvFile(QStringLiteral("UTF-8"), codePage, source, dir.filePath(QStringLiteral("text.cp")));
        ASSERT_FALSE(expected.isEmpty()) << c.codePage;
        EXPECT_EQ(hex(AnsiFromString(text, codePage)), hex(expected)) << c.codePage;
        EXPECT_EQ(StringFromAnsi(expected, codePage), text) << c.codePage;
    }
}

// Every byte of each code page against python's own tables (an implementation
// apart from glibc). Bytes the code page leaves undefined in 80..9F read as the C1
// control of that number, as Windows reads them; others as U+FFFD.
TEST(Encoding, EveryByteAgreesWithPython)
{
    const char* codePages[] = {"windows-1252", "windows-1251", "cp866", "iso-8859-2", "windows-1253"};
    // Prints one line for each codec with 256 entries, each the character's number as four hex
    // digits, or "-" where python has no character for the byte.
    const QString script = QStringLiteral(
        "import sys\n"
        "for codec in sys.argv[1:]:\n"
        "    out = []\n"
        "    for b in range(256):\n"
        "        try: out.append('%04X' % ord(bytes([b]).decode(codec)))\n"
        "        except UnicodeDecodeError: out.append('-')\n"
        "    print(' '.join(out))\n");
    QStringList arguments = {QStringLiteral("-S"), QStringLiteral("-c"), script};
    for (const char* codePage : codePages)
        arguments << QString::fromLatin1(codePage);
    const QStringList lines = tlytest::runProgram(QStringLiteral("python3"), arguments).trimmed().split(u'\n');
    // The loops below index by page and by byte, so a short answer from python has to stop the
    // test here.
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(codePages)));
    for (size_t page = 0; page < std::size(codePages); ++page) {
        const char* codePage = codePages[page];
        const QStringList reference = lines[static_cast<qsizetype>(page)].split(u' ');
        ASSERT_EQ(reference.size(), 256) << codePage;
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        const QString decoded = StringFromAnsi(all, QString::fromLatin1(codePage));
        ASSERT_EQ(decoded.size(), 256) << codePage;
        for (int b = 0; b < 256; ++b) {
            // For instance, byte 81 of windows-1252 is undefined and must read as "0081", while
            // the undefined AA of windows-1253 lies above 9F and must read as "FFFD".
            QString expected = reference[b];
            if (expected == u"-")
                expected = b >= 0x80 && b <= 0x9F ? QStringLiteral("%1").arg(b, 4, 16, QLatin1Char('0')).toUpper()
                                                  : QStringLiteral("FFFD");
            EXPECT_EQ(QStringLiteral("%1").arg(decoded[b].unicode(), 4, 16, QLatin1Char('0')).toUpper(), expected)
                << codePage << " byte " << b;
        }
        // Every byte of those read back (undefined C1 bytes included) writes back unchanged.
        const QByteArray again = AnsiFromString(decoded, QString::fromLatin1(codePage));
        // A byte that read as U+FFFD has lost its identity, since several bytes can end there, so
        // it is left out of the way back.
        for (int b = 0; b < 256; ++b) {
            if (decoded[b].unicode() != 0xFFFD) {
                EXPECT_EQ(static_cast<unsigned char>(again[b]), b) << codePage;
            }
        }
    }
}

// Each character a code page cannot hold is one "?", and counted as one; a byte the page
// leaves undefined keeps its place and is no loss.
TEST(Encoding, UnmappableCharactersBecomeQuestionMarks)
{
    struct Case {
        const char* codePage;
        QString text;
        const char* expected;
        qsizetype replaced;
    };
    // U+0081 shows the rule for undefined bytes: windows-1252 has nothing at 81, so the control
    // passes through, but cp866 has a letter there and the control becomes a "?". In the same way
    // "€" has a place in windows-1251, at 88, while "é" has none.
    const Case cases[] = {
        {"windows-1252", QStringLiteral("a中b"), "61 3F 62", 1},
        {"windows-1252", QString::fromUtf8("x😀y"), "78 3F 79", 1},  // one mark for a surrogate pair
        {"windows-1252", QString(QChar(0xD800)) + u'z', "3F 7A", 1},   // a lone surrogate
        {"windows-1252", QStringLiteral("q") + QChar(0xDC00), "71 3F", 1},
        {"windows-1252", QString(QChar(0xD83D)), "3F", 1},            // a high surrogate at the end
        {"windows-1252", QString(QChar(0x81)) + QChar(0x80), "81 3F", 1},  // 81 is undefined, U+0080 is not 80
        {"windows-1251", QStringLiteral("é€"), "3F 88", 1},
        {"cp866", QString(QChar(0x81)), "3F", 1},
        {"iso-8859-2", QString(QChar(0x81)) + QStringLiteral("ä"), "81 E4", 0},
        {"windows-1252", QString(), "", 0},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so that a count left from the one before cannot stand in for a
        // missing result.
        qsizetype replaced = 0;
        EXPECT_EQ(hex(AnsiFromString(c.text, QString::fromLatin1(c.codePage), &replaced)), QString::fromLatin1(c.expected))
            << c.codePage << " " << qPrintable(c.text);
        EXPECT_EQ(replaced, c.replaced) << c.codePage << " " << qPrintable(c.text);
    }
    // The emoji is two code units but one character, so "é" and the emoji count as two losses, not
    // three.
    qsizetype replaced = 0;
    EXPECT_EQ(hex(Encode(QString::fromUtf8("aé😀"), TTextEncoding::Ascii, false, &replaced)), QStringLiteral("61 3F 3F"));
    EXPECT_EQ(replaced, 2);
}

// The locale the environment names: one that is not installed (none is, with LOCPATH
// at an empty folder) counts as C, but for one whose name says UTF-8, in any letter
// case, as the LANG an ssh client sends to a server that may lack it.
TEST(Encoding, ALocaleNotInstalledIsUtf8WhereItsNameSaysSo)
{
    QTemporaryDir none;
    ASSERT_TRUE(none.isValid());
    const char* const variables[] = {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"};
    // qgetenv gives a null array for a variable that is not set, which differs from one set to
    // nothing; the restoring loop at the end depends on that difference.
    QList<QByteArray> saved;
    for (const char* variable : variables)
        saved << qgetenv(variable);
    // The Windows page follows the language when the name says UTF-8: uk_UA.utf8 gives
    // windows-1251. With another charset the missing locale counts as C, so uk_UA.KOI8-U gives
    // windows-1252 for both pages. UTF-16 in a name is not taken for UTF-8.
    const struct {
        const char* variable;
        const char* locale;
        const char* ansi;
        const char* windows;
    } cases[] = {
        {"LANG", "de_DE.UTF-8", "UTF-8", "windows-1252"},
        {"LC_ALL", "uk_UA.utf8", "UTF-8", "windows-1251"},
        {"LC_CTYPE", "pl_PL.Utf-8@euro", "UTF-8", "windows-1250"},
        {"LANG", "en_US.UTF8", "UTF-8", "windows-1252"},
        {"LANG", "uk_UA.KOI8-U", "windows-1252", "windows-1252"},
        {"LANG", "de_DE", "windows-1252", "windows-1252"},
        {"LANG", "de_DE.UTF-16", "windows-1252", "windows-1252"},
    };
    for (const auto& c : cases) {
        // LC_ALL outranks LC_CTYPE, which outranks LANG, so one left over from the caller or an
        // earlier case could hide the variable under test. LOCPATH is in the list too and is
        // therefore set after this loop.
        for (const char* variable : variables)
            qunsetenv(variable);
        qputenv("LOCPATH", QFile::encodeName(none.path()));
        qputenv(c.variable, c.locale);
        const TLocaleCodePages pages = EnvironmentCodePages();
        EXPECT_EQ(pages.Ansi.toStdString(), c.ansi) << c.locale;
        EXPECT_EQ(pages.Windows.toStdString(), c.windows) << c.locale;
    }
    // The checks above are EXPECT and not ASSERT, so a mismatch still lets control come here and
    // restore the environment.
    for (qsizetype i = 0; i < saved.size(); ++i) {
        if (saved[i].isNull())
            qunsetenv(variables[i]);
        else
            qputenv(variables[i], saved[i]);
    }
}

TEST(Encoding, CodePageSettingAndUnknownNames)
{
    CodePageScope scope;
    // The test counts on windows-1252 being in force when it begins, so a test that changed the
    // page without restoring it would show up here.
    EXPECT_EQ(AnsiCodePage(), QStringLiteral("windows-1252"));
    EXPECT_EQ(hex(AnsiFromString(QStringLiteral("é"))), QStringLiteral("E9"));

    SetAnsiCodePage(QStringLiteral("windows-1251"));
    EXPECT_EQ(AnsiCodePage(), QStringLiteral("windows-1251"));
    // TTextEncoding::Ansi takes the page in force at the time of the call: the same enum value now
    // means windows-1251.
    EXPECT_EQ(hex(Encode(QStringLiteral("Жж"), TTextEncoding::Ansi)), QStringLiteral("C6 E6"));
    EXPECT_EQ(Decode(QByteArray("\xC6\xE6"), TTextEncoding::Ansi), QStringLiteral("Жж"));

    for (const char* bad : {"no-such-code-page", "", "windows-99999"}) {
        // Written out instead of EXPECT_THROW because the message is checked too: it has to name
        // the rejected page.
        try {
            SetAnsiCodePage(QString::fromLatin1(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EEncodingError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(bad))) << qPrintable(e.Message());
        }
        // A rejected name must leave the earlier setting in place, so the page is still
        // windows-1251 after each attempt.
        EXPECT_EQ(AnsiCodePage(), QStringLiteral("windows-1251"));
        EXPECT_THROW(AnsiFromString(QStringLiteral("x"), QString::fromLatin1(bad)), EEncodingError);
        EXPECT_THROW(StringFromAnsi(QByteArray("x"), QString::fromLatin1(bad)), EEncodingError);
    }
}

// The shared iconv handles give every thread its own right answer.
TEST(Encoding, ConvertsFromSeveralThreads)
{
    const QString codePages[] = {QStringLiteral("windows-1251"), QStringLiteral("cp866"), QStringLiteral("koi8-r")};
    const QString text = QStringLiteral("Съешь же ещё этих мягких булок").repeated(50);
    QByteArray expected[3];
    // The right answers are worked out before any thread starts; from then on the threads only
    // read them.
    for (int i = 0; i < 3; ++i)
        expected[i] = AnsiFromString(text, codePages[i]);
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run; the
        // rest is shared by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // Each thread moves to another page every round, and the starting points differ:
                // thread 0 begins with page 0 and thread 4 with page 1. With six threads and three
                // pages, the same page is often wanted by several at once.
                const int i = (t + round) % 3;
                // Threads only count mismatches, in an atomic, and the one assertion is made on
                // the main thread after the joins.
                if (AnsiFromString(text, codePages[i]) != expected[i] || StringFromAnsi(expected[i], codePages[i]) != text)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Cases checked against python's strict UTF-8 decoder as well.
TEST(Encoding, IsValidUtf8IsStrict)
{
    // Many entries sit on either side of a limit: ED9FBF is the last character before the
    // surrogates and EDA080 the first surrogate; F48FBFBF is U+10FFFF and F4908080 the number
    // after it; C1BF is an overlong form, and C2A9 a proper two-byte one. Others are cut short,
    // such as E282, or start with a continuation byte, such as 80.
    const char* cases[] = {
        "",          "616263",    "C2A9",      "C080",      "C1BF",     "E08080",   "E0A080",
        "EDA080",    "ED9FBF",    "EE8080",    "F08FBFBF",  "F0908080", "F48FBFBF", "F4908080",
        "F5808080",  "E282",      "C3",        "80",        "FF",       "E282AC",   "E228A1",
        "F09F9880",  "F09F98",    "61C3A962",  "C3A9C3",    "DFBF",     "C2",       "EFBFBF",
    };
    QString script = QStringLiteral(
        "import sys\n"
        "for h in sys.stdin.read().split():\n"
        "    h = '' if h == '-' else h\n"
        "    try: bytes.fromhex(h).decode('utf-8'); print('True')\n"
        "    except UnicodeDecodeError: print('False')\n");
    QByteArray input;
    // The script splits its input at white space, where an empty entry would vanish and shift
    // every later answer, so the empty case travels as "-".
    for (const char* c : cases)
        input += (*c ? QByteArray(c) : QByteArray("-")) + '\n';
    const QStringList reference =
        tlytest::runProgram(QStringLiteral("python3"), {QStringLiteral("-S"), QStringLiteral("-c"), script}, nullptr, input)
            .trimmed()
            .split(u'\n');
    ASSERT_EQ(reference.size(), static_cast<qsizetype>(std::size(cases)));
    int valid = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const bool result = IsValidUtf8(QByteArray::fromHex(cases[i]));
        valid += result;
        EXPECT_EQ(result ? QStringLiteral("True") : QStringLiteral("False"), reference[static_cast<qsizetype>(i)])
            << cases[i];
    }
    // At least six inputs must be valid and at least six invalid, so a list that has drifted to
    // one side cannot make the comparison above meaningless.
    EXPECT_GT(valid, 5);
    EXPECT_LT(valid, static_cast<int>(std::size(cases)) - 5);
}

// Files in every encoding made by iconv(1) from the same texts, read by the file rule.
TEST(Encoding, DecodeTextReadsFilesInEveryEncoding)
{
    CodePageScope scope;
    struct Case {
        const char* fixture;
        const char* iconvName;  // what iconv(1) writes
        const char* bom;        // hex of the mark put before it
        TTextEncoding encoding;
        const char* codePage;   // the ANSI setting while reading
    };
    // latin.txt in windows-1252 is the case that falls back to ANSI without a mark. One multi.txt
    // case reads under windows-1251 to show that a UTF-8 mark wins over the setting.
    const Case cases[] = {
        {"latin.txt", "UTF-8", "", TTextEncoding::Utf8, "windows-1252"},
        {"latin.txt", "UTF-8", "EFBBBF", TTextEncoding::Utf8, "windows-1252"},
        {"latin.txt", "windows-1252", "", TTextEncoding::Ansi, "windows-1252"},
        {"multi.txt", "UTF-8", "", TTextEncoding::Utf8, "windows-1252"},
        {"multi.txt", "UTF-8", "EFBBBF", TTextEncoding::Utf8, "windows-1251"},
        {"multi.txt", "UTF-16LE", "FFFE", TTextEncoding::Utf16LE, "windows-1252"},
        {"multi.txt", "UTF-16BE", "FEFF", TTextEncoding::Utf16BE, "windows-1252"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SetAnsiCodePage(QString::fromLatin1(c.codePage));
        const QString source = tlytest::fixturePath(QStringLiteral("platform/encoding/") + QLatin1String(c.fixture));
        const QString text = QString::fromUtf8(readFile(source));
        ASSERT_FALSE(text.isEmpty()) << c.fixture;
        // iconv writes no mark when the byte order is part of the name, as in UTF-16LE, so the
        // test puts it in front itself.
        const QByteArray bytes = QByteArray::fromHex(c.bom) +
                                 iconvFile(QStringLiteral("UTF-8"), QString::fromLatin1(c.iconvName), source,
                                           dir.filePath(QStringLiteral("out")));
        // No case expects Ascii, so a call that leaves the variable untouched fails the check.
        TTextEncoding detected = TTextEncoding::Ascii;
        EXPECT_EQ(DecodeText(bytes, &detected), text) << c.fixture << " in " << c.iconvName;
        EXPECT_EQ(detected, c.encoding) << c.fixture << " in " << c.iconvName;
        // Encoding goes back to the very bytes that were read, with a mark asked for just when the
        // case has one.
        EXPECT_EQ(hex(Encode(text, c.encoding, *c.bom != 0)), hex(bytes)) << c.fixture << " in " << c.iconvName;
    }

    // Without a mark, bytes that are no valid UTF-8 follow the code page setting.
    SetAnsiCodePage(QStringLiteral("windows-1251"));
    TTextEncoding detected = TTextEncoding::Utf8;
    // CF opens a two-byte character, but F0 is no continuation byte, so the bytes cannot be UTF-8
    // and are read as windows-1251.
    EXPECT_EQ(DecodeText(QByteArray("\xCF\xF0\xE8", 3), &detected), QStringLiteral("При"));
    EXPECT_EQ(detected, TTextEncoding::Ansi);
}

TEST(Encoding, MarksAndSmallEncodings)
{
    struct BomCase {
        const char* bytes;
        bool found;
        TTextEncoding encoding;
        int length;
    };
    // A mark cut short is no mark: EFBB has two of the three bytes and FF one of two. For these
    // the encoding must still be Ansi and the length 0, the values the loop sets before the call.
    const BomCase marks[] = {
        {"EFBBBF41", true, TTextEncoding::Utf8, 3},   {"EFBB", false, TTextEncoding::Ansi, 0},
        {"FFFE4100", true, TTextEncoding::Utf16LE, 2}, {"FEFF0041", true, TTextEncoding::Utf16BE, 2},
        {"FF", false, TTextEncoding::Ansi, 0},          {"", false, TTextEncoding::Ansi, 0},
    };
    for (const BomCase& m : marks) {
        TTextEncoding encoding = TTextEncoding::Ansi;
        int length = 0;
        EXPECT_EQ(DetectBom(QByteArray::fromHex(m.bytes), encoding, length), m.found) << m.bytes;
        EXPECT_EQ(encoding, m.encoding) << m.bytes;
        EXPECT_EQ(length, m.length) << m.bytes;
    }

    EXPECT_EQ(hex(Encode(QString::fromUtf8("aé😀"), TTextEncoding::Ascii)), QStringLiteral("61 3F 3F"));
    // Ascii and Ansi have no mark, so asking for one adds nothing to the bytes.
    EXPECT_EQ(hex(Encode(QStringLiteral("a"), TTextEncoding::Ascii, true)), QStringLiteral("61"));
    EXPECT_EQ(hex(Encode(QStringLiteral("é"), TTextEncoding::Ansi, true)), QStringLiteral("E9"));
    EXPECT_EQ(Decode(QByteArray("A\xE9", 2), TTextEncoding::Ascii), QStringLiteral("A") + QChar(0xFFFD));
    // An odd last byte of UTF-16 is no code unit.
    EXPECT_EQ(Decode(QByteArray("A\0B", 3), TTextEncoding::Utf16LE), QStringLiteral("A"));
    // The length is given because the last byte is zero, which a plain C string would take for its
    // end. D83D DE00 is the surrogate pair of the emoji.
    EXPECT_EQ(Decode(QByteArray("\xD8\x3D\xDE\x00", 4), TTextEncoding::Utf16BE), QString::fromUtf8("😀"));
    // Lone surrogates write to UTF-8 as U+FFFD; a pair as one character.
    EXPECT_EQ(hex(Encode(QString(QChar(0xD800)) + u'a' + QChar(0xDC00) + QString::fromUtf8("😀"), TTextEncoding::Utf8)),
              QStringLiteral("EF BF BD 61 EF BF BD F0 9F 98 80"));
    // Tab and "~" are inside the range; U+0080, in the next check, is the first character beyond
    // it.
    EXPECT_TRUE(IsAscii(QStringLiteral("SELECT 1\t~")));
    EXPECT_FALSE(IsAscii(QString(QChar(0x80))));
}

// WriteUtf8 takes ASCII eight and four code units at a time and runs of two-byte
// characters whole: every character of the basic plane, at each place in and around
// such a block, among ASCII and in a run of its own, comes out as Qt's encoder writes
// it; a surrogate pair across a block's end is one character, a lone one U+FFFD.
TEST(Encoding, WriteUtf8KeepsEveryCharacterAtEveryPlace)
{
    const auto written = [](const QString& text) {
        // Three bytes for each code unit always suffice: a character of the basic plane takes at
        // most three, and a surrogate pair takes four for its two units. WriteUtf8 returns the
        // number of bytes written, and the buffer is cut to that.
        QByteArray out(3 * text.size(), Qt::Uninitialized);
        out.truncate(WriteUtf8(reinterpret_cast<const char16_t*>(text.constData()), text.size(), out.data()));
        return out;
    };
    const QString ascii = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    for (char32_t code = 1; code < 0x10000; ++code) {
        // Surrogates are no characters by themselves; the named cases further down cover them.
        if (code >= 0xD800 && code < 0xE000)
            continue;
        const QChar c{char16_t(code)};
        // The first and last unit of an eight-unit block, either side of a four-unit
        // step, and the first of the next block.
        for (const int at : {0, 3, 4, 7, 8}) {
            // The character replaces one letter and always has eight more after it: at 8 the text
            // has 17 units, so a full block of plain ASCII still follows.
            QString text = ascii.left(at + 9);
            text[at] = c;
            // ASSERT ends the test at the first wrong character; a fault that touched a whole
            // range would otherwise print thousands of messages.
            ASSERT_EQ(written(text), text.toUtf8()) << "U+" << std::hex << quint32(code) << " at " << std::dec << at;
        }
        // Eleven in a row are more than one eight-unit block and leave a rest of three. The "z",
        // the two-byte letter and the last c then make the writer change between kinds of
        // character.
        const QString run = QString(11, c) + u'z' + QChar(0x416) + c;
        ASSERT_EQ(written(run), run.toUtf8()) << "a run of U+" << std::hex << quint32(code);
    }
    const QChar high(0xD83D), low(0xDE00), cyrillic(0x416);
    struct Case {
        const char* name;
        QString text;
        QString shown;  // the text with each lone surrogate as U+FFFD
    };
    // In the first case seven letters put the high surrogate in the last unit of a block and the
    // low one in the first unit of the next. The expected text has U+FFFD already in place, so the
    // comparison does not depend on how Qt's encoder treats lone surrogates.
    const Case cases[] = {
        {"pair across an eight-unit block", ascii.left(7) + high + low + u'h', ascii.left(7) + high + low + u'h'},
        {"lone high at a block's end", ascii.left(7) + high + ascii.left(8), ascii.left(7) + QChar(0xFFFD) + ascii.left(8)},
        {"lone low after a two-byte run", QString(3, cyrillic) + low + cyrillic, QString(3, cyrillic) + QChar(0xFFFD) + cyrillic},
        {"high before a two-byte character", QString(2, cyrillic) + high + cyrillic, QString(2, cyrillic) + QChar(0xFFFD) + cyrillic},
        {"high as the last unit", ascii.left(8) + high, ascii.left(8) + QChar(0xFFFD)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(written(c.text)), hex(c.shown.toUtf8())) << c.name;
}

TEST(Encoding, ProbesEndToEnd)
{
    // An input holds the probe's arguments parted by tabs. An output that begins with "!" stands
    // for an exception, given as its class and message.
    struct Case {
        const char* probe;
        QList<QPair<QString, QString>> inputsAndOutputs;
    };
    // The extended values are little-endian, with the exponent in the last two bytes: 1 has 3FFF.
    // The smallest double is 2 to the power of -1074, so it has 3FFF less 1074, which is 3BCD.
    // Going back, 4400 means 2 to the power of 1025, too large for a double, and so gives inf. For
    // -inf the sign bit turns 7FFF into FFFF.
    const Case cases[] = {
        {"AnsiToBytes",
         {{QStringLiteral("windows-1251\tЖ€x"), QStringLiteral("C68878")},
          {QStringLiteral("\tä中"), QStringLiteral("E43F")},
          {QStringLiteral("klingon\tx"), QStringLiteral("!EEncodingError: Code page \"klingon\" is not supported")}}},
        {"BytesToAnsi",
         {{QStringLiteral("cp866\t8FE0A8"), QStringLiteral("При")},
          {QStringLiteral("windows-1252\t819D"), QString(QChar(0x81)) + QChar(0x9D)}}},
        {"IsValidUtf8",
         {{QStringLiteral("EDA080"), QStringLiteral("False")}, {QStringLiteral("F48FBFBF"), QStringLiteral("True")}}},
        {"DecodeText",
         {{QStringLiteral("FFFE410009000A00"), QStringLiteral("A\\t\\n")},
          {QStringLiteral("C3A9"), QStringLiteral("é")},
          {QStringLiteral("E9"), QStringLiteral("é")}}},
        {"DoubleToExtended",
         {{QStringLiteral("1"), QStringLiteral("0000000000000080FF3F")},
          {QStringLiteral("-inf"), QStringLiteral("0000000000000080FFFF")},
          {QStringLiteral("4.9406564584124654e-324"), QStringLiteral("0000000000000080CD3B")}}},
        {"CodePagesOfLocale",
         {{QStringLiteral("UTF-8\tuk_UA.UTF-8"), QStringLiteral("UTF-8\twindows-1251")},
          {QStringLiteral("ANSI_X3.4-1968\tC"), QStringLiteral("windows-1252\twindows-1252")},
          {QStringLiteral("UTF-8\tC.UTF-8"), QStringLiteral("UTF-8\twindows-1252")},
          {QStringLiteral("KOI8-U\tuk_UA.KOI8-U"), QStringLiteral("KOI8-U\twindows-1251")},
          {QStringLiteral("ISO-8859-2\tpl_PL"), QStringLiteral("ISO-8859-2\twindows-1250")},
          {QStringLiteral("UTF-8\tru_RU.UTF-8@latin"), QStringLiteral("UTF-8\twindows-1251")},
          {QStringLiteral("UTF-8\tde_DE.UTF-8"), QStringLiteral("UTF-8\twindows-1252")},
          {QStringLiteral("UTF-8\tel_GR.UTF-8"), QStringLiteral("UTF-8\twindows-1253")},
          {QStringLiteral("\t"), QStringLiteral("windows-1252\twindows-1252")}}},
        {"ExtendedToDouble",
         {{QStringLiteral("0000000000000080FF3F"), QStringLiteral("1")},
          {QStringLiteral("00000000000000800044"), QStringLiteral("inf")},
          {QStringLiteral("00"), QStringLiteral("!EArgumentException: an extended value has 10 bytes, not 1")}}},
    };
    for (const Case& c : cases) {
        // The two lists are filled side by side, because a probe gets all its inputs in one call
        // and its answers are compared by position.
        QStringList inputs, expected;
        for (const auto& [input, output] : c.inputsAndOutputs) {
            inputs << input;
            expected << output;
        }
        EXPECT_EQ(tlytest::runProbe(QString::fromLatin1(c.probe), inputs), expected) << c.probe;
    }
}
