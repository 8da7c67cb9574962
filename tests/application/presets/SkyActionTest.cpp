/*
 * Checks that a sky action pushed on the document's undo ring swaps the sky and the session's
 * settings back and forth, and how the action behaves with no session. The fixture prepares a
 * document and a session that has taken its sky. The action is built from a null pointer yet holds
 * the session's current settings, so the session has to be up to date before the action is made.
 */
#include "application/editing/SkyAction.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/skyeditor/SkySession.h"
#include "tests/application/scene/document/DocumentFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A document with its sky and sun and the sky session over it.
class SkyActionTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_EQ(doc->PrepareLoadedScene({}), 0);
        ASSERT_NE(doc->Sky(), nullptr);
        session = std::make_unique<CSkySession>();
        bool sunColourChanged = false;
        session->TakeFromSky(doc.get(), sunColourChanged);
    }
    void TearDown() override
    {
        // The session took its sky from the document, so it goes before the base fixture tears the
        // document down.
        session.reset();
        DocumentTest::TearDown();
    }

    std::unique_ptr<CSkySession> session;
};

} // namespace

TEST_F(SkyActionTest, UndoAndRedoExchangeTheSkyOfAnAppliedPreset)
{
    C3dSky* sky = doc->Sky();
    sky->m_Settings.FogThick = 0.5;
    bool sunColourChanged = false;
    // SetUp took the sky before the thickness became 0.5. Without this second take the action
    // would hold the older settings and undo would not return to 0.5.
    session->TakeFromSky(doc.get(), sunColourChanged);
    const CSkySettings before = session->CurrentSkySettings();

    // The preset palette: the action first, then the preset's sky applied and taken.
    auto* action = new CSkyAction(nullptr);
    EXPECT_TRUE(action->Settings() == before);
    std::unique_ptr<C3dSky> preset(C3dSky::CreateDefault());
    ASSERT_NE(preset, nullptr);
    preset->m_Settings.FogThick = 2.0;
    ASSERT_EQ(sky->CopyFrom(*preset), 0);
    session->TakeFromSky(doc.get(), sunColourChanged);
    const CSkySettings applied = session->CurrentSkySettings();
    ASSERT_FALSE(applied == before);
    // Pushed only after the new sky is in place: the action carries 0.5 while the document already
    // shows 2.0.
    ASSERT_EQ(doc->UndoRing().Push(action), 0);

    ASSERT_EQ(doc->UndoRing().Undo(), 0);
    EXPECT_NEAR(sky->m_Settings.FogThick, 0.5, 1e-6);
    EXPECT_TRUE(session->CurrentSkySettings() == before);
    ASSERT_EQ(doc->UndoRing().Redo(), 0);
    EXPECT_NEAR(sky->m_Settings.FogThick, 2.0, 1e-6);
    EXPECT_TRUE(session->CurrentSkySettings() == applied);
    // The second undo shows that the redo left the old sky in the action again: 0.5, 2.0, 0.5.
    ASSERT_EQ(doc->UndoRing().Undo(), 0);
    EXPECT_NEAR(sky->m_Settings.FogThick, 0.5, 1e-6);
}

TEST_F(SkyActionTest, WithoutASessionTheActionHoldsZerosAndUndoRefuses)
{
    session.reset();
    CSkyAction action(nullptr);
    EXPECT_TRUE(action.Settings() == CSkySettings());
    EXPECT_EQ(action.Undo(), 15);
}
