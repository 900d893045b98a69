/*
 * Checks how a report item passes update flags to its linked views, using an image item as the
 * sample item and views that record what they are told. Flags go out at once unless the item is
 * frozen; then they are cached, merged and delivered when the last freeze is undone. The remaining
 * tests cover the links themselves: moving a view between items, destroying either side first, and
 * unlinking views while a notification is under way.
 */
#include "recordingview.h"
#include "report/rsimagedata.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using C = CReportDataItemBase;
using VFlags = std::vector<unsigned int>;

} // namespace

// A case sends its flags to a frozen item, then restores it. Position, generic, size arrives as
// one generic flag, since generic covers the rest; other flags arrive sorted by value with
// duplicates merged, whatever order they were sent in.
TEST(ReportUpdateLink, FrozenFlagsAreCachedAndDeliveredOnRestore) {
    struct SCase {
        const char *cszWhat;
        VFlags vuiSent;
        VFlags vuiDelivered;
    } const acCases[] = {
        {"generic replaces what was cached and blocks later flags",
         {C::ceFramePos, C::ceGeneric, C::ceFrameSize},
         {C::ceGeneric}},
        {"each flag once, in ascending order",
         {C::ceLayoutChanged, C::ceFrameSize, C::ceFramePos, C::ceFrameSize},
         {C::ceFramePos, C::ceFrameSize, C::ceLayoutChanged}},
        {"an item's own flag beyond the common ones",
         {C::ceViewUpdateFlagBase + 3, C::ceDataChanged},
         {C::ceDataChanged, C::ceViewUpdateFlagBase + 3}},
        {"nothing sent", {}, {}},
    };
    for (const SCase &c : acCases) {
        CReportImageData cItem;
        CRecordingView cView;
        cView.LinkToBase(&cItem);
        // The view is linked before the freeze, as flags are cached only while there is a view to
        // receive them.
        cItem.FreezeViewUpdate();
        for (unsigned int ui : c.vuiSent)
            cItem.UpdateView(ui);
        EXPECT_EQ(cView.Flags(), VFlags()) << c.cszWhat;
        cItem.RestoreViewUpdate();
        EXPECT_EQ(cView.Flags(), c.vuiDelivered) << c.cszWhat;
        // Delivered flags leave the cache: the next freeze starts empty.
        cItem.FreezeViewUpdate();
        cItem.RestoreViewUpdate();
        // The view's record keeps growing, so the same list as before means the second restore
        // delivered nothing.
        EXPECT_EQ(cView.Flags(), c.vuiDelivered) << c.cszWhat;
    }
}

// The steps share one item and one view, so later expectations include the flags recorded earlier.
TEST(ReportUpdateLink, FreezeCountRules) {
    CReportImageData cItem;
    CRecordingView cView;

    // Frozen without a view: nothing is cached, so a view linked later is told nothing.
    cItem.FreezeViewUpdate();
    cItem.UpdateView(C::ceFramePos);
    cView.LinkToBase(&cItem);
    cItem.RestoreViewUpdate();
    EXPECT_EQ(cView.Flags(), VFlags());

    // Nested freezes deliver at the last restore only.
    cItem.FreezeViewUpdate();
    cItem.FreezeViewUpdate();
    cItem.UpdateView(C::ceFrameSize);
    cItem.RestoreViewUpdate();
    EXPECT_EQ(cView.Flags(), VFlags());
    cItem.RestoreViewUpdate();
    EXPECT_EQ(cView.Flags(), VFlags{C::ceFrameSize});

    // A restore too many is ignored: updates are not frozen by it.
    cItem.RestoreViewUpdate();
    // Arrives at once, which shows that the extra restore did not push the freeze count below
    // zero.
    cItem.UpdateView(C::ceLayoutChanged);
    EXPECT_EQ(cView.Flags(), (VFlags{C::ceFrameSize, C::ceLayoutChanged}));
}

// The views log into one vector, which makes the order between them visible. Array elements lie at
// ascending addresses, so the expected order is 0, 1, 2 although they were linked as 2, 0, 1.
// Linking view 0 a second time adds no second entry.
TEST(ReportUpdateLink, ViewsAreToldInAddressOrderAndOnce) {
    std::vector<CRecordingView::SEntry> vLog;
    CRecordingView acViews[3] = {CRecordingView(vLog), CRecordingView(vLog), CRecordingView(vLog)};
    CReportImageData cItem;
    // Linked in reverse order, one of them twice.
    acViews[2].LinkToBase(&cItem);
    acViews[0].LinkToBase(&cItem);
    acViews[1].LinkToBase(&cItem);
    acViews[0].LinkToBase(&cItem);
    cItem.UpdateView(C::ceDataChanged);
    EXPECT_EQ(vLog, (std::vector<CRecordingView::SEntry>{{&acViews[0], C::ceDataChanged},
                                                         {&acViews[1], C::ceDataChanged},
                                                         {&acViews[2], C::ceDataChanged}}));
}

