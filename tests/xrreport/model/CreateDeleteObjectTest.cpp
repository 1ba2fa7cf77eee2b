// The command that deletes a printed object keeping its text and brings it back from
// it: the text read back equal (and accepted by Free Pascal's converter), pasted
// objects named, moved and held inside their parent, unreadable texts leaving nothing
// behind, and the report's reordering of a band's objects as one undo step.

#include "platform/components/ComponentStreaming.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrcommon/xrObjectTextParser.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportCommands.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Constructing the fixture makes sure the GUI application exists before a test body runs, since
// the bodies build reports and labels straight away.
struct CreateDeleteObject : ::testing::Test {
    CreateDeleteObject() { tlytest::ensureGuiApplication(); }
};

// The converter is built on the first call and its path kept in a static, so later calls in the
// same process cost nothing. An empty result means the build failed, which the caller has to check
// before running it.
QString fpconv()
{
    static const QString program =
        tlytest::fpcProgram(tlytest::fixturePath(QStringLiteral("objectstream/fpconv.pas")));
    return program;
}

// Lists the direct children in component order. The reordering test relies on that order, so the
// names must not be sorted here.
QStringList namesIn(const rtl::TComponent& parent)
{
    QStringList names;
    for (int i = 0; i < parent.ComponentCount(); ++i)
        names << parent.Components(i)->Name();
    return names;
}

// Gives nullptr both when the name is unknown and when it belongs to something other than a label.
// Tests look labels up again through this after an undo or redo, because the object may have been
// created anew and an older pointer no longer refers to it.
TXRLabel* labelNamed(const TXRCustomReport& report, const char* name)
{
    return dynamic_cast<TXRLabel*>(report.FindComponentByName(QString::fromLatin1(name)));
}

// The parent owns the label, so callers never delete it. The constructor has already named it with
// the first free number, Label1 in an empty report. The default 50 x 14 size enters the expected
// positions of the paste test.
TXRLabel* addLabel(rtl::TComponent* parent, const char* text, qint32 left, qint32 top, qint32 width = 50,
                   qint32 height = 14)
{
    auto* label = new TXRLabel(parent);
    label->SetText(QString::fromLatin1(text));
    label->SetLeftPix(left);
    label->SetTopPix(top);
    label->SetWidthPix(width);
    label->SetHeightPix(height);
    return label;
}

} // namespace

