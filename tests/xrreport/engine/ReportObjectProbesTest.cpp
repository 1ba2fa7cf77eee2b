// The report object's probes, run end to end through xrprobe on the template fixtures.

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs the probes as separate calls, so what is checked is their printed text. A probe takes one
// input line, with its fields separated by tabs, and answers with one line; an exception comes
// back as text that starts with "!" and the class name.
TEST(ReportObjectProbes, ReachTheRoutines)
{
    const QString orders = tlytest::fixturePath(QStringLiteral("report/orders.drq"));
    const QString broken = tlytest::fixturePath(QStringLiteral("report/broken-classes.drq"));
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.drq"));
    // The extra list holds options for the probe, such as the pair that makes the comma the
    // decimal separator, so that '2,5' reads as 2.5.
    struct Case { const char* probe; QString input; QStringList extra; QString output; };
    const Case cases[] = {
        // Portrait A4 (794 pixels) less two 10 mm margins (38 pixels each), in two columns.
        {"BandWidth", orders + QStringLiteral("\t4"), {}, QStringLiteral("359")},
        {"BandWidth", orders + QStringLiteral("\t8"), {}, QStringLiteral("718")},
        // 14 mm top margin (53), then the visible bands 0 to 3: 12, 6, 5 and 5 mm.
        {"BandRect", orders + QStringLiteral("\t4"), {}, QStringLiteral("38,159,397,178")},
        {"ExpressionValue", orders + QStringLiteral("\tSum <<<2*3>>>"), {}, QStringLiteral("Sum 6")},
        {"ExpressionValue", orders + QStringLiteral("\t1 + * 2"), {},
         QStringLiteral("!Exception: CalcErr-00006: Two adjacent operators found: '+' and '*'.")},
        {"ParseCondition", orders + QStringLiteral("\t'2,5'"), {QStringLiteral("--set"), QStringLiteral("DecimalSeparator=,")},
         QStringLiteral("2.5")},
        {"LastLoadingErrros", broken, {},
         QStringLiteral("Class TXRGadget not found\tClass TConnectionAttrs cannot be placed in a report")},
        {"AsText", QStringLiteral("/nowhere/none.drq"), {},
         QStringLiteral("!EFOpenError: Cannot open file \"/nowhere/none.drq\". No such file or directory")},
        {"ExpandFilePath", QFileInfo(orders).path() + QStringLiteral("/t.drq\tfpbinmake.pas"), {},
         QFileInfo(orders).path() + QStringLiteral("/fpbinmake.pas")},
        {"ExpandFolderPath", QStringLiteral("/a/b.drq\t..\\\\nowhere"), {}, QStringLiteral("..\\\\nowhere")},
    };
    for (const Case& c : cases) {
        const QStringList out = tlytest::runProbe(QString::fromLatin1(c.probe), {c.input}, c.extra);
        // Stops here on a wrong line count, because out[0] is read next.
        ASSERT_EQ(out.size(), 1) << c.probe;
        EXPECT_EQ(out[0].toStdString(), c.output.toStdString()) << c.probe;
    }
    for (const char* form : {"text", "binary"}) {
        // Both forms are written to the same path, so the second pass also shows that an existing
        // file is replaced. The probe answers with the byte count, which has to equal the size on
        // disk.
        const QStringList out = tlytest::runProbe(QStringLiteral("SaveToFile"),
                                                  {orders + u'\t' + saved + u'\t' + QLatin1String(form)});
        ASSERT_EQ(out.size(), 1) << form;
        EXPECT_EQ(out[0].toLongLong(), QFileInfo(saved).size()) << form;
        EXPECT_GT(out[0].toLongLong(), 1000) << form;
        // Either form has to read back as the same text. The line break appears as the four
        // characters \r\n, since an answer is a single line, and value(0) gives an empty string
        // rather than a crash if nothing came back.
        const QStringList text = tlytest::runProbe(QStringLiteral("AsText"), {saved});
        EXPECT_TRUE(text.value(0).startsWith(QStringLiteral("object TXRReport\\r\\n"))) << form;
    }
}
