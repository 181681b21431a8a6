/*
 * Holds the wizard's road table: for each road and mode (any, plain or Z8), the page classes of
 * its steps and the road its last step leads into. Controller().RoadsTaken is the shared history
 * of roads. Enter appends to it or cuts it back and sets the first step as next, while Locate
 * finds a step on it and drops later roads. GoOn, TakeRoad and GoOnToRegistrationResult, called by
 * pages, all end by setting Controller().NextPageClass, where nullptr leads to the first page. The
 * list helpers keep each item's road as its UserRole data, so a choice is read as a road.
 */
#include "wizard/Road.h"

#include "wizard/ParamPage.h"
#include "wizard/steps/fmuBeforeCloseFN.h"
#include "wizard/steps/fmuCalculationStateReport.h"
#include "wizard/steps/fmuCheckEthernet.h"
#include "wizard/steps/fmuCheckRNDIS.h"
#include "wizard/steps/fmuCheckStatus.h"
#include "wizard/steps/fmuCloseFN.h"
#include "wizard/steps/fmuConnectDevice.h"
#include "wizard/steps/fmuEthernetParams.h"
#include "wizard/steps/fmuFFD.h"
#include "wizard/steps/fmuFinalMessage.h"
#include "wizard/steps/fmuFiscalizationBefore.h"
#include "wizard/steps/fmuFiscalizationInfo.h"
#include "wizard/steps/fmuINN.h"
#include "wizard/steps/fmuKKTParamsZ8.h"
#include "wizard/steps/fmuOFDExchangeState.h"
#include "wizard/steps/fmuOFDParams.h"
#include "wizard/steps/fmuOpenRegParamsZ8.h"
#include "wizard/steps/fmuRNDISParams.h"
#include "wizard/steps/fmuRegParamsZ8.h"
#include "wizard/steps/fmuSearchDevice.h"
#include "wizard/steps/fmuSelectClientType.h"
#include "wizard/steps/fmuSelectNetType.h"
#include "wizard/steps/fmuSelectPortType.h"
#include "wizard/steps/fmuSelectWorkType.h"
#include "wizard/steps/fmuSerial.h"
#include "wizard/steps/fmuTCPParams.h"
#include "wizard/steps/fmuUserParams.h"
#include "wizard/steps/fmuWiFiParams.h"
#include "wizard/steps/fmuWorkMode.h"

#include <QList>
#include <QListWidget>
#include <optional>
#include <utility>

