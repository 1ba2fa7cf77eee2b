// The component framework: names and ownership, assignment errors, collections.

#include "platform/components/Classes.h"
#include "platform/rtl/rtlExceptions.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>

// Readable failure output for texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#include <memory>
#include <vector>

namespace {

// Log that the TTracked destructors append to. While it is null nothing is recorded, so a test
// points it at its own vector and must clear it before that vector goes away.
std::vector<QString>* destroyed = nullptr;

class TTracked : public rtl::TComponent {
public:
    using TComponent::TComponent;
    // A derived destructor body runs before the TComponent destructor, so the name is still
    // readable here, and an owner logs itself before its base class frees what it owns.
    ~TTracked() override
    {
        if (destroyed)
            destroyed->push_back(Name());
    }
};

// Tries candidate names beside a sibling called Label1; an empty error text means the name is
// accepted. LABEL1 is a well-formed identifier and fails just because it matches Label1 without
// regard to case.
TEST(Classes, ComponentNamesFollowIdentifierRulesAndAreUniquePerOwner)
{
    struct Case {
        const char* name;
        const char* error;
    } cases[] = {
        {"Label2", ""}, {"_x", ""}, {"", ""}, {"1abc", "''1abc'' is not a valid component name"},
        {"a b", "''a b'' is not a valid component name"}, {"a.b", "''a.b'' is not a valid component name"},
        {"Ärger", "''Ärger'' is not a valid component name"}, {"LABEL1", "A component named LABEL1 already exists"},
    };
    rtl::TComponent owner;
    auto* first = new rtl::TComponent(&owner);
    first->SetName(QStringLiteral("Label1"));
    for (const Case& c : cases) {
        auto* other = new rtl::TComponent(&owner);
        QString error;
        try {
            other->SetName(QString::fromUtf8(c.name));
        } catch (const rtl::EComponentError& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.name;
        // Deleting the component also takes it out of the owner, so an accepted name such as
        // Label2 doesn't linger and the next case again competes with Label1 alone.
        delete other;
    }
    // The lookup ignores case. It also shows that the rejected attempt to use LABEL1 did not
    // displace the entry of the first component.
    EXPECT_EQ(owner.FindComponent(QStringLiteral("label1")), first);
    first->SetName(QStringLiteral("LABEL1"));  // renaming itself is no duplicate
    EXPECT_EQ(first->Name(), QStringLiteral("LABEL1"));
}

// Two owners; the first holds "Alpha", "Beta" and an unnamed one, in that order.
struct Owners {
    // Declared before the pointers, because their initialisers pass &owner. The owner frees a, b
    // and c, so these are plain pointers, and they dangle once a step deletes the component or
    // destroys the owner's contents.
    rtl::TComponent owner, other;
    rtl::TComponent* a = new rtl::TComponent(&owner);
    rtl::TComponent* b = new rtl::TComponent(&owner);
    rtl::TComponent* c = new rtl::TComponent(&owner);
    std::unique_ptr<rtl::TComponent> loose;  // one taken out of its owner
    Owners()
    {
        a->SetName(QStringLiteral("Alpha"));
        b->SetName(QStringLiteral("Beta"));
    }
};

// Joins the names in ownership order. An unnamed component adds an empty piece, so the untouched
// fixture gives "Alpha,Beta," with a trailing comma for c.
QString namesInOrder(const rtl::TComponent& owner)
{
    QStringList names;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        names << owner.Components(i)->Name();
    return names.join(u',');
}

// What FindComponent returns, by name: "-" for none, "?" for one owned elsewhere.
QString found(const rtl::TComponent& owner, const char* query)
{
    const rtl::TComponent* c = owner.FindComponent(QString::fromUtf8(query));
    if (!c)
        return QStringLiteral("-");
    // A table that still lists a component after it has moved would return it here. The "?"
    // matches no expected name in the cases, so such a stale entry fails the test.
    return c->Owner() == &owner ? c->Name() : QStringLiteral("?");
}

// Runs the steps of a case on a fresh pair of owners, then checks the error text, the order of the
// first owner's components and the lookups in both owners. The checks also run after a failing
// step, so they prove that a refused rename or move leaves names and ownership as they were.
TEST(Classes, NameLookupFollowsRenamesMovesAndDestruction)
{
    struct Case {
        const char* name;
        std::function<void(Owners&)> steps;
        const char* error;   // of the last step; "" for none
        const char* order;   // the first owner's components
        std::vector<std::pair<const char*, const char*>> owner, other;  // query, found name
    } cases[] = {
        {"rename frees the old name", [](Owners& o) {
             // The old name has to be released first, otherwise naming the new component ALPHA
             // would count as a duplicate. The newcomer goes to the end, behind the unnamed one,
             // which gives "Gamma,Beta,,ALPHA".
             o.a->SetName(QStringLiteral("Gamma"));
             (new rtl::TComponent(&o.owner))->SetName(QStringLiteral("ALPHA"));
         }, "", "Gamma,Beta,,ALPHA", {{"alpha", "ALPHA"}, {"gamma", "Gamma"}}, {}},
        {"rename in other case keeps the entry", [](Owners& o) { o.a->SetName(QStringLiteral("ALPHA")); },
         "", "ALPHA,Beta,", {{"Alpha", "ALPHA"}}, {}},
        {"clearing a name drops it", [](Owners& o) { o.a->SetName(QString()); },
         "", ",Beta,", {{"alpha", "-"}, {"", "-"}}, {}},
        {"rename onto a taken name fails", [](Owners& o) { o.b->SetName(QStringLiteral("aLPHA")); },
         "A component named aLPHA already exists", "Alpha,Beta,", {{"alpha", "Alpha"}, {"beta", "Beta"}}, {}},
        {"removal drops the name", [](Owners& o) {
             // After removal the owner no longer frees the component, so loose takes it over. The
             // name Alpha is then free for c, and the order becomes "Beta,Alpha".
             o.owner.RemoveComponent(o.a);
             o.loose.reset(o.a);
             o.c->SetName(QStringLiteral("Alpha"));
         }, "", "Beta,Alpha", {{"ALPHA", "Alpha"}}, {}},
        {"owner change moves the name", [](Owners& o) { o.other.InsertComponent(o.a); },
         "", "Beta,", {{"alpha", "-"}}, {{"alpha", "Alpha"}}},
        {"rename after a move reaches the new owner", [](Owners& o) {
             // Inserting into another owner takes the component out of the first. The rename to
             // Delta must then update the new owner's names, and the first owner can give Alpha to
             // b.
             o.other.InsertComponent(o.a);
             o.a->SetName(QStringLiteral("Delta"));
             o.b->SetName(QStringLiteral("Alpha"));
         }, "", "Alpha,", {{"alpha", "Alpha"}, {"delta", "-"}}, {{"delta", "Delta"}, {"alpha", "-"}}},
        {"move onto a taken name fails and stays", [](Owners& o) {
             // The moved component is called beta and the target already holds Beta, so the
             // insertion throws. It must still belong to its old owner afterwards, which the
             // lookup of BETA in the other owner confirms.
             auto* x = new rtl::TComponent(&o.other);
             x->SetName(QStringLiteral("beta"));
             o.owner.InsertComponent(x);
         }, "A component named beta already exists", "Alpha,Beta,", {{"BETA", "Beta"}}, {{"BETA", "beta"}}},
        {"a name given before insertion is found", [](Owners& o) {
             o.loose = std::make_unique<rtl::TComponent>(nullptr);
             o.loose->SetName(QStringLiteral("Eps"));
             // release() gives up the pointer before the new owner takes it; keeping it in loose
             // as well would free the component twice.
             o.owner.InsertComponent(o.loose.release());
         }, "", "Alpha,Beta,,Eps", {{"eps", "Eps"}}, {}},
        {"destruction drops the name", [](Owners& o) {
             // Deleting an owned component directly must unregister it from its owner. Otherwise
             // renaming c to alpha would collide with a dead entry.
             delete o.a;
             o.c->SetName(QStringLiteral("alpha"));
         }, "", "Beta,alpha", {{"Alpha", "alpha"}}, {}},
        {"destroying all drops every name", [](Owners& o) { o.owner.DestroyComponents(); },
         "", "", {{"alpha", "-"}, {"beta", "-"}}, {}},
    };
    for (const Case& k : cases) {
        // Built anew for each case, because the steps rename, move and delete its components.
        Owners o;
        QString error;
        try {
            k.steps(o);
        } catch (const rtl::EComponentError& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, QString::fromUtf8(k.error)) << k.name;
        EXPECT_EQ(namesInOrder(o.owner), QString::fromUtf8(k.order)) << k.name;
        for (const auto& [query, name] : k.owner)
            EXPECT_EQ(found(o.owner, query), QString::fromUtf8(name)) << k.name << ": " << query;
        for (const auto& [query, name] : k.other)
            EXPECT_EQ(found(o.other, query), QString::fromUtf8(name)) << k.name << ": other " << query;
    }
}

// Deleting B by hand leaves A and C. At the end of the block the owner logs itself and then frees
// the rest in insertion order, which gives B, Owner, A, C.
TEST(Classes, OwnerFreesWhatItOwnsInOrder)
{
    std::vector<QString> log;
    destroyed = &log;
    {
        TTracked owner(nullptr);
        owner.SetName(QStringLiteral("Owner"));
        for (const char* n : {"A", "B", "C"})
            (new TTracked(&owner))->SetName(QString::fromLatin1(n));
        delete owner.Components(1);
        EXPECT_EQ(owner.ComponentCount(), 2);
        // Two components are left, so index 2 is one past the end.
        EXPECT_THROW(owner.Components(2), rtl::EListError);
    }
    // The log is a local vector; a TTracked destroyed after this test would otherwise write
    // through a dangling pointer.
    destroyed = nullptr;
    EXPECT_EQ(log, (std::vector<QString>{"B", "Owner", "A", "C"}));
}

// The message names the classes of both sides, and a null source is reported as nil instead of
// being dereferenced.
TEST(Classes, AssignBetweenUnrelatedClassesFails)
{
    rtl::TComponent a;
    rtl::TCollection c(rtl::TCollectionItem::StaticClassInfo(), rtl::CollectionItemFactory<rtl::TCollectionItem>());
    struct Case {
        const rtl::TPersistent* source;
        rtl::TPersistent* dest;
        const char* message;
    } cases[] = {
        {&a, &c, "Cannot assign a TComponent to a TCollection"},
        {&c, &a, "Cannot assign a TCollection to a TComponent"},
        {nullptr, &a, "Cannot assign a nil to a TComponent"},
    };
    for (const Case& k : cases) {
        try {
            k.dest->Assign(k.source);
            // Reached when Assign returns without throwing, so a silent success counts as a
            // failure.
            ADD_FAILURE() << k.message;
        } catch (const rtl::EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(k.message));
        }
    }
}

class TCountingCollection : public rtl::TCollection {
public:
    TCountingCollection()
        : TCollection(rtl::TCollectionItem::StaticClassInfo(), rtl::CollectionItemFactory<rtl::TCollectionItem>())
    {
    }
    int updates = 0;

protected:
    // Counts the notifications whatever item they name, so a test can tell one combined report
    // from several.
    void Update(rtl::TCollectionItem*) override { ++updates; }
};

// Two nested scopes raise the update count to 2 and hold back the reports of both additions. The
// scopes end in reverse order, and the single report comes when the count returns to 0.
TEST(Classes, CollectionUpdateScopesReportOnceAndEndOnEveryExit)
{
    TCountingCollection c;
    {
        rtl::TCollectionUpdate outer(&c);
        rtl::TCollectionUpdate inner(&c);
        c.Add();
        c.Add();
        EXPECT_EQ(c.UpdateCount(), 2);
        EXPECT_EQ(c.updates, 0);
    }
    EXPECT_EQ(c.UpdateCount(), 0);
    EXPECT_EQ(c.updates, 1);

    // The collection has two items, so Delete(7) throws inside the scope. Unwinding still ends the
    // scope, which brings the count back to 0 and reports once more, from 1 to 2.
    EXPECT_THROW(
        {
            rtl::TCollectionUpdate update(&c);
            c.Delete(7);
        },
        rtl::EListError);
    EXPECT_EQ(c.UpdateCount(), 0);
    EXPECT_EQ(c.updates, 2);

    // A scope over no collection must do nothing, both here and when it is destroyed at the end of
    // the test.
    rtl::TCollectionUpdate none(nullptr);
}

TEST(Classes, CollectionEditsAndIndexErrors)
{
    TCountingCollection c;
    rtl::TCollectionItem* a = c.Add();
    rtl::TCollectionItem* b = c.Add();
    // Inserting at 0 shifts the others up, giving first, a, b. Deleting index 1 then frees a,
    // which must not be used afterwards, and b moves down to 1.
    rtl::TCollectionItem* first = c.Insert(0);
    EXPECT_EQ(c.Items(0), first);
    EXPECT_EQ(c.Items(1), a);
    EXPECT_EQ(b->Index(), 2);
    EXPECT_NE(a->ID(), b->ID());
    c.Delete(1);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Items(1), b);

    // With two items the valid indexes are 0 and 1, so 2 tests the upper edge and -1 the lower
    // one.
    for (int bad : {-1, 2, 100}) {
        try {
            c.Items(bad);
            ADD_FAILURE() << bad;
        } catch (const rtl::EListError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(bad));
        }
        EXPECT_THROW(c.Delete(bad), rtl::EListError);
    }
    EXPECT_THROW(c.Insert(3), rtl::EListError);

    // Clears what the earlier edits may have counted, so the next checks measure this Begin/End
    // pair alone.
    c.updates = 0;
    c.BeginUpdate();
    c.Add();
    c.Add();
    EXPECT_EQ(c.updates, 0);
    c.EndUpdate();
    EXPECT_EQ(c.updates, 1);

    TCountingCollection copy;
    copy.Add();
    // Plain items cannot be assigned; the update state still ends.
    EXPECT_THROW(copy.Assign(&c), rtl::EConvertError);
    EXPECT_EQ(copy.UpdateCount(), 0);
    TCountingCollection empty;
    // An empty source has no items to assign, so this succeeds and leaves the target empty too.
    copy.Assign(&empty);
    EXPECT_EQ(copy.Count(), 0);
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
}

} // namespace