TEST_F(CreateDeleteObject, DeletingAndUndoingBringsBackTheSameText)
{
    ASSERT_FALSE(fpconv().isEmpty()) << "fpc could not build the reference converter";
    TCalcReport report;
    TXRBand* band = report.Bands(DataBandIndex);
    // This neighbour takes the name Label1 and stays in the band throughout, so the later name
    // lists show that only the chosen label goes and that it returns behind the other.
    new TXRLabel(band);
    // Quotes in the text, and the ampersand and equals signs in the link below, have to survive
    // the trip through the object text.
    TXRLabel* label = addLabel(band, "Total: 'net'", 12, 3);
    label->ChangeName(QStringLiteral("Total"));
    label->SetWordWrap(true);
    label->SetHyperLink(QStringLiteral("http://example.org/?a=1&b=2"));
    // Taken before the command runs; every later text is compared with this one.
    const QString original = ComponentToText(*label);
    ASSERT_TRUE(original.startsWith(QStringLiteral("object Total: TXRLabel\r\n"))) << qPrintable(original);

    // An object together with an empty text makes a command whose first Execute deletes. The
    // default options leave out renaming and moving, so undo must restore the label exactly.
    auto command = std::make_shared<TCreateDeleteObjectCommand>(&report, label, QString(), band, TCreateDeleteOptions{},
                                                                QStringLiteral("Total"), QStringLiteral("TXRLabel"));
    EXPECT_EQ(command->GetData(), QStringLiteral("Type=CreateDeleteObject;ComponentName=;ClassName=TXRLabel;"
                                                 "Parent=DataBand"));
    // From here on the label is out of the report and its old pointer is not used again. The
    // command keeps the text instead and reports no object.
    command->Execute();
    EXPECT_EQ(command->Object(), nullptr);
    EXPECT_EQ(report.FindComponentByName(QStringLiteral("Total")), nullptr);
    EXPECT_EQ(namesIn(*band), QStringList({"Label1"}));
    EXPECT_EQ(command->ObjectText(), original);

    // Undo builds a label from the kept text. It has to be owned by the same band, know the same
    // report and stand in its old place, and the update lock must be back at zero.
    command->Undo();
    TXRLabel* back = labelNamed(report, "Total");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(command->Object(), back);
    EXPECT_EQ(back->Owner(), band);
    EXPECT_EQ(back->OwnReport(), &report);
    EXPECT_EQ(namesIn(*band), QStringList({"Label1", "Total"}));
    EXPECT_EQ(ComponentToText(*back).toStdString(), original.toStdString());
    EXPECT_EQ(report.LockCount(), 0);

    // The kept text is one that Free Pascal's own converter reads, and what it makes of
    // it reads back into a label with the same text.
    int code = -1;
    // The exit code starts at -1, so a run that never sets it fails the check below as well.
    const QByteArray binary = tlytest::runFileConverter(fpconv(), "t2b", original.toUtf8(), &code);
    ASSERT_EQ(code, 0) << "Free Pascal rejected\n" << qPrintable(original);
    TCalcReport other;
    // Declared after its report and therefore destroyed before it, while the band that is its
    // parent still exists. The comparison covers the header line too, so the name Total must have
    // been read in place of the one given on construction.
    TXRLabel copy(other.Bands(DataBandIndex));
    rtl::BinaryToComponent(binary, &copy);
    EXPECT_EQ(ComponentToText(copy).toStdString(), original.toStdString());

    command->Redo();
    EXPECT_EQ(report.FindComponentByName(QStringLiteral("Total")), nullptr);
    EXPECT_EQ(command->ObjectText(), original);
}

