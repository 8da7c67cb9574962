/*
 * Checks undoable actions that store values: materials, torus radii, the clock's time and light
 * channels. Each test lets an action record the state, then edits the object or the clock, then
 * undoes and compares with the recorded values; all but the auto-key torus test also redo and
 * compare with the edited ones. The recording must come before the edit, since an action made
 * afterwards would have only the new values to give back. Auto-key starts switched off, and a test
 * turns it on where undo is expected to leave keys on the timelines.
 */
#include "application/editing/LightAction.h"
#include "application/editing/MaterialAction.h"
#include "application/editing/TimeChangeAction.h"
#include "application/editing/TorusAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dTorus.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/editing/UndoFixtures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

class ValueActionsTest : public UndoTest {
protected:
    // The base set-up has to run first, because it provides the document whose clock is changed
    // here.
    void SetUp() override
    {
        UndoTest::SetUp();
        doc->Clock().SetAutoKey(false);
    }
    // Returns a reference, so the tests read and write the component in place. The object must
    // already have a material, as the pointer is used unchecked.
    static float& Diffuse(C3dObject& object)
    {
        return object.Material()->ValueComponent(C3dMaterial::kDiffuse).a;
    }
};

TEST_F(ValueActionsTest, AMaterialUndoGivesEachObjectItsOwnAndRedoGivesAllTheFirstOnesNew)
{
    std::vector<UndoBox*> boxes;
    for (float value : {0.1f, 0.2f, 0.3f}) {
        UndoBox* box = doc->Make();
        // Each box gets a material of its own; with a shared one the three start values would
        // overwrite each other.
        box->SetMaterial(C3dMaterial::CreateDefault());
        Diffuse(*box) = value;
        boxes.push_back(box);
    }
    auto* action = new CMaterialAction;
    for (UndoBox* box : boxes)
        ASSERT_EQ(action->SaveMaterial(box, true), 1);
    // A null object gives the same result 1 as a stored one, but adds no entry: the count stays at
    // 3.
    EXPECT_EQ(action->SaveMaterial(nullptr, true), 1);
    EXPECT_EQ(action->Count(), 3u);
    // Three different new values, so that the redo shows whose value was spread: all boxes end at
    // 0.7, and 0.8 and 0.9 are gone.
    Diffuse(*boxes[0]) = 0.7f;
    Diffuse(*boxes[1]) = 0.8f;
    Diffuse(*boxes[2]) = 0.9f;
    CUndoManager ring(4);
    ring.Push(action);

    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_FLOAT_EQ(Diffuse(*boxes[0]), 0.1f);
    EXPECT_FLOAT_EQ(Diffuse(*boxes[1]), 0.2f);
    EXPECT_FLOAT_EQ(Diffuse(*boxes[2]), 0.3f);
    // The undo must also mark the material's preview as out of date, not only put the number back.
    EXPECT_EQ(boxes[2]->Material()->PreviewStale(), 1);
    ASSERT_EQ(ring.Redo(), 0);
    for (UndoBox* box : boxes)
        EXPECT_FLOAT_EQ(Diffuse(*box), 0.7f);
}

TEST_F(ValueActionsTest, ATorusUndoRestoresBothRadiiAndItsBox)
{
    auto* torus = static_cast<C3dTorus*>(C3dTorus::New());
    ASSERT_NE(torus, nullptr);
    ASSERT_EQ(doc->Scene().Register(torus), 0);
    torus->SetRadii(0.25, 1);
    auto* action = new CTorusAction;
    ASSERT_EQ(action->AddTorus(torus, true), 0);
    torus->SetRadii(0.5, 2);
    CUndoManager ring(4);
    ring.Push(action);

    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(torus->MinorRadius(), 0.25);
    EXPECT_EQ(torus->MajorRadius(), 1);
    // The box follows from the radii: 1 + 0.25 = 1.25 along x and z, and the minor radius 0.25
    // along y.
    EXPECT_EQ(torus->ShapeBox().min, (C3dVector {-1.25, -0.25, -1.25}));
    EXPECT_EQ(torus->ShapeBox().max, (C3dVector {1.25, 0.25, 1.25}));
    // With auto-key off the undo writes the radii without leaving a key.
    EXPECT_EQ(torus->TimelineKeyCount(C3dTorus::kTrackMinorRadius), 0u);
    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_EQ(torus->MinorRadius(), 0.5);
    EXPECT_EQ(torus->ShapeBox().max, (C3dVector {2.5, 0.5, 2.5}));
}

