/*
 * Drives the lab through messages, typed values and scripted pointer input, then checks three
 * places: the lab's working settings S(), the document's Current() settings and the elements on
 * screen. Values put into Current() before OpenLab() reach S() when the lab opens. A switch
 * written straight into S() afterwards needs RefreshAll() before the sliders turn active or
 * inactive. The azimuth and altitude fields are shared by the three pages, so their index depends
 * on the page shown. Scripted gestures are built first and played by the press that follows them.
 */
#include "application/skylab/EditSkyFog.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/palettes/IconPalette.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/skyeditor/SkySettingsTransfer.h"
#include "application/ui/TextEditPopup.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "tests/application/skylab/EditSkyFogFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

TEST_F(EditSkyFogTest, SetUpBindsTheUpperAreaTheSlidersAndTheMoonPicture)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_TRUE(lab->Visible());
    for (const char* name : {"tab 1", "tab 2", "tab 3", "sun light control", "sun / moon", "sun picker",
             "azimuth text", "altitude text", "disable check", "link to view check", "sky preview",
             "sky preview options", "sky preview presets", "sky 0 dot", "sky 1 dot", "sky 5 dot"}) {
        CElement* element = Find(name);
        ASSERT_NE(element, nullptr) << name;
        EXPECT_NE(element->TButton(), nullptr) << name;
    }
    for (const char* name : {"tab 1 container", "tab 2 container", "tab 3 container", "time controls"})
        EXPECT_NE(Find(name), nullptr) << name;
    // Pages count from 1 and fields from 0. FieldTable() fills in the count for its page, so the
    // check follows the tables when they grow.
    for (int32_t page = 1; page <= CEditSkyFog::kPages; ++page) {
        int32_t count = 0;
        const CEditSkyFog::SField* table = CEditSkyFog::FieldTable(page, count);
        for (int32_t i = 0; i < count; ++i) {
            CElement* field = lab->Field(page, i);
            ASSERT_NE(field, nullptr) << page << " " << table[i].name;
            EXPECT_NE(field->TButton(), nullptr) << table[i].name;
            // The tables also hold plain text fields such as the altitude read-out, which have no
            // bar. Only names containing "slider" must own the three child parts.
            if (std::strstr(table[i].name, "slider") != nullptr) {
                for (const char* part : {"slider bar", "slider text", "slider bar back"})
                    EXPECT_NE(FindChildElement(field, part), nullptr) << table[i].name << " " << part;
            }
        }
    }
    // The picture must exist before the next two checks read its result and entries, hence the
    // assertion that ends the test.
    ASSERT_NE(lab->MoonImage(), nullptr);
    EXPECT_EQ(lab->MoonImage()->Result(), 0);
    EXPECT_GT(lab->MoonImage()->Entries(), 0u);
}

TEST_F(EditSkyFogTest, OpeningFromTheMenuAndThePaletteWorksOnACopyAtOneModalLevel)
{
    // The level is read before anything opens, so the checks below are relative to it and do not
    // depend on what else may be modal.
    const int32_t level = manager->CmdFunction().ModalityLevel();
    // Set before the lab opens, the value 37 shows below that the working copy was taken from the
    // current settings at opening.
    Current().m_fogDensity = 37;
    // A message while the lab is hidden changes nothing.
    EXPECT_EQ(Send("tab 3"), 0);
    EXPECT_EQ(lab->CurrentTab(), 1);
    // This path goes through the command broadcast that the palette uses instead of OpenLab(). Its
    // effect is judged by the lab's visibility and the modality level, not by the broadcast's
    // result.
    const CUIMessage ask(CUIMessage::kCommand, "edit sky&fog", nullptr, "sky&fog palette", 0);
    static_cast<void>(manager->CmdFunction().Broadcast(ask));
    ASSERT_TRUE(lab->Visible());
    EXPECT_EQ(manager->CmdFunction().ModalityLevel(), level + 1);
    EXPECT_EQ(S().m_fogDensity, 37.0f);
    EXPECT_TRUE(S() == Current());
    EXPECT_EQ(Send("cancel", "time controls"), kUITaken);
    EXPECT_FALSE(lab->Visible());
    // Cancel has to give back the level that opening took. Otherwise the second opening below
    // would end at level + 2 and not level + 1.
    EXPECT_EQ(manager->CmdFunction().ModalityLevel(), level);
    ASSERT_EQ(OpenLab(), kUITaken);
    EXPECT_TRUE(lab->Visible());
    EXPECT_EQ(manager->CmdFunction().ModalityLevel(), level + 1);
}