// A pasted object: named when its own name is missing or taken, moved 8 pixels from the
// object it copies, and pulled back inside its parent.
TEST_F(CreateDeleteObject, PastedObjectsAreNamedMovedAndHeldInsideTheirParent)
{
    // One paste: how the copied text is prepared, what the target already holds, and the header,
    // name and position expected afterwards. An unnamed header gets "Label1:" inserted without a
    // space, while a replaced name keeps the ": " that was there. The name "e" also occurs in the
    // word "object", so only the name after the keyword may change.
    struct Case {
        const char* name;
        bool onReport;          // pasted on the report itself, else into the data band
        const char* header;     // the header the copied text is given
        const char* objectName; // the name the caller gives
        const char* existing;   // a label of this name is in the band beforehand
        bool addToOldParent;
        qint32 left, top;       // of the copied object (50 x 14)
        const char* created;    // the header of the text created from
        const char* createdName;
        qint32 leftAfter, topAfter;
    };
    // The band is 40 pixels high; the page 794 x 1123 with 53-pixel margins, so an
    // object in a band ends at 688.
    const Case cases[] = {
        {"unnamed, moved 8 right and down", false, "object TXRLabel", "", "", true, 10, 4,
         "object Label1:TXRLabel", "Label1", 18, 12},
        {"unnamed while Label1 exists", false, "object TXRLabel", "", "Label1", true, 10, 4,
         "object Label2:TXRLabel", "Label2", 18, 12},
        {"its own name while free stays", false, "object Price: TXRLabel", "Price", "", true, 10, 4,
         "object Price: TXRLabel", "Price", 18, 12},
        {"its own name while taken is replaced", false, "object Price: TXRLabel", "Price", "Price", true, 10, 4,
         "object Label1: TXRLabel", "Label1", 18, 12},
        {"a name inside the keyword is not matched", false, "object e: TXRLabel", "e", "e", true, 10, 4,
         "object Label1: TXRLabel", "Label1", 18, 12},
        {"below the band's bottom", false, "object TXRLabel", "", "", true, 10, 35,
         "object Label1:TXRLabel", "Label1", 18, 26},
        {"beyond the right margin", false, "object TXRLabel", "", "", true, 690, 4,
         "object Label1:TXRLabel", "Label1", 638, 12},
        {"wholly before the start, not moved", false, "object TXRLabel", "", "", false, -50, -14,
         "object Label1:TXRLabel", "Label1", 0, 0},
        {"partly before the start stays", false, "object TXRLabel", "", "", false, -49, -13,
         "object Label1:TXRLabel", "Label1", -49, -13},
        {"on the report, beyond the page's right edge", true, "object TXRLabel", "", "", true, 790, 1120,
         "object Label1:TXRLabel", "Label1", 744, 1109},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        {
            // The source report is gone before the paste, so the text alone carries the object
            // across.
            TCalcReport source;
            TXRLabel* label = addLabel(source.Bands(DataBandIndex), "copied", c.left, c.top);
            text = ComponentToText(*label);
        }
        // The source report is fresh and has a single label, so its header reads Label1 in every
        // case and this replacement finds it.
        text.replace(QStringLiteral("object Label1: TXRLabel"), QString::fromLatin1(c.header));

        TCalcReport report;
        TXRBand* band = report.Bands(DataBandIndex);
        band->SetHeightPix(40);
        // The cast gives both branches one pointer type; a report and a band pointer have no
        // common type of their own.
        rtl::TComponent* parent = c.onReport ? static_cast<rtl::TComponent*>(&report) : band;
        if (*c.existing)
            (new TXRLabel(band))->ChangeName(QString::fromLatin1(c.existing));
        // Counted after the existing label is added, so the paste must raise it by exactly one,
        // also when the parent is the report and that label sits in the band.
        const int before = parent->ComponentCount();

        // No object but a text makes a command whose first Execute creates. AddToOldParent brings
        // the 8-pixel shift, UpdateBounds the pull back inside the parent, and CheckName the
        // replacement of a missing or taken name.
        TCreateDeleteObjectCommand paste(&report, nullptr, text, parent,
                                         {.AddToOldParent = c.addToOldParent, .UpdateBounds = true, .CheckName = true},
                                         QString::fromLatin1(c.objectName), QStringLiteral("TXRLabel"));
        paste.Execute();
        ASSERT_TRUE(paste.ObjectText().startsWith(QString::fromLatin1(c.created) + QStringLiteral("\r\n")))
            << qPrintable(paste.ObjectText());
        auto* pasted = dynamic_cast<TXRLabel*>(paste.Object());
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->Owner(), parent);
        EXPECT_EQ(parent->ComponentCount(), before + 1);
        EXPECT_EQ(pasted->Name(), QString::fromLatin1(c.createdName));
        EXPECT_EQ(pasted->Text(), QStringLiteral("copied"));
        // The shift comes first, then the limit. Left 690 becomes 698, which would end at 748, so
        // it is set to 688 - 50 = 638. Top 35 becomes 43, which would end at 57 in a band of 40,
        // so it is set to 26. On the report the limits are the page itself: 794 - 50 = 744 and
        // 1123 - 14 = 1109. At the start only an object wholly outside is pulled in: left -50 ends
        // at 0 and moves to 0, while -49 still shows one pixel and stays.
        EXPECT_EQ(pasted->LeftPix(), c.leftAfter);
        EXPECT_EQ(pasted->TopPix(), c.topAfter);

        // Once pasted, the object toggles as it stands: no second move, no new name.
        paste.Undo();
        EXPECT_EQ(parent->ComponentCount(), before);
        paste.Redo();
        // Fetched again because undo removed the first pasted label and redo created another.
        pasted = dynamic_cast<TXRLabel*>(paste.Object());
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->Name(), QString::fromLatin1(c.createdName));
        EXPECT_EQ(pasted->LeftPix(), c.leftAfter);
        EXPECT_EQ(pasted->TopPix(), c.topAfter);
        EXPECT_EQ(report.LockCount(), 0);
    }
}

