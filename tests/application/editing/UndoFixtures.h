// A document for the undo tests: a real object system and animation clock behind the undo
// actions' document interface, a selection list kept in step with the objects' selected flags, and
// counters of what the actions asked of it. It is the current document while it lives.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/undo/UndoDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/CurrentDocument.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "tests/application/animation/SpoolFixture.h"
#include "tests/application/scene/ObjectFixtures.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A test box with a class tag of the test's choice that counts its deletions.
class UndoBox : public TestBox {
public:
    // The tag can be chosen so that a plain box can report the class of another kind, such as a
    // path, without being one.
    explicit UndoBox(uint32_t classTag = FourCharCode("tbox"))
        : m_class(classTag)
    {
    }
    ~UndoBox() override { ++deleted; }
    uint32_t ClassTag() const override { return m_class; }

    // Shared by all boxes and carried across tests, so the fixture resets it before each one.
    static inline int deleted = 0;

private:
    uint32_t m_class;
};

class TestUndoDocument : public CUndoDocument {
public:
    // The scene is built from the application core's spool environment, so the base fixture must
    // be set up first.
    TestUndoDocument()
        : m_scene(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()))
    {
        C3dCurrentDocument::SetDocument(this);
        C3dCurrentDocument::SetClock(&m_clock);
        C3dCurrentDocument::SetReady(true);
    }
    // Runs before the members are destroyed, so the scene deletes its objects when no document is
    // current any more. It clears the globals unconditionally, which is why two of these must not
    // overlap.
    ~TestUndoDocument() override
    {
        C3dCurrentDocument::SetDocument(nullptr);
        C3dCurrentDocument::SetClock(nullptr);
        C3dCurrentDocument::SetReady(false);
    }

    z3dCAnimManager& Clock() override { return m_clock; }
    int32_t SetTime(const double* time, bool evaluate) override
    {
        m_clock.SetCurrentScaledTime(time, false);
        if (!evaluate)
            return 0;
        bool changed = false;
        return EvaluateAt(changed);
    }
    // Evaluates nothing: it logs the clock's time and reports no change, so tests can check when
    // and how often an action asked for it.
    int32_t EvaluateAt(bool& changed) override
    {
        changed = false;
        evaluatedAt.push_back(m_clock.CurrentScaledTime());
        return 0;
    }
    int32_t RebuildObjectTables(bool) override
    {
        ++rebuilds;
        return 0;
    }
    C3dBaseSys* CreateObjectSystem(uint32_t growth) override
    {
        // Lets a test play out a failed allocation in the middle of an action.
        if (refuseSystems)
            return nullptr;
        return new C3dBaseSys(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, growth)));
    }
    int32_t SelectionAdd(C3dObject* object, bool clearFirst) override
    {
        if (clearFirst) {
            for (C3dObject* o : selection)
                o->Deselect();
            selection.clear();
        }
        // An object already listed is not added twice, but its flag is set in either case.
        if (std::find(selection.begin(), selection.end(), object) == selection.end())
            selection.push_back(object);
        object->Select();
        return 0;
    }
    void SelectionRemove(C3dObject* object) override
    {
        std::erase(selection, object);
        object->Deselect();
    }
    void RebuildSelectionFromFlags() override
    {
        selection.clear();
        // Walks the scene, so the rebuilt list is in scene order and not in the order of
        // selection. Objects held by an action are left out, and elements that are not scene
        // objects are skipped.
        for (uint32_t i = 0; i < m_scene.Count(); ++i) {
            C3dBase* element = nullptr;
            if (m_scene.ObjectAt(i, element) == 0)
                if (auto* object = dynamic_cast<C3dObject*>(element); object && object->IsSelected())
                    selection.push_back(object);
        }
    }

    C3dBaseSys& Scene() { return m_scene; }
    // A new object registered in the scene; the scene owns it.
    template<typename T = UndoBox, typename... Args> T* Make(Args&&... args)
    {
        auto* object = new T(std::forward<Args>(args)...);
        EXPECT_EQ(m_scene.Register(object), 0);
        return object;
    }
    // Reads the object, so it must not be asked about one that has been deleted.
    bool InScene(const C3dBase* object) const { return object->System() == &m_scene; }

    std::vector<C3dObject*> selection;
    std::vector<double> evaluatedAt;
    int rebuilds = 0;
    bool refuseSystems = false;

private:
    z3dCAnimManager m_clock;
    // Declared after the clock and therefore destroyed before it.
    C3dBaseSys m_scene;
};

class UndoTest : public AppSpoolFixture {
protected:
    void SetUp() override
    {
        AppSpoolFixture::SetUp();
        UndoBox::deleted = 0;
        // Created after the base set-up, whose spool environment the scene needs, and released in
        // TearDown before that is taken down.
        doc = std::make_unique<TestUndoDocument>();
    }
    void TearDown() override
    {
        doc.reset();
        AppSpoolFixture::TearDown();
    }

    std::unique_ptr<TestUndoDocument> doc;
};