TEST_F(EditSkyFogTest, WithoutRoomForItsUndoRecordTheLabStaysShutAndTheSettingsAsTheyWere)
{
    const int32_t level = manager->CmdFunction().ModalityLevel();
    const CSkySettings before = Current();
    // Setting up first keeps its own memory requests out of the failure arranged next, so that the
    // failure falls on the opening itself.
    ASSERT_EQ(lab->EnsureSetUp(), kErrNone);
    CMemPool::Data()->FailRequests(0, 1);
    const int32_t code = OpenLab();
    // The failure is switched off before the checks, so that neither they nor the second opening
    // run into it.
    CMemPool::Data()->FailRequests(0, 0);
    EXPECT_EQ(code, kErrMemory);
    // A failed opening must leave nothing behind: no visible lab, no extra modality level and no
    // changed settings.
    EXPECT_FALSE(lab->Visible());
    EXPECT_EQ(manager->CmdFunction().ModalityLevel(), level);
    EXPECT_TRUE(Current() == before);
    // With room again the lab opens.
    ASSERT_EQ(OpenLab(), kUITaken);
    EXPECT_TRUE(lab->Visible());
}

TEST_F(EditSkyFogTest, TheDocumentStaysUntouchedUntilOkAndCancelKeepsIt)
{
    C3dSky* sky = Doc().Sky();
    ASSERT_NE(sky, nullptr);
    // Held by value, since the sky's live settings are compared with this snapshot after each
    // stage.
    const C3dSky::SSettings skyBefore = sky->m_Settings;
    const CSkySettings before = Current();
    const double time = Doc().Clock().CurrentTime();
    const double duration = Doc().Clock().Duration();
    ASSERT_EQ(OpenLab(), kUITaken);
    EXPECT_EQ(Type("altitude text", 30), kUITaken);
    EXPECT_EQ(Type("azimuth text", 120), kUITaken);
    ASSERT_EQ(Send("tab 3"), kUITaken);
    EXPECT_EQ(Type("atmos slider fog density", 80), kUITaken);
    EXPECT_EQ(S().m_fogDensity, 80.0f);
    // Two stores must stay as they were while the lab is edited: the document's sky and the
    // current settings. The typed 80 has reached only S() so far.
    EXPECT_TRUE(sky->m_Settings == skyBefore);
    EXPECT_TRUE(Current() == before);
    EXPECT_EQ(Doc().Clock().CurrentTime(), time);
    EXPECT_EQ(Doc().Clock().Duration(), duration);
    ASSERT_EQ(Send("cancel", "time controls"), kUITaken);
    EXPECT_TRUE(sky->m_Settings == skyBefore);
    EXPECT_TRUE(Current() == before);
    // OK writes the lab's sky into the current settings and the document's sky; the lab opens on
    // the page it showed last.
    ASSERT_EQ(OpenLab(), kUITaken);
    EXPECT_EQ(lab->CurrentTab(), 3);
    // Both values are typed again because cancel dropped the first ones and the lab reopened from
    // the unchanged current settings.
    EXPECT_EQ(Type("atmos slider fog density", 80), kUITaken);
    EXPECT_EQ(Type("altitude text", 30), kUITaken);
    ASSERT_EQ(Send("ok", "time controls"), kUITaken);
    EXPECT_FALSE(lab->Visible());
    EXPECT_EQ(Current().m_fogDensity, 80.0f);
    // The height of the unit direction is the sine of the altitude: sin(30 degrees) = 0.5.
    EXPECT_NEAR(Current().m_sunDirection.y, 0.5, 1e-6);
    CSkySettings read;
    bool colourChanged = false;
    // Reading the settings back out of the sky proves that OK wrote to the sky as well as to
    // Current(). The fog density passes through a conversion here, so the comparison allows 0.01.
    ReadSkySettings(read, *sky, dynamic_cast<C3dSunLight*>(Doc().Sun()), colourChanged);
    EXPECT_NEAR(read.m_fogDensity, 80.0f, 0.01f);
}

