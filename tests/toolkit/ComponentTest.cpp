// The component model: what an owner frees and how, and names unique within an owner regardless of case.
#include "toolkit/Component.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// A widget component that writes its name into a journal when it is freed.
class Probe : public QWidget, public tk::Component {
public:
    // The QWidget base is built first, then tk::Component registers this probe with the owner; the
    // name is set only after registration, so the owner's uniqueness rule already applies to it.
    Probe(tk::Component* owner, const QString& name, Journal& journal, QWidget* parent = nullptr)
        : QWidget(parent),
          tk::Component(owner),
          journal_(journal)
    {
        setName(name);
    }
    // The name is recorded in the destructor body, before the tk::Component and QWidget bases are
    // destroyed, so name() is still intact here.
    ~Probe() override { journal_.push_back(name().toStdString()); }

private:
    // Held by reference, so the journal must outlive every probe that writes to it.
    Journal& journal_;
};

// Tallies how often each name was freed, ignoring order; a component freed twice shows as 2, e.g.
// {"Child","Panel","Child"} gives Child 2, Panel 1.
std::map<std::string, int> countOf(const Journal& journal)
{
    std::map<std::string, int> counts;
    for (const auto& name : journal) ++counts[name];
    return counts;
}

TEST(ComponentOwner, FreesWhatItOwnsLastFirst)
{
    Journal freed;
    auto owner = std::make_unique<tk::Component>();
    // No delete follows: the owner alone frees these probes.
    new Probe(owner.get(), "A", freed);
    new Probe(owner.get(), "B", freed);
    new Probe(owner.get(), "C", freed);
    ASSERT_EQ(3u, owner->components().size());
    // Resetting frees A, B and C in reverse order of creation, so the journal reads C, B, A.
    owner.reset();
    EXPECT_EQ((Journal{"C", "B", "A"}), freed);
}

// An owned component that is also the Qt child of another owned component is
// freed once, whichever of the two the owner created first.
TEST(ComponentOwner, FreesAQtChildItAlsoOwnsOnce)
{
    for (bool childFirst : {true, false}) {
        SCOPED_TRACE(childFirst ? "child created first" : "parent created first");
        Journal freed;
        auto owner = std::make_unique<tk::Component>();
        Probe* child = nullptr;
        Probe* panel = nullptr;
        if (childFirst) {
            child = new Probe(owner.get(), "Child", freed);
            panel = new Probe(owner.get(), "Panel", freed);
        } else {
            panel = new Probe(owner.get(), "Panel", freed);
            child = new Probe(owner.get(), "Child", freed);
        }
        // Panel is now also Child's Qt parent, so both Qt and the owner could free Child; each
        // name must still appear exactly once.
        child->setParent(panel);
        owner.reset();
        EXPECT_EQ((std::map<std::string, int>{{"Child", 1}, {"Panel", 1}}), countOf(freed));
    }
}

TEST(ComponentOwner, ForgetsAComponentFreedWithItsQtParent)
{
    Journal freed;
    // Declared on the stack: whatever it still owns, here Beside, is freed when the test ends.
    tk::Component owner;
    auto host = std::make_unique<QWidget>();
    // Host is Inside's Qt parent, so destroying host frees Inside without the owner's help.
    new Probe(&owner, "Inside", freed, host.get());
    auto* beside = new Probe(&owner, "Beside", freed);
    host.reset();
    EXPECT_EQ(Journal{"Inside"}, freed);
    // The owner must have dropped Inside from its list, or its own teardown would free it a second
    // time.
    EXPECT_EQ(std::vector<tk::Component*>{beside}, owner.components());
    EXPECT_EQ(nullptr, owner.findComponent("Inside"));
}

TEST(ComponentName, IsUniqueWithinTheOwnerRegardlessOfCase)
{
    tk::Component owner;
    tk::Component other;
    tk::Component first(&owner);
    tk::Component second(&owner);
    tk::Component elsewhere(&other);
    first.setName("BufferEnable1");

    EXPECT_THROW(second.setName("bufferenable1"), tk::ComponentError);
    EXPECT_THROW(second.setName("BUFFERENABLE1"), tk::ComponentError);
    // A rejected name leaves the component's name as it was, here empty.
    EXPECT_TRUE(second.name().isEmpty());
    // Only other components' names count, so a component may take its own name in other letters.
    EXPECT_NO_THROW(first.setName("BUFFERENABLE1")); // its own name in other letters
    // Uniqueness is per owner: a component of another owner may share the name.
    EXPECT_NO_THROW(elsewhere.setName("BufferEnable1"));
    EXPECT_NO_THROW(second.setName("BufferEnable2"));

    EXPECT_EQ(&first, owner.findComponent("bufferEnable1"));
    EXPECT_EQ(&second, owner.findComponent("BUFFERENABLE2"));
    EXPECT_EQ(nullptr, owner.findComponent("BufferEnable3"));
}

TEST(ComponentName, FreeNameTakesTheSmallestUnusedNumber)
{
    struct Case {
        std::vector<QString> taken;
        QString expected;
    };
    const std::vector<Case> cases = {
        {{}, "BufferEnable1"},
        {{"bufferenable1"}, "BufferEnable2"},
        {{"BufferEnable1", "BUFFERENABLE2"}, "BufferEnable3"},
        {{"BufferEnable1", "BufferEnable3"}, "BufferEnable2"},
        {{"BufferEnable", "Other1"}, "BufferEnable1"},
    };
    for (const auto& c : cases) {
        tk::Component owner;
        // Declared after owner, so these components are destroyed before it at the end of each
        // iteration.
        std::vector<std::unique_ptr<tk::Component>> parts;
        for (const auto& name : c.taken) {
            parts.push_back(std::make_unique<tk::Component>(&owner));
            parts.back()->setName(name);
        }
        // The smallest unused positive number is appended, e.g. with BufferEnable1 and
        // BufferEnable3 taken the result is BufferEnable2; a bare BufferEnable does not use up 1.
        EXPECT_EQ(c.expected, owner.freeName("BufferEnable")) << c.expected.toStdString();
    }
}

} // namespace
