// A check box or an option acts alike however it is changed: by a click, by the space key or by
// assistive technology, whose "Toggle" emits no clicked().
#include "bench/pages/device/fmuConnection.h"
#include "bench/pages/device/fmuTestMultiReceipt.h"
#include "bench/pages/fiscal/fmuFNAgent.h"
#include "bench/pages/fiscal/fmuFNArchive.h"
#include "bench/pages/fiscal/fmuFNOperation.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "tests/bench/PageFixture.h"
#include "tests/fixtures/ToggleWays.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>
#include <functional>
#include <memory>

using namespace bench;

namespace {

// The driver seen through its connection members; the chkConnected case reads its Connected
// property to see the handler's effect.
auto& Driver() { return driver::DriverWith<driver::TConnectionMembers>(); }

// Runs Initialize before handing the page out, so its handlers and enabled states are set up as on
// a live bench; the caller owns the page.
template <class TPageClass> std::unique_ptr<TPage> MakePage()
{
    std::unique_ptr<TPage> page(CreatePage<TPageClass>());
    page->Initialize();
    return page;
}

// Precondition: the page has a QWidget child with this object name.
bool Enabled(const TPage* page, const char* name) { return page->findChild<QWidget*>(name)->isEnabled(); }

using CheckBoxWays = PageTest;

TEST_F(CheckBoxWays, EveryWayOfChangingABoxRunsItsHandler)
{
    // Each case gives a box's object name, a maker for a fresh page that holds it, and a probe of
    // the state the box's handler changes.
    const struct {
        const char* box;
        std::unique_ptr<TPage> (*make)();
        // What the box's handler changes.
        std::function<bool(const TPage*)> effect;
    } cases[] = {
        {"chkConnected", MakePage<TfmConnection>, [](const TPage*) { return bool(Driver().Connected); }},
        {"chkDivisionalQuantity", MakePage<TfmFNOperation>, [](const TPage* p) { return Enabled(p, "edtNumerator"); }},
        {"chkDownloadAll", MakePage<TfmFNArchive>, [](const TPage* p) { return Enabled(p, "edtFirstNotification"); }},
        {"chbRandomQuantity", MakePage<TfmTestMultiReceipt>, [](const TPage* p) { return Enabled(p, "edtQuantity"); }},
        {"chbRandomPrice", MakePage<TfmTestMultiReceipt>, [](const TPage* p) { return Enabled(p, "edtPrice"); }},
        {"chbRandomOperationCount", MakePage<TfmTestMultiReceipt>,
            [](const TPage* p) { return Enabled(p, "seOperationCount"); }},
        {"chbRandomReceiptCount", MakePage<TfmTestMultiReceipt>,
            [](const TPage* p) { return Enabled(p, "seReceiptCount"); }},
        {"chbCloseDay", MakePage<TfmTestMultiReceipt>,
            [](const TPage* p) { return Enabled(p, "chbUnlimitedDayCount"); }},
    };
    // Every box is tried by every way of toggling, each on a page of its own, so the change one
    // way makes cannot carry into the next.
    for (const auto& c : cases) {
        for (const TToggleWay way : ToggleWays) {
            SCOPED_TRACE(std::string(c.box) + " by " + ToggleWayName(way));
            const std::unique_ptr<TPage> page = c.make();
            auto* box = Find<QCheckBox>(page.get(), c.box);
            ASSERT_NE(box, nullptr);
            const bool before = c.effect(page.get());
            Toggle(box, way);
            // Toggling twice checks both directions: the first toggle must change the probed
            // state, and the second must bring it back to what it was.
            EXPECT_NE(c.effect(page.get()), before);
            Toggle(box, way);
            EXPECT_EQ(c.effect(page.get()), before);
        }
    }
}

TEST_F(CheckBoxWays, EveryWayOfChoosingAnOptionRunsItsHandler)
{
    for (const TToggleWay way : ToggleWays) {
        SCOPED_TRACE(ToggleWayName(way));
        const std::unique_ptr<TPage> page = MakePage<TfmFNAgent>();
        // The page starts with edtSupplierINN enabled; choosing rbTagsDocument must disable it,
        // and choosing rbTagsPosition again must enable it, by every way of choosing.
        ASSERT_TRUE(Enabled(page.get(), "edtSupplierINN"));
        Toggle(Find<QRadioButton>(page.get(), "rbTagsDocument"), way);
        EXPECT_FALSE(Enabled(page.get(), "edtSupplierINN"));
        Toggle(Find<QRadioButton>(page.get(), "rbTagsPosition"), way);
        EXPECT_TRUE(Enabled(page.get(), "edtSupplierINN"));
    }
}

} // namespace