TEST_F(ValueActionsTest, ATorusEditMadeWithAutoKeyKeysBothRadiiAtTheActionsTime)
{
    auto* torus = static_cast<C3dTorus*>(C3dTorus::New());
    ASSERT_EQ(doc->Scene().Register(torus), 0);
    torus->SetRadii(0.25, 1);
    // Turned on only after the starting radii are set, so that the key counted below belongs to
    // the undo.
    doc->Clock().SetAutoKey(true);
    CTorusAction action;
    ASSERT_EQ(action.AddTorus(torus, true), 0);
    torus->SetRadii(0.5, 2);
    ASSERT_EQ(action.Undo(), 0);
    EXPECT_EQ(torus->TimelineKeyCount(C3dTorus::kTrackMinorRadius), 1u);
    EXPECT_EQ(torus->TimelineKeyCount(C3dTorus::kTrackMajorRadius), 1u);
}

TEST_F(ValueActionsTest, TheClockGoesBackAndForwardEvaluatingEachTime)
{
    double start = 1;
    ASSERT_EQ(doc->SetTime(&start, false), 0);
    // Takes no arguments and must be built between the two time changes: undo returns to 1, the
    // time current at its construction, and redo to 4.
    auto* action = new CTimeChangeAction;
    double moved = 4;
    ASSERT_EQ(doc->SetTime(&moved, false), 0);
    CUndoManager ring(4);
    ring.Push(action);
    // Drops the times noted so far, so that the list below holds just the undo's 1 and the redo's
    // 4.
    doc->evaluatedAt.clear();
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(doc->Clock().CurrentScaledTime(), 1);
    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_EQ(doc->Clock().CurrentScaledTime(), 4);
    EXPECT_EQ(doc->evaluatedAt, (std::vector<double> {1, 4}));
    EXPECT_FALSE(doc->Clock().AutoKey());
}

struct LightRow {
    const char* kind;
    C3dNewProc make;
    // Track numbers expected to carry a key after the undo, in rising order because the scan below
    // runs upwards. An empty list also means that the undo leaves the intensity as it is.
    std::vector<int32_t> keyed;
};

TEST_F(ValueActionsTest, ALightUndoWithAutoKeyRestoresAndKeysItsChannels)
{
    const LightRow rows[] = {
        {"sphere", &C3dSphereLight::New, {7, 8}},
        {"cone", &C3dConeLight::New, {7, 8, 15}},
        {"cylinder", &C3dCylinderLight::New, {7, 8, 15}},
        {"cube", &C3dCubeLight::New, {7, 8, 15, 16}},
        {"pyramid", &C3dPyramidLight::New, {7, 8, 15, 16}},
        {"sun", &C3dSunLight::New, {}},
    };
    doc->Clock().SetAutoKey(true);
    for (const LightRow& row : rows) {
        SCOPED_TRACE(row.kind);
        auto* light = static_cast<C3dLight*>(row.make());
        ASSERT_NE(light, nullptr);
        ASSERT_EQ(doc->Scene().Register(light), 0);
        light->m_Intensity = 2;
        // Selected while recorded and deselected afterwards: the undo must not bring the selection
        // back with the channels.
        light->Select();
        CLightAction action;
        ASSERT_EQ(action.AddLight(light, CLightAction::CopyOf(*light)), 0);
        light->m_Intensity = 9;
        light->Deselect();
        ASSERT_EQ(action.Undo(), 0);
        // The sun has no keyed channels, so its intensity stays at 9 after the undo where the
        // other lights return to 2.
        const bool restored = !row.keyed.empty();
        EXPECT_EQ(light->m_Intensity, restored ? 2 : 9);
        EXPECT_FALSE(light->IsSelected());
        std::vector<int32_t> keyed;
        for (int32_t track = 0; track < light->TimelineCount(); ++track)
            if (light->TimelineKeyCount(track) > 0)
                keyed.push_back(track);
        EXPECT_EQ(keyed, row.keyed);
        ASSERT_EQ(action.Redo(), 0);
        EXPECT_EQ(light->m_Intensity, 9);
    }
}

} // namespace