TEST(ReportUpdateLink, LinkingMovesAViewBetweenItems) {
    CReportImageData cFirst, cSecond;
    CRecordingView cView;
    cView.LinkToBase(&cFirst);
    EXPECT_EQ(cView.GetLinkToBase(), &cFirst);
    cView.LinkToBase(&cSecond);
    EXPECT_EQ(cView.GetLinkToBase(), &cSecond);
    cFirst.UpdateView(C::ceFramePos);
    cSecond.UpdateView(C::ceFrameSize);
    // Only the second item's flag arrived: linking to it took the view out of the first item's
    // set.
    EXPECT_EQ(cView.Flags(), VFlags{C::ceFrameSize});

    cView.RemoveLinkToBase();
    EXPECT_EQ(cView.GetLinkToBase(), nullptr);
    cSecond.UpdateView(C::ceGeneric);
    EXPECT_EQ(cView.Flags(), VFlags{C::ceFrameSize});
    cView.RemoveLinkToBase(); // unlinked already: nothing

    // A null item only unlinks.
    cView.LinkToBase(&cFirst);
    cView.LinkToBase(nullptr);
    EXPECT_EQ(cView.GetLinkToBase(), nullptr);
    cFirst.UpdateView(C::ceGeneric);
    EXPECT_EQ(cView.Flags(), VFlags{C::ceFrameSize});
}

TEST(ReportUpdateLink, EitherSideMayBeDestroyedFirst) {
    // Views destroyed first leave the item's set.
    auto pItem = std::make_unique<CReportImageData>();
    {
        CRecordingView cGone;
        cGone.LinkToBase(pItem.get());
    }
    // Has no expectation of its own: a destroyed view still in the set would be called here.
    pItem->UpdateView(C::ceGeneric);

    // The item destroyed first: every view is unlinked without being told, then outlives it.
    std::vector<CRecordingView::SEntry> vLog;
    auto pFirst = std::make_unique<CRecordingView>(vLog);
    auto pSecond = std::make_unique<CRecordingView>(vLog);
    pFirst->LinkToBase(pItem.get());
    pSecond->LinkToBase(pItem.get());
    // The item is destroyed while frozen with a flag waiting; that flag is dropped, not delivered.
    pItem->FreezeViewUpdate();
    pItem->UpdateView(C::ceFramePos);
    pItem.reset();
    EXPECT_EQ(pFirst->GetLinkToBase(), nullptr);
    EXPECT_EQ(pSecond->GetLinkToBase(), nullptr);
    EXPECT_TRUE(vLog.empty());
    // Must not reach for the destroyed item; the link was already cleared from the item's side.
    pFirst->RemoveLinkToBase();
    CReportImageData cOther;
    pSecond->LinkToBase(&cOther);
    cOther.UpdateView(C::ceFrameSize);
    EXPECT_EQ(pSecond->Flags(), VFlags{C::ceFrameSize});
    pFirst.reset();
    pSecond.reset();
}

// A callback changes the set of views that is being walked. The walk has to go on to the middle
// view and must not call the last one, which was unlinked before its turn.
TEST(ReportUpdateLink, AViewMayUnlinkViewsWhileTold) {
    std::vector<CRecordingView::SEntry> vLog;
    CRecordingView acViews[3] = {CRecordingView(vLog), CRecordingView(vLog), CRecordingView(vLog)};
    CReportImageData cItem;
    for (CRecordingView &c : acViews)
        c.LinkToBase(&cItem);
    // The first view told unlinks itself and the last; the middle one is still told.
    acViews[0].m_fnOnChange = [&] {
        // View 0 has the lowest address, so it is told first and can unlink the last view in time.
        acViews[0].RemoveLinkToBase();
        acViews[2].RemoveLinkToBase();
    };
    cItem.UpdateView(C::ceGeneric);
    EXPECT_EQ(vLog, (std::vector<CRecordingView::SEntry>{{&acViews[0], C::ceGeneric},
                                                         {&acViews[1], C::ceGeneric}}));
}