TEST_F(EditSkyFogTest, TypedValuesAreKeptToHundredthsAndRefusedWhereTheSwitchIsOff)
{
    // 12.3456 rounds to 12.35, where cutting off would give 12.34. The negative value must mirror
    // it, so rounding goes by magnitude.
    EXPECT_FLOAT_EQ(CEditSkyFog::RoundTyped(12.3456f), 12.35f);
    EXPECT_FLOAT_EQ(CEditSkyFog::RoundTyped(-12.3456f), -12.35f);
    Current().m_starsOn = 0;
    Current().m_starIntensity = 20;
    Current().m_shadowIntensity = 40;
    ASSERT_EQ(OpenLab(), kUITaken);
    EXPECT_EQ(Type("shadow slider", 12.3456), kUITaken);
    EXPECT_FLOAT_EQ(S().m_shadowIntensity, 12.35f);
    // Stars are off: the field refuses, also when typed through the popup.
    CElement* stars = lab->Field(1, 0);
    ASSERT_NE(stars, nullptr);
    // A refused value still counts as taken, so the return code does not tell. The refusal shows
    // in the star intensity staying at 20 after both attempts.
    EXPECT_EQ(lab->SetFieldValue(stars, 50, false, true), kUITaken);
    EXPECT_EQ(Type("stars i slider", 50), kUITaken);
    EXPECT_EQ(S().m_starIntensity, 20.0f);
    // An index the page lacks: nothing.
    const intptr_t index = stars->UserData0();
    // A field finds its table entry through user data 0. Page 1 ends at index 14, so 15 is the
    // first one it lacks; the true index is put back below.
    stars->SetUserData0(15);
    const CSkySettings before = S();
    EXPECT_EQ(lab->SetFieldValue(stars, 50, false, true), 0);
    EXPECT_TRUE(S() == before);
    stars->SetUserData0(index);
    // Integer fields are truncated and held in their range.
    S().m_starsOn = 1;
    // 0 and -4 are raised to 1, 20000 is cut to 15000, and 123.9 becomes 123 and not 124.
    for (const auto& [typed, stored] : {std::pair {0.0, 1}, {-4.0, 1}, {20000.0, 15000}, {123.9, 123}}) {
        EXPECT_EQ(Type("stars a slider", typed), kUITaken);
        EXPECT_EQ(S().m_starCount, stored) << typed;
    }
}

TEST_F(EditSkyFogTest, SunAzimuthAndAltitude)
{
    // A unit vector with no x part: azimuth 0 points along +z, and the altitude is 0.5 radians,
    // about 28.6 degrees.
    Current().m_sunDirection = C3dVector(0, std::sin(0.5), std::cos(0.5));
    ASSERT_EQ(OpenLab(), kUITaken);
    const double height = S().m_sunDirection.y;
    // The azimuth is held in 0..360 and the height kept.
    EXPECT_EQ(Type("azimuth text", 400), kUITaken);
    // The azimuth is clamped and not wrapped: 400 becomes 360 where wrapping would give 40, and
    // -10 becomes 0 where it would give 350.
    EXPECT_EQ(lab->SunAzimuth(), 360.0f);
    EXPECT_NEAR(S().m_sunDirection.y, height, 1e-12);
    EXPECT_EQ(Type("azimuth text", -10), kUITaken);
    EXPECT_EQ(lab->SunAzimuth(), 0.0f);
    // At azimuth 0 the whole horizontal length, cos(0.5) or about 0.878, lies on z.
    EXPECT_NEAR(S().m_sunDirection.z, std::cos(0.5), 1e-9);
    EXPECT_EQ(Text(Find("azimuth text")), "0");
    // Straight up: (0, 1, 0), the azimuth read-out kept.
    EXPECT_EQ(Type("azimuth text", 33.5), kUITaken);
    EXPECT_EQ(Text(Find("azimuth text")), "33.5");
    EXPECT_EQ(Type("altitude text", 90), kUITaken);
    // At 90 degrees the horizontal length is zero, so x and z vanish and the vector no longer
    // holds an azimuth. The lab must therefore remember 33.5 on its own.
    EXPECT_NEAR(S().m_sunDirection.x, 0, 1e-9);
    EXPECT_NEAR(S().m_sunDirection.y, 1, 1e-9);
    EXPECT_NEAR(S().m_sunDirection.z, 0, 1e-9);
    EXPECT_EQ(Text(Find("azimuth text")), "33.5");
    // A direction straight up leaves the azimuth as it was.
    lab->SunAzimuthFromDirection();
    EXPECT_EQ(lab->SunAzimuth(), 33.5f);
    // Below the horizon the moon is shown.
    EXPECT_EQ(Type("altitude text", -30), kUITaken);
    EXPECT_EQ(S().m_sunUp, 0);
    // Image 1 is the moon and image 0 the sun; the picture must change together with m_sunUp.
    EXPECT_EQ(CIconPalette::ImageIndex(CImElement::Cast(Find("sun / moon"))), 1u);
    // 45 high at azimuth 90.
    EXPECT_EQ(Type("azimuth text", 90), kUITaken);
    EXPECT_EQ(Type("altitude text", 45), kUITaken);
    // x = cos(45) * sin(90) = 0.7071, y = sin(45) = 0.7071 and z = cos(45) * cos(90) = 0.
    EXPECT_NEAR(S().m_sunDirection.x, 0.7071, 1e-4);
    EXPECT_NEAR(S().m_sunDirection.y, 0.7071, 1e-4);
    EXPECT_NEAR(S().m_sunDirection.z, 0, 1e-4);
    EXPECT_EQ(Text(Find("altitude text")), "45");
    EXPECT_EQ(Text(Find("azimuth text")), "90");
    EXPECT_EQ(S().m_sunUp, 1);
    EXPECT_EQ(CIconPalette::ImageIndex(CImElement::Cast(Find("sun / moon"))), 0u);
}

