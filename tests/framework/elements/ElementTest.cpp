/*
 * Checks a single CElement without a parent: what it takes from its creation record, which notices
 * its changes and its destruction send, how it places itself in a parent rectangle, and which
 * events it accepts. Tests that look at notices install NoticeProc, which appends each value to
 * gNotices and can refuse one value through gRefuse and gRefusal. The fixture empties the list and
 * disarms the refusal before each test. Rectangles are given as top, left, bottom, right.
 */
#include "framework/elements/Element.h"
#include "framework/elements/ElemCreate.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Notices the custom procedure heard, and the answer it gives to one notice value.
std::vector<intptr_t> gNotices;
// -1 equals none of the notice values expected here, so nothing is refused until a test sets it.
// gRefusal counts only while a notice matches.
intptr_t gRefuse = -1;
int32_t gRefusal = 0;

int32_t NoticeProc(CElement*, CElement*&, const C2iVector&, const CCFEntryParms& parms)
{
    EXPECT_EQ(parms.Class(), CElement::kElemCode);
    gNotices.push_back(parms.Value());
    return parms.Value() == gRefuse ? gRefusal : 0;
}

class ElementTest : public testing::Test {
protected:
    void SetUp() override
    {
        gNotices.clear();
        gRefuse = -1;
    }
    static CElemCreate Record(uint8_t visible = 1)
    {
        return CElemCreate(CiRect(10, 20, 110, 220), visible, 1, 0, "name", "class", "group");
    }
};

} // namespace

