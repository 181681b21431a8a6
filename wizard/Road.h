#pragma once
// The wizard's road: the steps of each kind of work in the order "Далее >" takes them, in one
// table (Road.cpp). The steps know nothing of each other: a step going on asks the road for the
// one after it, a step that offers a choice takes the road chosen.
#include "wizard/untController.h"

#include <optional>

class QListWidget;

namespace wizard {

class TParamPage;
class TParamPages;

enum class TRoad : int {
    // Connecting; the port type step takes Network or SerialPort.
    Start,
    Network,
    SerialPort,
    // The work type step takes one of the kinds of work below.
    WorkChoice,
    Registration,
    // Keeping the fiscal storage, and with a new one: the same steps.
    Reregistration,
    ReregistrationNewFN,
    CalculationReport,
    CloseFN,
    // The network type step takes one of the three links below.
    OFDLink,
    OFDLinkEthernet,
    OFDLinkWiFi,
    OFDLinkRNDIS,
};
// The roads are Start to LastRoad: a road added at the end of TRoad becomes the last.
constexpr TRoad LastRoad = TRoad::OFDLinkRNDIS;

// Lists every step in the window's order: the first is shown first, and the order is where a
// step is looked up by its class.
void ListSteps(TParamPages& pages);

// Makes the step after step, on the roads taken, the one "Далее >" leads to; after a road's last
// step, the first of the road it goes on to. A step on no road taken goes on along the first road
// of the table that holds it; a step on none, or one that ends in a choice, leads to the first page.
void GoOn(const TParamPage* step);
// The choice of step: road is taken from here on, and its first step is the one "Далее >" leads to.
void TakeRoad(const TParamPage* step, TRoad road);
// From step, on a registration road, on to the road's result, past the steps that ask for the
// parameters: for a report that is already made.
void GoOnToRegistrationResult(const TParamPage* step);
// The first step of road.
TParamPageClass FirstStep(TRoad road);

// A choice step's list holds each item's road as its data, so that a choice is named by where it
// leads rather than by its row.
void AddRoadItem(QListWidget* list, const QString& text, TRoad road);
// The road of the list's current item; none without one.
std::optional<TRoad> CurrentRoad(const QListWidget* list);
// The row of the list's item that leads to road; -1 when none does.
int RowOfRoad(const QListWidget* list, TRoad road);

} // namespace wizard