TEST_F(EditSkyFogTest, DraggingTheSunPastTheRimRollsOntoTheFarSide)
{
    // The sun low in front, near the ball's lower rim.
    Current().m_sunDirection = C3dVector(0, 0.2, std::sqrt(1 - 0.04));
    ASSERT_EQ(OpenLab(), kUITaken);
    CElement* ball = Find("sun light control");
    ASSERT_NE(ball, nullptr);
    const CiRect at = ball->LocalLocation();
    const C2iVector centre(at.Width() / 2, at.Height() / 2);
    // Up the screen moves the knob toward +z, past the rim.
    ASSERT_EQ(Drag(ball, centre, 0, -60), kUITaken);
    // A negative height is what marks the far side; the sun flag and the picture follow from it.
    EXPECT_LT(S().m_sunDirection.y, 0);
    EXPECT_EQ(S().m_sunUp, 0);
    EXPECT_EQ(CIconPalette::ImageIndex(CImElement::Cast(Find("sun / moon"))), 1u);
    int32_t x = 0;
    int32_t y = 0;
    px::HeadlessCursor(x, y);
    // After the drag the pointer is back where it was pressed, however far the knob travelled.
    EXPECT_EQ(C2iVector(x, y), Desktop(ball, centre));
    // On the far side the same motion carries the knob back toward the rim it crossed.
    const double z = S().m_sunDirection.z;
    // Beyond the rim an upward motion lowers z, whereas in front it raised it. Without that
    // reversal the knob could not keep rolling round the ball.
    ASSERT_EQ(Drag(ball, centre, 0, -10), kUITaken);
    EXPECT_LT(S().m_sunDirection.z, z);
    // A press off the ball is not a drag.
    EXPECT_EQ(lab->DragSunLightControl(C2iVector(0, 0)), 1);
    // The read-outs follow the direction.
    EXPECT_EQ(lab->SunAltitude(), std::round(float(std::asin(S().m_sunDirection.y) * 1800 / M_PI)) / 10);
}

