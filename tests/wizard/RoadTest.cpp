/*
 * Checks where the wizard's "Далее >" leads from each step, given the roads taken before it. Each
 * case builds a fresh main form and sets the controller's Z8 (customer) mode. It then replays its
 * moves in order on that form, each either going on from a page or taking a road from it, and
 * compares the page class the controller picks next. Steps are identified by their Qt meta-object
 * pointers, so the check is of class identity and not of page instances. The controller is shared
 * by every form, so its mode is set per case and reset after the loop.
 */
#include "VersionedKKT.h"
#include "wizard/Road.h"
#include "wizard/fmuMain.h"
#include "wizard/steps/fmuBeforeCloseFN.h"
#include "wizard/steps/fmuCheckStatus.h"
#include "wizard/steps/fmuCloseFN.h"
#include "wizard/steps/fmuConnectDevice.h"
#include "wizard/steps/fmuEthernetParams.h"
#include "wizard/steps/fmuFinalMessage.h"
#include "wizard/steps/fmuFiscalizationBefore.h"
#include "wizard/steps/fmuKKTParamsZ8.h"
#include "wizard/steps/fmuOFDParams.h"
#include "wizard/steps/fmuRegParamsZ8.h"
#include "wizard/steps/fmuSearchDevice.h"
#include "wizard/steps/fmuSelectClientType.h"
#include "wizard/steps/fmuSelectNetType.h"
#include "wizard/steps/fmuSelectPortType.h"
#include "wizard/steps/fmuSelectWorkType.h"
#include "wizard/steps/fmuSerial.h"
#include "wizard/steps/fmuTCPParams.h"
#include "wizard/steps/fmuUserParams.h"
#include "wizard/untController.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace wizard;

namespace {

// The static meta-object address is the same for every instance of a step class, so it serves as
// the key for looking up a page and for comparing the controller's choice.
template <typename TStep> const TParamPageClass Step = &TStep::staticMetaObject;

// A null class means the controller chose no next page; "none" keeps the failure message readable
// in that case.
const char* Name(TParamPageClass step) { return step ? step->className() : "none"; }

// A step going on, or taking the road given, and the step "Далее >" must lead to then.
struct TMove {
    TParamPageClass From;
    // Empty means a plain "go on" through GoOn; a value means TakeRoad with that road, which also
    // sets what later moves on the same form see.
    std::optional<TRoad> Take;
    // Compared by pointer with the controller's NextPageClass; null would expect that no page is
    // chosen.
    TParamPageClass Expected;
};

TEST(RoadTest, EachStepLeadsWhereTheRoadsTakenGo)
{
    // Each case is one path through the wizard, and its moves depend on each other only through
    // the form and the controller state left by earlier moves.
    const struct {
        const char* name;
        // Sets the controller's Z8Mode for the whole case; the customer-mode cases expect the Z8
        // parameter pages in place of the state check and the client-type page.
        bool z8;
        std::vector<TMove> moves;
    } cases[] = {
        {"a new window goes on from the first step", false,
            {{Step<TfmConnectDevice>, {}, Step<TfmSelectPortType>},
                {Step<TfmSelectPortType>, TRoad::Network, Step<TfmTCPParams>},
                {Step<TfmTCPParams>, {}, Step<TfmSelectWorkType>}}},
        // Back from the network's page to the OFD page, which is on the registration roads too.
        {"back over a choice stays on the road chosen before it", false,
            {{Step<TfmSelectWorkType>, TRoad::OFDLink, Step<TfmOFDParams>},
                {Step<TfmOFDParams>, {}, Step<TfmSelectNetType>},
                {Step<TfmSelectNetType>, TRoad::OFDLinkEthernet, Step<TfmEthernetParams>},
                {Step<TfmOFDParams>, {}, Step<TfmSelectNetType>}}},
        {"a registration asks the parameters on pages", false,
            {{Step<TfmSelectWorkType>, TRoad::Registration, Step<TFmCheckStatusBeforeRegistration>},
                {Step<TfmEnterSerial>, {}, Step<TfmSelectClientType>}, {Step<TfmOFDParams>, {}, Step<TfmUserParams>}}},
        {"customer mode reads them from files", true,
            {{Step<TfmSelectWorkType>, TRoad::Registration, Step<TFmCheckStatusBeforeRegistration>},
                {Step<TfmEnterSerial>, {}, Step<TfmKKTParamsZ8>},
                {Step<TfmRegParamsZ8>, {}, Step<TfmFiscalizationBefore>}}},
        {"customer mode re-registers without the state check", true,
            {{Step<TfmSelectWorkType>, TRoad::Reregistration, Step<TfmKKTParamsZ8>}}},
        {"a new storage is re-registered along the same steps", false,
            {{Step<TfmSelectWorkType>, TRoad::ReregistrationNewFN, Step<TFmCheckStatusBeforeReRegistration>},
                {Step<TFmCheckStatusBeforeReRegistration>, {}, Step<TfmSelectClientType>},
                {Step<TfmFinalMessage>, {}, Step<TfmConnectDevice>}}},
        {"in customer mode too", true,
            {{Step<TfmSelectWorkType>, TRoad::ReregistrationNewFN, Step<TfmKKTParamsZ8>}}},
        {"a road's last step goes on to the road it leads to", false,
            {{Step<TfmSelectPortType>, TRoad::SerialPort, Step<TfmSearchDevice>},
                {Step<TfmSearchDevice>, {}, Step<TfmSelectWorkType>},
                {Step<TfmSelectWorkType>, TRoad::CloseFN, Step<TFmCheckStatusBeforeCloseFN>},
                {Step<TFmCheckStatusBeforeCloseFN>, {}, Step<TfmBeforeCloseFN>},
                {Step<TfmCloseFN>, {}, Step<TfmSelectWorkType>},
                {Step<TfmSelectWorkType>, TRoad::Reregistration, Step<TFmCheckStatusBeforeReRegistration>},
                {Step<TFmCheckStatusBeforeReRegistration>, {}, Step<TfmSelectClientType>},
                {Step<TfmFinalMessage>, {}, Step<TfmConnectDevice>},
                {Step<TfmConnectDevice>, {}, Step<TfmSelectPortType>}}},
    };
    // Runs once before any form is built, so every case's form sees the same registration.
    RegisterVersionedKKT();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form per case keeps roads taken in one case from leading the next one astray.
        TfmMain form;
        // Set after the form is made and before the first move, so every move of the case sees
        // this mode.
        Controller().Z8Mode = c.z8;
        for (const TMove& move : c.moves) {
            // The page is looked up on this form, so TakeRoad and GoOn act on the form whose roads
            // the earlier moves already set.
            const TParamPage* from = form.Pages().PageByClass(move.From);
            ASSERT_NE(from, nullptr);
            if (move.Take)
                TakeRoad(from, *move.Take);
            else
                GoOn(from);
            // After each move the controller's next class must match exactly; the message names
            // both classes when it does not.
            EXPECT_EQ(Controller().NextPageClass, move.Expected)
                << "after " << Name(move.From) << ": " << Name(Controller().NextPageClass);
        }
    }
    // Z8Mode lives on the shared controller, so it is put back to false so that later tests do not
    // start in customer mode.
    Controller().Z8Mode = false;
}

} // namespace