namespace wizard {

namespace {

// Customer mode (Z8) has roads of its own where the registration parameters come from files.
enum class TMode { Any, Plain, Z8 };

// A road has either one Any row or one row per mode. Row takes the first row that matches, so an
// Any row placed before a mode row of the same road would hide it.
struct TRoadRow {
    TRoad Road;
    TMode Mode;
    QList<TParamPageClass> Steps;
    // The road the last step goes on to; none where the last step takes the road chosen.
    std::optional<TRoad> Then;
};

// A step is named by its class's static meta-object, the same pointer metaObject() returns on a
// page, which is what Locate compares.
template <typename TStep> const TParamPageClass Step = &TStep::staticMetaObject;

const QList<TRoadRow>& Roads()
{
    // The two reregistration roads share these lists. The locals are rebuilt on every call, but
    // only those of the first call reach the static table.
    const QList<TParamPageClass> reregistration = {Step<TFmCheckStatusBeforeReRegistration>, Step<TfmSelectClientType>,
        Step<TfmFFD>, Step<TfmOFDParams>, Step<TfmUserParams>, Step<TfmINN>, Step<TfmWorkMode>,
        Step<TfmFiscalizationBefore>, Step<TfmFiscalizationInfo>, Step<TfmFinalMessage>};
    const QList<TParamPageClass> reregistrationZ8 = {Step<TfmKKTParamsZ8>, Step<TfmOpenRegParamsZ8>,
        Step<TfmRegParamsZ8>, Step<TfmFiscalizationBefore>, Step<TfmFiscalizationInfo>, Step<TfmFinalMessage>};
    // Row order counts: Locate falls back on the first row holding a step, and Row picks the first
    // matching row for a road.
    static const QList<TRoadRow> roads = {
        {TRoad::Start, TMode::Any, {Step<TfmConnectDevice>, Step<TfmSelectPortType>}, {}},
        {TRoad::Network, TMode::Any, {Step<TfmTCPParams>}, TRoad::WorkChoice},
        {TRoad::SerialPort, TMode::Any, {Step<TfmSearchDevice>}, TRoad::WorkChoice},
        {TRoad::WorkChoice, TMode::Any, {Step<TfmSelectWorkType>}, {}},
        {TRoad::Registration, TMode::Plain,
            {Step<TFmCheckStatusBeforeRegistration>, Step<TfmEnterSerial>, Step<TfmSelectClientType>, Step<TfmFFD>,
                Step<TfmOFDParams>, Step<TfmUserParams>, Step<TfmINN>, Step<TfmWorkMode>, Step<TfmFiscalizationBefore>,
                Step<TfmFiscalizationInfo>, Step<TfmFinalMessage>},
            TRoad::Start},
        {TRoad::Registration, TMode::Z8,
            {Step<TFmCheckStatusBeforeRegistration>, Step<TfmEnterSerial>, Step<TfmKKTParamsZ8>,
                Step<TfmOpenRegParamsZ8>, Step<TfmRegParamsZ8>, Step<TfmFiscalizationBefore>,
                Step<TfmFiscalizationInfo>, Step<TfmFinalMessage>},
            TRoad::Start},
        {TRoad::Reregistration, TMode::Plain, reregistration, TRoad::Start},
        {TRoad::Reregistration, TMode::Z8, reregistrationZ8, TRoad::Start},
        {TRoad::ReregistrationNewFN, TMode::Plain, reregistration, TRoad::Start},
        {TRoad::ReregistrationNewFN, TMode::Z8, reregistrationZ8, TRoad::Start},
        {TRoad::CalculationReport, TMode::Any, {Step<TfmCalculationStateReport>}, TRoad::WorkChoice},
        {TRoad::CloseFN, TMode::Any, {Step<TFmCheckStatusBeforeCloseFN>, Step<TfmBeforeCloseFN>, Step<TfmCloseFN>},
            TRoad::WorkChoice},
        {TRoad::OFDLink, TMode::Any, {Step<TfmOFDParams>, Step<TfmSelectNetType>}, {}},
        {TRoad::OFDLinkEthernet, TMode::Any,
            {Step<TfmEthernetParams>, Step<TfmCheckEthernet>, Step<TfmOFDExchangeState>, Step<TfmFinalMessage>},
            TRoad::Start},
        {TRoad::OFDLinkWiFi, TMode::Any, {Step<TfmWiFiParams>, Step<TfmOFDExchangeState>, Step<TfmFinalMessage>},
            TRoad::Start},
        {TRoad::OFDLinkRNDIS, TMode::Any,
            {Step<TfmRNDISParams>, Step<TfmCheckRNDIS>, Step<TfmOFDExchangeState>, Step<TfmFinalMessage>},
            TRoad::Start},
    };
    return roads;
}

// The row of road in the mode the wizard runs in.
const TRoadRow& Row(TRoad road)
{
    // The mode is read on each lookup, so switching Z8Mode changes which rows later lookups find.
    const TMode mode = Controller().Z8Mode ? TMode::Z8 : TMode::Plain;
    for (const TRoadRow& row : Roads())
        if (row.Road == road && (row.Mode == TMode::Any || row.Mode == mode))
            return row;
    // Every road has a row for either mode.
    Q_UNREACHABLE();
}

// Road goes on from the roads taken: back to it when it was taken before, else after them.
void Enter(TRoad road)
{
    TController& controller = Controller();
    QList<TRoad>& taken = controller.RoadsTaken;
    // Entering a road already taken drops everything after it. For example, [Start, Network,
    // WorkChoice, Registration] followed by Enter(Start), as after a registration ends, leaves
    // [Start].
    if (const qsizetype at = taken.indexOf(road); at >= 0)
        taken.resize(at + 1);
    else
        taken.append(road);
    controller.NextPageClass = FirstStep(road);
}

// Where step is on the roads taken, the latest first; else on the first road of the table that
// holds it, which then is the only road taken. The road and the step's position on it.
std::pair<TRoad, qsizetype> Locate(const TParamPage* step)
{
    QList<TRoad>& taken = Controller().RoadsTaken;
    const TParamPageClass stepClass = step->metaObject();
    // The search runs from the latest road, so a step on two roads taken resolves to the more
    // recent one, and the roads after it are forgotten.
    for (qsizetype i = taken.size() - 1; i >= 0; --i) {
        if (const qsizetype at = Row(taken[i]).Steps.indexOf(stepClass); at >= 0) {
            taken.resize(i + 1);
            return {taken[i], at};
        }
    }
    // Rows are scanned in table order, but each is looked up through Row, so only the current
    // mode's steps count. TfmOFDParams thus falls back on Registration in plain mode, but on
    // OFDLink in Z8 mode, since the Z8 registration roads lack it.
    for (const TRoadRow& row : Roads()) {
        if (const qsizetype at = Row(row.Road).Steps.indexOf(stepClass); at >= 0) {
            taken = {row.Road};
            return {row.Road, at};
        }
    }
    // A step on no road clears the history and returns -1, which GoOn turns into nullptr.
    taken.clear();
    return {TRoad::Start, -1};
}

} // namespace

// Each page class the road table uses is registered here once; a page class is created only if
// listed.
void ListSteps(TParamPages& pages)
{
    pages.AddPageClass<TfmConnectDevice>();
    pages.AddPageClass<TfmSearchDevice>();
    pages.AddPageClass<TfmSelectWorkType>();
    pages.AddPageClass<TfmSelectClientType>();
    pages.AddPageClass<TfmEnterSerial>();
    pages.AddPageClass<TfmOFDParams>();
    pages.AddPageClass<TfmUserParams>();
    pages.AddPageClass<TfmWorkMode>();
    pages.AddPageClass<TfmINN>();
    pages.AddPageClass<TfmFiscalizationBefore>();
    pages.AddPageClass<TfmFiscalizationInfo>();
    pages.AddPageClass<TfmSelectNetType>();
    pages.AddPageClass<TfmEthernetParams>();
    pages.AddPageClass<TfmRNDISParams>();
    pages.AddPageClass<TfmWiFiParams>();
    pages.AddPageClass<TfmCheckRNDIS>();
    pages.AddPageClass<TfmOFDExchangeState>();
    pages.AddPageClass<TfmFinalMessage>();
    pages.AddPageClass<TfmSelectPortType>();
    pages.AddPageClass<TfmTCPParams>();
    pages.AddPageClass<TfmCheckEthernet>();
    pages.AddPageClass<TfmBeforeCloseFN>();
    pages.AddPageClass<TfmFFD>();
    pages.AddPageClass<TfmCloseFN>();
    pages.AddPageClass<TfmKKTParamsZ8>();
    pages.AddPageClass<TfmOpenRegParamsZ8>();
    pages.AddPageClass<TFmCheckStatusBeforeCloseFN>();
    pages.AddPageClass<TfmRegParamsZ8>();
    pages.AddPageClass<TfmCalculationStateReport>();
    pages.AddPageClass<TFmCheckStatusBeforeRegistration>();
    pages.AddPageClass<TFmCheckStatusBeforeReRegistration>();
}

void GoOn(const TParamPage* step)
{
    const auto [road, at] = Locate(step);
    const TRoadRow& row = Row(road);
    // nullptr results when the step is on no road, or is the last step of a road without Then
    // (Start, WorkChoice and OFDLink, which end in a choice).
    if (at < 0 || (at + 1 == row.Steps.size() && !row.Then)) {
        Controller().NextPageClass = nullptr;
        return;
    }
    // For example, TfmSearchDevice is SerialPort's only step, so at + 1 equals the size and
    // Enter(WorkChoice) makes TfmSelectWorkType next.
    if (at + 1 < row.Steps.size())
        Controller().NextPageClass = row.Steps[at + 1];
    else
        Enter(*row.Then);
}

void TakeRoad(const TParamPage* step, TRoad road)
{
    // Locate first cuts the history back to the choice step's road, so the chosen road is appended
    // right after it.
    Locate(step);
    Enter(road);
}

void GoOnToRegistrationResult(const TParamPage* step)
{
    // Locate trims the history to the road holding step. TfmFiscalizationInfo sits on every
    // registration road, so a later GoOn from it is found there.
    Locate(step);
    Controller().NextPageClass = Step<TfmFiscalizationInfo>;
}

// first() needs a non-empty list, and every row in the table has at least one step.
TParamPageClass FirstStep(TRoad road) { return Row(road).Steps.first(); }

void AddRoadItem(QListWidget* list, const QString& text, TRoad road)
{
    auto* item = new QListWidgetItem(text);
    // The road is stored as its int value, which CurrentRoad and RowOfRoad compare and convert
    // back.
    item->setData(Qt::UserRole, int(road));
    list->addItem(item);
}

std::optional<TRoad> CurrentRoad(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    if (!item)
        return std::nullopt;
    return TRoad(item->data(Qt::UserRole).toInt());
}

int RowOfRoad(const QListWidget* list, TRoad road)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == int(road))
            return row;
    return -1;
}

} // namespace wizard