TEST_F(EditSkyFogTest, MoonPhaseAnglesAndTheirFaults)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    // A unit vector with negative x. acos(0.8) is 36.87 degrees, and the sign of x puts the angle
    // in the second half: 360 - 36.87 = 323.13.
    lab->SetMoonPhaseDir(C3dVector(-0.6, 0, 0.8));
    lab->MoonPhaseAnglesFromDir();
    EXPECT_GT(S().m_moonPhaseAngle, 180.0f);
    EXPECT_NEAR(S().m_moonPhaseAngle, 360 - std::acos(0.8) * 180 / M_PI, 1e-3);
    // Along z: no tilt instead of a division by zero; rounding past 1: clamped, not NaN.
    lab->SetMoonPhaseDir(C3dVector(0, 0, 1));
    lab->MoonPhaseAnglesFromDir();
    EXPECT_EQ(S().m_moonPhaseTilt, 0.0f);
    // The height lies slightly above 1, where an unclamped arc sine gives NaN; clamped, it gives
    // 90 degrees.
    lab->SetMoonPhaseDir(C3dVector(0, 1.0000001, 0));
    lab->MoonPhaseAnglesFromDir();
    EXPECT_FALSE(std::isnan(S().m_moonPhaseTilt));
    EXPECT_NEAR(S().m_moonPhaseTilt, 90.0f, 1e-3);
    // The angles give the vector back.
    S().m_moonPhaseAngle = 250;
    // An angle of 250 lies past 180, so the round trip also covers the half that an arc cosine
    // alone cannot return.
    S().m_moonPhaseTilt = 20;
    C3dVector d;
    lab->MoonPhaseDirFromAngles(d);
    lab->SetMoonPhaseDir(d);
    lab->MoonPhaseAnglesFromDir();
    EXPECT_NEAR(S().m_moonPhaseAngle, 250.0f, 1e-3);
    EXPECT_NEAR(S().m_moonPhaseTilt, 20.0f, 1e-3);
}

TEST_F(EditSkyFogTest, ASliderSetsOnThePressAndItsBarFollowsThePointer)
{
    Current().m_starsOn = 1;
    Current().m_starCount = 100;
    Current().m_cloudCover = 0;
    ASSERT_EQ(OpenLab(), kUITaken);
    // One gesture with the way to judge it. If fine is 0, the last place sets the expected value;
    // otherwise the press sets it and the pixels moved under Shift are added in steps.
    struct SCase {
        int32_t page;
        const char* slider;
        bool underPointer; // the bar's end checked against the pointer
        int32_t press; // along the track
        std::vector<C2iVector> places; // (x from the press, Shift down)
        int32_t fine; // pixels moved under Shift, each worth the slider's own step
        float step;
    };
    const SCase cases[] = {
        // A drag of 50 pixels put in places 10 apart ends with the bar's end under the pointer.
        {2, "cloud cover slider", true, 0, {{10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}}, 0, 1},
        {2, "cloud cover slider", false, 20, {{-10, 0}, {15, 0}}, 0, 1},
        // Past the end: the full scale.
        {2, "cloud cover slider", true, 10, {{400, 0}}, 0, 1},
        // Under Shift, 10 stars a pixel from where the press put the value.
        {1, "stars a slider", false, 30, {{0, 1}, {5, 1}}, 5, 10},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.slider);
        // ShowPage() answers 0 for the page already shown, which the assertion would reject, so a
        // tab is sent only when the page changes.
        if (lab->CurrentTab() != c.page) {
            ASSERT_EQ(Send(c.page == 1 ? "tab 1" : "tab 2"), kUITaken);
        }
        CElement* slider = Find(c.slider);
        ASSERT_NE(slider, nullptr);
        CElement* track = FindChildElement(slider, "slider bar back");
        ASSERT_NE(track, nullptr);
        const CiRect t = track->Location();
        const float scale = std::string(c.slider) == "stars a slider" ? 15000.0f : 100.0f;
        // What one pixel of the track is worth, so the expected values hold for any track width.
        const float rate = scale / float(t.Width());
        const C2iVector local(t.left + c.press, (t.top + t.bottom) / 2);
        // The track's rectangle is relative to the slider, so the point is built in the slider's
        // space and then turned into desktop coordinates for the script.
        const C2iVector at = Desktop(slider, local);
        m_clock += 1000;
        {
            sdltest::CScriptedInput input(m_clock);
            input.Press(at.x, at.y).Hold(2);
            bool shift = false;
            for (const C2iVector& place : c.places) {
                // A key event is scripted only when the Shift state changes, and the assignment
                // inside the call records the new state for the next place.
                if ((place.y != 0) != shift)
                    input.Key(px::kKeyShift, shift = place.y != 0);
                input.Move(at.x + place.x, at.y).Hold(2);
            }
            input.Hold(2).Release().Key(px::kKeyShift, false).Begin();
            // The script must be running before this press, because the press handles the whole
            // drag and returns only when it is over.
            ASSERT_EQ(PressAt(slider, local), kUITaken);
        }
        // The half places the value at the middle of the pixel. On a track 100 pixels wide with a
        // scale of 100, a press at 20 is worth 20.5.
        float value = (float(c.press) + 0.5f) * rate;
        if (c.fine != 0)
            value += float(c.fine) * c.step;
        else
            value = std::min(scale, (float(c.press + c.places.back().x) + 0.5f) * rate);
        value = std::max(0.0f, value);
        CElement* field = nullptr;
        float current = 0;
        ASSERT_EQ(lab->FindField(c.slider, field, current), kErrNone);
        // Both the stored value and the text drop the fraction, so 20.5 is kept and shown as 20.
        EXPECT_EQ(current, std::trunc(value));
        EXPECT_EQ(Text(FindChildElement(slider, "slider text")), std::to_string(int32_t(value)));
        if (c.underPointer) {
            // The bar's end lies under the pointer (or at the track's end past it).
            const CiRect shown = FindChildElement(slider, "slider bar")->Location();
            // One pixel of slack covers the fraction lost when the value is truncated and turned
            // back into a bar width.
            EXPECT_LE(std::abs(shown.right - std::min(t.right, local.x + c.places.back().x)), 1);
        }
    }
    // 12.7 shows 12.
    ASSERT_EQ(lab->CurrentTab(), 1);
    lab->ShowSliderValue(lab->Field(1, 12), 12.7f, false);
    EXPECT_EQ(Text(FindChildElement(lab->Field(1, 12), "slider text")), "12");
    // An inactive slider takes no press.
    CElement* slider = lab->Field(1, 1);
    const CiRect t = FindChildElement(slider, "slider bar back")->Location();
    Current().m_starsOn = 0;
    S().m_starsOn = 0;
    // The refresh carries the switch in S() over to the sliders; the next check needs the slider
    // to be inactive already.
    lab->RefreshAll();
    EXPECT_EQ(slider->Active(), 0);
    const int32_t count = S().m_starCount;
    static_cast<void>(Drag(slider, C2iVector(t.left + 10, (t.top + t.bottom) / 2), 5, 0));
    EXPECT_EQ(S().m_starCount, count);
}