TEST_F(CreateDeleteObject, TextsThatCannotBeReadLeaveNothingBehind)
{
    // The texts fail at different depths. The first two are refused for their class. The last two
    // fail while a property is read, when the object already has a name, which is why their
    // messages speak of Label1 although the text gives none.
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"unknown class", "object X: TNoSuchThing\r\nend\r\n", "Class TNoSuchThing not found"},
        {"a band is no pasted object", "object TXRBand\r\nend\r\n", "Invalid stream format"},
        {"unknown property", "object TXRLabel\r\n  NoSuch = 1\r\nend\r\n",
         "Error reading Label1.NoSuch: Property NoSuch does not exist"},
        {"millimetres beyond 32-bit pixels", "object TXRLabel\r\n  LeftMM = 1E30\r\nend\r\n",
         "Error reading Label1.LeftMM: Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCalcReport report;
        TXRBand* band = report.Bands(DataBandIndex);
        TCreateDeleteObjectCommand paste(&report, nullptr, QString::fromLatin1(c.text), band,
                                         {.AddToOldParent = true, .UpdateBounds = true, .CheckName = true}, QString(),
                                         QStringLiteral("TXRLabel"));
        // A missing exception is recorded without ending the test, so the checks after the block
        // still run for that case.
        try {
            paste.Execute();
            ADD_FAILURE() << "no failure";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
        // A label that was partly read must be gone from the band again. The command keeps the
        // text as it was given, without the inserted name, and the lock is released although
        // Execute threw.
        EXPECT_EQ(band->ComponentCount(), 0);
        EXPECT_EQ(paste.Object(), nullptr);
        EXPECT_EQ(paste.ObjectText(), QString::fromLatin1(c.text));
        EXPECT_EQ(report.LockCount(), 0);
        // The number is free again too: had the failed label kept it, the next name would be
        // Label2.
        EXPECT_EQ(GetUniqueObjectName(&report, 0, QStringLiteral("Label"), QString()), QStringLiteral("Label1"));
    }
    // With no report there is nothing to create in, so Execute returns 0 and makes no object.
    TCreateDeleteObjectCommand withoutReport(nullptr, nullptr, QStringLiteral("object TXRLabel\r\nend\r\n"), nullptr, {},
                                             QString(), QString());
    EXPECT_EQ(withoutReport.Execute(), 0);
    EXPECT_EQ(withoutReport.Object(), nullptr);
}

// A step recorded before an object is deleted still reaches the object that undo brings
// back from its text, and the one after that.
TEST_F(CreateDeleteObject, EarlierStepsFollowTheObjectThroughItsDeletion)
{
    TCalcReport report;
    TXRBand* band = report.Bands(DataBandIndex);
    TXRLabel* label = addLabel(band, "A", 10, 4);
    // Switched on after the label is set up, so the change from A to B is the first recorded step
    // and the deletion the second.
    report.FUseUndoRedo = true;
    label->SetText(QStringLiteral("B"));
    // ExecCommand both runs the command and records it, as the empty band right after shows.
    report.UndoRedoManager().ExecCommand(std::make_shared<TCreateDeleteObjectCommand>(
        &report, label, QString(), band, TCreateDeleteOptions{}, label->Name(), label->ClassName()));
    EXPECT_EQ(band->ComponentCount(), 0);

    QStringList seen;
    // Each round undoes the deletion (B) and the text change (A), then redoes the text change (B)
    // and the deletion (0 components). The second round works on a label created later than that
    // of the first, so a step holding on to an old pointer would fail here.
    for (int round = 0; round < 2; ++round) {
        report.Undo();
        seen << labelNamed(report, "Label1")->Text();
        report.Undo();
        seen << labelNamed(report, "Label1")->Text();
        report.Redo();
        seen << labelNamed(report, "Label1")->Text();
        report.Redo();
        seen << QString::number(band->ComponentCount());
    }
    EXPECT_EQ(seen, QStringList({"B", "A", "B", "0", "B", "A", "B", "0"}));

    // What a loaded template starts with: nothing to undo or redo.
    report.Undo();
    // The undo before this leaves a step on each list, so both have something to lose. The redo
    // that follows must then do nothing, and the restored label stays.
    report.ClearUndoRedo();
    EXPECT_TRUE(report.UndoRedoManager().UndoList().isEmpty());
    EXPECT_TRUE(report.UndoRedoManager().RedoList().isEmpty());
    report.Redo();
    EXPECT_EQ(band->ComponentCount(), 1);
}

