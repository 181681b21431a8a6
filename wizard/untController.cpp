#include "wizard/untController.h"

#include "wizard/fmuMain.h"

namespace wizard {

TController& Controller()
{
    static TController controller;
    return controller;
}

void TController::ClearRegParams()
{
    TRegParams& p = RegParams;
    for (QString* text : {&p.INN, &p.RNM, &p.User, &p.Cashier, &p.Address, &p.AutomatNumber,
                          &p.TaxOfficeURL, &p.SenderEmail, &p.PayPlace, &p.OFDName, &p.OFDUrl,
                          &p.OFDINN, &p.OFDServer, &p.CashierINN})
        text->clear();
    p.TaxSystem = 255;
    p.Agent = 255;
    p.WorkMode = 255;
    p.WorkModeEx = 255;
    p.ReasonCode = 255;
    p.FFD = 255;
    p.OFDPort = 0;
}

void TController::SetRegistrationKind(TRegistrationKind kind)
{
    RegParams.FirstTime = kind == TRegistrationKind::NewDevice;
    RegParams.NewFN = kind == TRegistrationKind::ReplaceFN;
}

void TController::Next()
{
    if (FMainForm)
        FMainForm->Next();
}

void TController::Prev()
{
    if (FMainForm)
        FMainForm->Prev();
}

void TController::Home()
{
    if (FMainForm)
        FMainForm->Home();
}

void TController::EnableNext(bool enable)
{
    if (FMainForm)
        FMainForm->EnableNext(enable);
}

void TController::EnablePrev(bool enable)
{
    if (FMainForm)
        FMainForm->EnablePrev(enable);
}

void TController::EnableHome(bool enable)
{
    if (FMainForm)
        FMainForm->EnableHome(enable);
}

void TController::EnableSettings(bool enable)
{
    if (FMainForm)
        FMainForm->EnableSettings(enable);
}

TParamPage* TController::FindPageByClass(TParamPageClass pageClass) const
{
    return FMainForm ? FMainForm->Pages().PageByClass(pageClass) : nullptr;
}

} // namespace wizard