TEST_F(EditSkyFogTest, ANegativeSliderKeepsItsSign)
{
    Current().m_cloudAmplitude = -300;
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_EQ(Send("tab 2"), kUITaken);
    CElement* slider = lab->Field(2, 5);
    ASSERT_NE(slider, nullptr);
    // The bar uses image 1 for a negative value.
    EXPECT_EQ(CIconPalette::ImageIndex(CImElement::Cast(FindChildElement(slider, "slider bar"))), 1u);
    CElement* track = FindChildElement(slider, "slider bar back");
    const CiRect t = track->Location();
    ASSERT_EQ(Drag(slider, C2iVector(t.left + t.Width() / 2, (t.top + t.bottom) / 2), 0, 0), kUITaken);
    // A place on the track gives only a size. The sign comes from the value held before, so a
    // press at the middle must stay negative.
    EXPECT_LT(S().m_cloudAmplitude, -200);
    EXPECT_EQ(CIconPalette::ImageIndex(CImElement::Cast(FindChildElement(slider, "slider bar"))), 1u);
}

TEST_F(EditSkyFogTest, TabWalksTheActiveFieldsOfThePage)
{
    // Every group is on, so that the pages' sliders take part in the walk.
    Current().m_starsOn = 1;
    ASSERT_EQ(OpenLab(), kUITaken);
    S().m_stratusOn = 1;
    for (uint8_t* on : {&S().m_fogOn, &S().m_hazeOn, &S().m_rainbowsOn, &S().m_volumetricOn,
             &S().m_blendFogOn, &S().m_perspectiveOn})
        *on = 1;
    // The switches were written directly into S(), so the sliders become active only with this
    // refresh. Inactive ones would be skipped by the walk and change the indexes expected below.
    lab->RefreshAll();
    ASSERT_EQ(Send("tab 2"), kUITaken);
    EXPECT_EQ(lab->CurrentTab(), 2);
    // On page 2 the shared azimuth and altitude fields take the indexes 6 and 7, after the page's
    // own fields 0 to 5.
    EXPECT_EQ(Find("azimuth text")->UserData0(), 6);
    EXPECT_EQ(Find("altitude text")->UserData0(), 7);
    // From field 7 while it is inactive the walk goes on with field 0.
    static_cast<void>(Find("altitude text")->Deactivate(0));
    // The walk starts at the given index, finds 7 inactive, and wraps to 0 because 7 is the page's
    // last.
    EXPECT_EQ(lab->FocusFieldFrom(7, false), kUITaken);
    EXPECT_EQ(lab->CurrentField(2), 0);
    EXPECT_STREQ(TextEditPopupTargetName(), "cloud dir speed");
    static_cast<void>(CTextEditPopup::Instance()->Close(false));
    static_cast<void>(Find("altitude text")->Activate(0));
    // Tab in the popup from the last field to 0, Shift from 0 to the last, on every page.
    const char* lastNames[] = {"altitude text", "altitude text", "altitude text"};
    // The last index on pages 1, 2 and 3; each belongs to the altitude field, which closes every
    // page's table.
    const int32_t last[] = {14, 7, 16};
    for (int32_t page = 1; page <= 3; ++page) {
        char tab[8];
        std::snprintf(tab, sizeof tab, "tab %d", int(page));
        ASSERT_EQ(Send(tab), kUITaken);
        // The message names the field being edited, and the lab looks for the next one from there.
        CUIMessage next(CUIMessage::kCommand, "activate next te", lastNames[page - 1], "text edit popup", 0);
        EXPECT_EQ(lab->HandleUIMessage(next), kUITaken);
        EXPECT_EQ(lab->CurrentField(page), 0) << page;
        int32_t count = 0;
        const char* first = CEditSkyFog::FieldTable(page, count)[0].name;
        CUIMessage back(CUIMessage::kCommand, "activate next te", first, "text edit popup", 0);
        // A 1 in the first data slot stands for Shift and reverses the walk, so field 0 leads to
        // the last one.
        back.m_data[0] = 1;
        EXPECT_EQ(lab->HandleUIMessage(back), kUITaken);
        EXPECT_EQ(lab->CurrentField(page), last[page - 1]) << page;
        static_cast<void>(CTextEditPopup::Instance()->Close(false));
    }
    // Past the page: 16; no active field: nothing opens.
    EXPECT_EQ(lab->FocusFieldFrom(17, false), kErrParam);
    for (int32_t i = 0; i < CEditSkyFog::kPage3Fields; ++i)
        static_cast<void>(lab->Field(3, i)->Deactivate(0));
    // With every field inactive the walk has to end after one round instead of circling for ever,
    // and it reports 0.
    EXPECT_EQ(lab->FocusFieldFrom(0, false), 0);
    EXPECT_FALSE(CTextEditPopup::Instance()->Visible());
    for (int32_t i = 0; i < CEditSkyFog::kPage3Fields; ++i)
        static_cast<void>(lab->Field(3, i)->Activate(0));
}

