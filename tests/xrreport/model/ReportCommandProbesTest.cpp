// The report's edit commands run end to end through xrprobe: each property command run,
// undone and redone with its text, a paste, and a band's reordering.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Most rows print the value after the run, after undo and after redo, followed by the command's
// text. For LeftPix that is 25, 0, 25. A redo that does not repeat the run, or an undo that misses
// the old value, shows up as a differing column.
TEST(ReportCommandProbes, EachCommandTogglesAndNamesItself)
{
    struct Case { const char* probe; const char* input; const char* output; };
    // Fields are separated by tabs, and line breaks inside a value are printed as \r\n in visible
    // characters. The rename row names the component Caption, not Label1, because the text is
    // taken when the new name is in place. The second paste keeps its LeftMM of 190, which is 718
    // pixels at 96 per inch. The z-order rows give the number of labels, the index to move, its
    // target and whether to undo; the second column shows the old order again only when undo is
    // asked for.
    const Case cases[] = {
        {"TChangeStringPropertyCommand", "TXRLabel\tHyperlink\thttp://x",
         "http://x\t\thttp://x\tType=ChangeStringProperty;ComponentName=Label1;PropertyName=Hyperlink"},
        {"TChangeStringListPropertyCommand", "ReportOptions\tVariables\tX=1",
         "X=1\\r\\n\t\tX=1\\r\\n\tType=ChangeStringListProperty;ComponentName=ReportOptions;PropertyName=Variables"},
        {"TChangeIntegerPropertyCommand", "TXRLabel\tLeftPix\t25",
         "25\t0\t25\tType=ChangeIntegerProperty;ComponentName=Label1;PropertyName=LeftPix"},
        {"TChangeSinglePropertyCommand", "TXRLabel\tTopMM\t2.5",
         "2.5\t0\t2.5\tType=ChangeSingleProperty;ComponentName=Label1;PropertyName=TopMM"},
        {"TInvertBooleanPropertyCommand", "TXRLabel\tWordWrap",
         "1\t0\t1\tType=InvertBooleanProperty;ComponentName=Label1;PropertyName=WordWrap"},
        {"TChangeNamePropertyCommand", "TXRLabel\tCaption",
         "Caption\tLabel1\tCaption\tType=ChangeNameProperty;ComponentName=Caption;PropertyName=Name"},
        {"TChangeDataSourceTypePropertyCommand", "DataOptions\t2",
         "2\t0\t2\tType=ChangeDataSourceTypeProperty;ComponentName=DataOptions;PropertyName=DataSourceType"},
        {"TChangeDatasetTypePropertyCommand", "DataOptions\t1",
         "1\t0\t1\tType=ChangeDatasetTypeProperty;ComponentName=DataOptions;PropertyName=DatasetType"},
        {"TChangeImageTypePropertyCommand", "TXRImage\t2",
         "2\t0\t2\tType=ChangeImageTypeProperty;ComponentName=Image1;PropertyName=ImageType"},
        {"TChangeDuplexModePropertyCommand", "ReportOptions\t3",
         "3\t0\t3\tType=ChangeDuplexModeProperty;ComponentName=ReportOptions;PropertyName=DuplexMode"},
        {"TChangeReportFormatPropertyCommand", "ReportOptions\t1",
         "1\t0\t1\tType=ChangeReportFormatProperty;ComponentName=ReportOptions;PropertyName=Format"},
        {"TChangeCheckboxTypePropertyCommand", "TXRCheckbox\t2",
         "2\t0\t2\tType=ChangeCheckboxTypeProperty;ComponentName=Checkbox1;PropertyName=CheckboxType"},
        {"TCreateDeleteObjectCommand", "object TXRLabel\\r\\nend\\r\\n\tDataBand\t1\t1\t1\t\tTXRLabel\tLabel1",
         "object Label2:TXRLabel\\r\\nend\\r\\n\tLabel2\t8\t8"},
        {"TCreateDeleteObjectCommand", "object TXRLabel\\r\\n  LeftMM = 190\\r\\nend\\r\\n\t\t0\t1\t0\t\tTXRLabel\t",
         "object TXRLabel\\r\\n  LeftMM = 190\\r\\nend\\r\\n\tLabel1\t718\t0"},
        {"SetObjectZOrder", "3\t2\t0\t1", "Label3,Label1,Label2\tLabel1,Label2,Label3"},
        {"SetObjectZOrder", "3\t0\t100\t0", "Label2,Label3,Label1\tLabel2,Label3,Label1"},
    };
    for (const Case& c : cases) {
        const QStringList out = tlytest::runProbe(QString::fromLatin1(c.probe), {QString::fromUtf8(c.input)});
        // The output is indexed on the next line, so a probe that printed nothing has to stop the
        // test here.
        ASSERT_EQ(out.size(), 1) << c.probe;
        // Some probes appear in more than one row, so the input is printed too to tell them apart.
        EXPECT_EQ(out[0].toStdString(), std::string(c.output)) << c.probe << " " << c.input;
    }
}