TEST_F(CreateDeleteObject, ReorderingABandIsOneUndoStep)
{
    TCalcReport report;
    TXRBand* band = report.Bands(DataBandIndex);
    TXRLabel* first = addLabel(band, "one", 0, 0);
    addLabel(band, "two", 60, 0);
    TXRLabel* third = addLabel(band, "three", 120, 0);
    QStringList texts;
    for (int i = 0; i < 3; ++i)
        texts << ComponentToText(*band->Components(i));
    int changes = 0;
    QStringList events;
    // Counts change events, while the handler below collects the data passed with undo and redo
    // steps.
    report.OnChange = [&](rtl::TPersistent*) { ++changes; };
    report.OnUndoRedo = [&](rtl::TPersistent*, const QString& data) { events << data; };

    // Without undo the objects themselves move.
    report.SetObjectZOrder(first, 100);
    EXPECT_EQ(namesIn(*band), QStringList({"Label2", "Label3", "Label1"}));
    EXPECT_EQ(band->Components(2), first);
    report.SetObjectZOrder(first, -1);
    EXPECT_EQ(namesIn(*band), QStringList({"Label1", "Label2", "Label3"}));
    EXPECT_TRUE(report.UndoRedoManager().UndoList().isEmpty());

    report.FUseUndoRedo = true;
    first->SetText(QStringLiteral("uno"));
    // Reset after the text change, so that only the events of the reordering are counted.
    changes = 0;
    // With undo on, the labels are recreated from their texts, so the earlier pointers are no
    // longer used and labels are found by name. The whole move adds one step to the text change,
    // two in all, and fires a single change event. The new text "uno" must survive it.
    report.SetObjectZOrder(third, 0);
    EXPECT_EQ(namesIn(*band), QStringList({"Label3", "Label1", "Label2"}));
    EXPECT_EQ(labelNamed(report, "Label1")->Text(), QStringLiteral("uno"));
    EXPECT_EQ(report.UndoRedoManager().UndoList().size(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(report.LockCount(), 0);

    report.Undo();
    EXPECT_EQ(namesIn(*band), QStringList({"Label1", "Label2", "Label3"}));
    report.Undo();
    EXPECT_EQ(labelNamed(report, "Label1")->Text(), QStringLiteral("one"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ComponentToText(*band->Components(i)).toStdString(), texts[i].toStdString()) << i;
    // The first redo brings back the text change, the second the reordering.
    report.Redo();
    report.Redo();
    EXPECT_EQ(namesIn(*band), QStringList({"Label3", "Label1", "Label2"}));
    EXPECT_EQ(labelNamed(report, "Label1")->Text(), QStringLiteral("uno"));
    const QString step = QStringLiteral("Type=CreateDeleteObject;ComponentName=;ClassName=TXRLabel;Parent=DataBand");
    // The step reaches the handler as one string of six entries joined by a bar, for three labels.
    // The entries are alike because the labels share class and parent.
    EXPECT_EQ(events.at(0), QStringList(6, step).join(u'|'));

    // The place it already has is no step.
    report.SetObjectZOrder(labelNamed(report, "Label3"), -5);
    EXPECT_EQ(report.UndoRedoManager().UndoList().size(), 2);
}