TEST_F(EditSkyFogTest, PagesShowTheirContainerAndTab)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    // The azimuth and altitude indexes for pages 1, 2 and 3 in that order, to be checked after
    // each switch.
    const int32_t numbers[3][2] = {{13, 14}, {6, 7}, {15, 16}};
    // Page 3 comes first because the lab opens on page 1, where sending "tab 1" would change
    // nothing and fail the assertion. Page 2 comes last and is the page the closing checks rely
    // on.
    for (const int32_t page : {3, 1, 2}) {
        char tab[8];
        std::snprintf(tab, sizeof tab, "tab %d", int(page));
        ASSERT_EQ(Send(tab), kUITaken);
        for (int32_t i = 1; i <= 3; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "tab %d container", int(i));
            EXPECT_EQ(Find(name)->Visible() != 0, i == page) << page << " " << i;
            std::snprintf(name, sizeof name, "tab %d", int(i));
            EXPECT_EQ(CImElement::Cast(Find(name))->ImOpacity(), i == page ? 1.0f : 0.0f);
        }
        EXPECT_EQ(Find("azimuth text")->UserData0(), numbers[page - 1][0]);
        EXPECT_EQ(Find("altitude text")->UserData0(), numbers[page - 1][1]);
    }
    // The page shown already, and a page out of range, change nothing.
    EXPECT_EQ(lab->ShowPage(2), 0);
    // An index out of range is reported as taken although nothing happens, so the current tab is
    // what proves it.
    EXPECT_EQ(lab->ShowPage(9), kUITaken);
    EXPECT_EQ(lab->CurrentTab(), 2);
}