TEST_F(ElementTest, NewElementTakesTheRecordAndDefaults)
{
    const CElement e(Record());
    EXPECT_TRUE(e.IsValid());
    EXPECT_STREQ(e.Name(), "name");
    EXPECT_STREQ(e.Class(), "class");
    EXPECT_STREQ(e.Group(), "group");
    EXPECT_EQ(e.Location(), CiRect(10, 20, 110, 220));
    EXPECT_TRUE(e.Visible());
    EXPECT_TRUE(e.Active());
    EXPECT_EQ(e.Scaling().x, 1.0f);
    EXPECT_EQ(e.Scaling().y, 1.0f);
    EXPECT_TRUE(e.Wanted(CElement::kWantsButton));
    EXPECT_TRUE(e.Wanted(CElement::kWantsRendering));
    EXPECT_FALSE(e.Wanted(CElement::kWantsKey | CElement::kWantsHeartbeat | CElement::kWantsCustom));
    EXPECT_EQ(e.Parent(), nullptr);
    EXPECT_EQ(e.Root(), &e);
    EXPECT_EQ(e.Category(), 0x656C656D);
    // Null strings are accepted in a record; Name then answers an empty string rather than null.
    const CElemCreate nulls(CiRect(), 0, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_STREQ(nulls.Name(), "");
}

TEST_F(ElementTest, ShowHideAndDestructionSendTheirNotices)
{
    {
        CElement e(Record(0));
        e.SetCustom(NoticeProc);
        // Only real changes are heard: the element starts hidden, so Hide(1) is silent, Show(1)
        // sends 5, the second Show(1) is silent, Hide(0) sends 6 and Show(0) sends 5. An argument
        // of 0 does not silence the notice.
        EXPECT_EQ(e.Hide(1), 0);
        EXPECT_EQ(e.Show(1), 0);
        EXPECT_EQ(e.Show(1), 0);
        EXPECT_EQ(e.Hide(0), 0);
        EXPECT_EQ(e.Show(0), 0);
        EXPECT_EQ(gNotices, (std::vector<intptr_t> {5, 6, 5}));
        // Cleared inside the block, so that the list checked after it holds only what the
        // destructor sent.
        gNotices.clear();
    }
    // Deleting a visible element: hidden, then destroyed.
    EXPECT_EQ(gNotices, (std::vector<intptr_t> {6, 3}));

    gNotices.clear();
    {
        CElement hidden(Record(0));
        hidden.SetCustom(NoticeProc);
    }
    EXPECT_EQ(gNotices, (std::vector<intptr_t> {3}));

    // A refused notice is answered; the flag stays changed.
    gNotices.clear();
    gRefuse = CElement::kShown;
    gRefusal = kErrParam;
    CElement e(Record(0));
    e.SetCustom(NoticeProc);
    EXPECT_EQ(e.Show(1), kErrParam);
    EXPECT_TRUE(e.Visible());
}

TEST_F(ElementTest, OptionsEvaluateTheLocationInTheParentRectangle)
{
    struct Case {
        uint32_t options;
        C2Vector positioning;
        C2Vector scaling;
        CiRect given;
        CiRect parent;
        CiRect expected;
    };
    // Row 1 takes its width from the parent, 101 * 0.5 = 50.5, cut to 50, and keeps height 10. Row
    // 3 centres sideways: (31 - 10) / 2 = 10.5, cut to 10. Row 4 puts the centre at 0.5 * 100 =
    // 50, so left is 45. Row 5 ends at the parent's bottom and right: 20 - 5 = 15, 100 - 10 = 90.
    // Row 6 moves left from -5 to 0 and keeps width 65, though the parent is only 50 wide.
    const Case cases[] = {
        {0x1, {0, 0}, {0.5f, 1}, {0, 0, 10, 10}, {0, 0, 50, 101}, {0, 0, 10, 50}},
        {0xF, {0, 0}, {1, 1}, {3, 4, 5, 6}, {0, 0, 100, 200}, {0, 0, 100, 200}},
        {0x400, {0, 0}, {1, 1}, {0, 0, 5, 10}, {0, 0, 20, 31}, {0, 10, 5, 20}},
        {0x14, {0.5f, 0}, {1, 1}, {0, 0, 5, 10}, {0, 0, 20, 100}, {0, 45, 5, 55}},
        {0x300, {0, 0}, {1, 1}, {0, 0, 5, 10}, {0, 0, 20, 100}, {15, 90, 20, 100}},
        {0x4000, {0, 0}, {1, 1}, {0, -5, 5, 60}, {0, 0, 20, 50}, {0, 0, 5, 65}},
    };
    // The using declarations make EvaluateLocation callable from the test, so the calculation can
    // be checked without a real parent.
    struct CProbe : CElement {
        using CElement::CElement;
        using CElement::EvaluateLocation;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        CProbe e(CElemCreate(CiRect(), 0));
        static_cast<void>(e.SetPositioning(c.positioning, 0));
        static_cast<void>(e.SetScaling(c.scaling, 0));
        static_cast<void>(e.SetOptions(c.options, 0));
        EXPECT_EQ(e.EvaluateLocation(c.given, c.parent), c.expected);
    }
}

TEST_F(ElementTest, SetLocationSendsOneNoticeOrNoneWhenUnchanged)
{
    CElement e(Record());
    e.SetCustom(NoticeProc);
    EXPECT_EQ(e.SetLocation(e.Location(), 1), 0);
    EXPECT_TRUE(gNotices.empty());
    EXPECT_EQ(e.SetLocation(CiRect(0, 0, 5, 5), 1), 0);
    EXPECT_EQ(gNotices, (std::vector<intptr_t> {4}));
    EXPECT_EQ(e.LocalLocation(), CiRect(0, 0, 5, 5));
    EXPECT_EQ(e.ParentToLocal(C2iVector(7, 8)), C2iVector(7, 8));
    static_cast<void>(e.SetLocation(CiRect(10, 20, 30, 40), 0));
    // With left 20 and top 10, the parent point (25, 12) becomes (25 - 20, 12 - 10) = (5, 2);
    // LocalToParent adds them back.
    EXPECT_EQ(e.ParentToLocal(C2iVector(25, 12)), C2iVector(5, 2));
    EXPECT_EQ(e.LocalToParent(C2iVector(5, 2)), C2iVector(25, 12));
}

TEST_F(ElementTest, EventsReachTheOwnProceduresByWantedAndHitFlags)
{
    // Static, so the lambda below can count without a capture; reset by hand because a static
    // outlives one run of the test.
    static int calls;
    calls = 0;
    CElement e(Record());
    CPlatformData data;
    uint8_t accept = 1;
    // The rectangle spans x from 20 to 220 with the right edge excluded: 219 is a hit, 220 is not.
    static_cast<void>(e.ProButton(accept, C2iVector(219, 109), data));
    EXPECT_TRUE(accept);
    static_cast<void>(e.ProButton(accept, C2iVector(220, 109), data));
    EXPECT_FALSE(accept);
    e.SetHitOnButton(1);
    static_cast<void>(e.ProButton(accept, C2iVector(500, 500), data));
    EXPECT_TRUE(accept);
    CElement* hit = nullptr;
    EXPECT_EQ(e.Button(hit, C2iVector(), data), 0);
    EXPECT_EQ(hit, &e);

    // With a procedure, the procedure alone decides.
    e.SetButton([](CElement*, CElement*&, const C2iVector&, CPlatformData&) { return ++calls, 0; });
    static_cast<void>(e.ProButton(accept, C2iVector(500, 500), data));
    EXPECT_FALSE(accept);
    hit = nullptr;
    EXPECT_EQ(e.Button(hit, C2iVector(), data), 0);
    EXPECT_EQ(hit, nullptr);
    // One call, from Button: ProButton answers without running the procedure.
    EXPECT_EQ(calls, 1);

    // Hidden: no keys, heartbeats only with invisible beats, custom messages when wanted.
    static_cast<void>(e.Hide(0));
    static_cast<void>(
        e.SetWanted(CElement::kWantsKey | CElement::kWantsHeartbeat | CElement::kWantsCustom, 1));
    static_cast<void>(e.ProKey(accept, data));
    EXPECT_FALSE(accept);
    static_cast<void>(e.ProHeartbeat(accept, C2iVector()));
    EXPECT_FALSE(accept);
    e.SetInvisibleBeats(1);
    static_cast<void>(e.ProHeartbeat(accept, C2iVector()));
    EXPECT_TRUE(accept);
    static_cast<void>(e.ProCustom(accept, C2iVector(), CCFEntryParms()));
    EXPECT_TRUE(accept);
    static_cast<void>(e.SetWanted(CElement::kWantsCustom, 0));
    static_cast<void>(e.ProCustom(accept, C2iVector(), CCFEntryParms()));
    EXPECT_FALSE(accept);

    // A root without parent answers notifications with 0.
    EXPECT_EQ(e.Notification(CCFEntryParms(), &e), 0);
}