TEST_F(EditSkyFogTest, TheTabKeyOpensTheValueFieldOnThePagesCurrentField)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_EQ(Send("tab 3"), kUITaken);
    CPlatformData tab(CPlatformData::kNoWindow, px::kWmKeyDown, 0, 0);
    // 9 is the code of the Tab key.
    tab.SetMessage0(9);
    EXPECT_EQ(lab->HandleKeyDown(&tab), kUITaken);
    ASSERT_TRUE(CTextEditPopup::Instance()->Visible());
    // No field of page 3 has been visited yet, so its current field is the first one, index 0.
    EXPECT_STREQ(TextEditPopupTargetName(), "atmos slider fog density");
    // A press in the lab commits the value field.
    SetTextEditPopupLastValue(0);
    CTextEditPopup::Instance()->SetValue(42);
    // The press lands on the preview, outside the value field, which is enough to close the popup.
    PressAt(Find("sky preview"), C2iVector(2, 2));
    EXPECT_FALSE(CTextEditPopup::Instance()->Visible());
}

TEST_F(EditSkyFogTest, ADragPadMovesTwoSlidersAndSkipsAnInactiveOne)
{
    Current().m_fogDensity = 10;
    Current().m_fogThickness = 20;
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_EQ(Send("tab 3"), kUITaken);
    CElement* density = lab->Field(3, 0);
    CElement* thickness = lab->Field(3, 1);
    CElement* ball = Find("sun light control");
    const C2iVector press = Desktop(ball, C2iVector(4, 4));
    // Right raises the first, up the second.
    {
        sdltest::CScriptedInput input(m_clock += 1000);
        // Screen y grows downwards, so -3 is a move up.
        input.Press(press.x, press.y).Hold(2).Move(press.x + 7, press.y - 3).Hold(4).Release().Begin();
        lab->DragItemPad(press, density, thickness);
    }
    // Each pixel is worth one unit: 10 + 7 = 17 for the density and 20 + 3 = 23 for the thickness.
    EXPECT_EQ(S().m_fogDensity, 17.0f);
    EXPECT_EQ(S().m_fogThickness, 23.0f);
    int32_t x = 0;
    int32_t y = 0;
    px::HeadlessCursor(x, y);
    // The pad puts the pointer back at the press, so its travel is not limited by where the drag
    // ended.
    EXPECT_EQ(C2iVector(x, y), press);
    // An inactive slider takes no part.
    static_cast<void>(thickness->Deactivate(0));
    {
        sdltest::CScriptedInput input(m_clock += 1000);
        input.Press(press.x, press.y).Hold(2).Move(press.x + 2, press.y - 5).Hold(4).Release().Begin();
        lab->DragItemPad(press, density, thickness);
    }
    // The density still follows its own axis, 17 + 2 = 19, while the 5 pixels upwards are dropped
    // and the thickness stays at 23.
    EXPECT_EQ(S().m_fogDensity, 19.0f);
    EXPECT_EQ(S().m_fogThickness, 23.0f);
}

TEST_F(EditSkyFogTest, ADocumentSkyWithoutCloudTexturesGetsTheDefaultOnesBeforeTheCopy)
{
    C3dSky* sky = Doc().Sky();
    ASSERT_NE(sky, nullptr);
    sky->SetTexture(nullptr, 0);
    sky->SetTexture(nullptr, 1);
    ASSERT_EQ(OpenLab(), kUITaken);
    // The defaults go into the document's own sky as the lab opens, without waiting for OK.
    EXPECT_NE(sky->CloudTexture(0), nullptr);
    EXPECT_NE(sky->CloudTexture(1), nullptr);
    // Slot 0 is the stratus texture and slot 1 the cumulus one. Equality with the lab's textures
    // shows that the defaults were in place before the copy was taken.
    EXPECT_TRUE(lab->StratusTexture().Equals(*sky->CloudTexture(0)));
    EXPECT_TRUE(lab->CumulusTexture().Equals(*sky->CloudTexture(1)));
}
