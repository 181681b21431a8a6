#pragma once
// The wizard's main window on the virtual KKT, shown on its first page, with a recent driver.
#include "VersionedKKT.h"
#include "common/RegistrationNumbers.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/model/VirtualDevice.h"
#include "tests/fixtures/ScriptedDialogs.h"
#include "wizard/Road.h"
#include "wizard/fmuMain.h"
#include "wizard/steps/fmuSearchDevice.h"
#include "wizard/steps/fmuTCPParams.h"
#include "wizard/untController.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class Wizard {
public:
    explicit Wizard(std::array<int, 4> version = {4, 13, 0, 594})
    {
        RegisterVersionedKKT(version);
        form = std::make_unique<wizard::TfmMain>();
        Page<wizard::TfmTCPParams>()->Search().SetPort(0);
        // No serial port of the computer running the tests.
        Page<wizard::TfmSearchDevice>()->Ports().Roots = {noPorts.path() + "/sys/class/tty", noPorts.path() + "/dev"};
        form->show();
    }

    template <typename T> T* Page() const { return static_cast<T*>(form->Pages().PageByClass(&T::staticMetaObject)); }
    // Pages share control names, so the shown page is searched first, then the whole window.
    template <typename T> T* Child(const char* name) const
    {
        if (form->PageIndex() >= 0)
            if (T* child = form->Pages().Items(form->PageIndex())->findChild<T*>(name))
                return child;
        return form->findChild<T*>(name);
    }
    QPushButton* Button(const char* name) const { return Child<QPushButton>(name); }
    QString Title() const { return Child<QLabel>("pnlTop")->text(); }
    template <typename TPage> bool Shows() const { return form->Pages().Items(form->PageIndex()) == Page<TPage>(); }
    // Presses the button as a user can: a disabled or hidden one fails the test, for its click
    // would do nothing and a check that nothing happened would pass for the wrong reason.
    void Press(const char* name) const
    {
        QPushButton* button = Button(name);
        if (!button || !button->isEnabled() || !button->isVisible()) {
            ADD_FAILURE() << name << (!button ? " is missing" : !button->isEnabled() ? " is disabled" : " is hidden");
            return;
        }
        button->click();
    }
    void Next() const { Press("btnNext"); }
    void Prev() const { Press("btnPrev"); }

    void ToTCPPage()
    {
        Next();
        ChooseTCP();
    }
    void ChooseTCP() { Choose(wizard::TRoad::Network); }

    // Over TCP to the virtual KKT, as far as the work-type list.
    void ToWorkTypePage()
    {
        ToTCPPage();
        Button("btnCheckConnection")->click();
        Next();
    }
    // How long the device's virtual operator takes to send a ticket (emulator::OFDNever: never).
    static void OFDTicketDelay(int deviceId, int seconds)
    {
        auto device = emulator::TEmulatorTestInterface::Device(deviceId);
        emulator::TDeviceConfig config = [&] {
            std::lock_guard guard(device->Lock());
            return device->Config();
        }();
        config.OFDTicketDelay = seconds;
        emulator::TEmulatorTestInterface::SetDeviceConfig(config);
    }
    // Shows every page in turn, each with what its show logic writes where the device lets the
    // page show, and calls check with it.
    void ForEachPage(const std::function<void(wizard::TParamPage* page)>& check)
    {
        for (int i = 0; i < form->Pages().Count(); ++i) {
            wizard::TParamPage* page = form->Pages().Items(i);
            try {
                wizard::Controller().CurrentPage = page;
                form->ShowPage(i);
            } catch (const std::exception&) {}
            check(page);
        }
    }
    // Chooses the item of the shown page's list that leads to road and presses "Далее >".
    void Choose(wizard::TRoad road)
    {
        auto* list = Child<QListWidget>("listBox");
        const int row = wizard::RowOfRoad(list, road);
        ASSERT_GE(row, 0) << "no item leads to road " << int(road);
        list->setCurrentRow(row);
        Next();
    }

    QTemporaryDir noPorts;
    ScriptedDialogs dialogs;
    std::unique_ptr<wizard::TfmMain> form;
};

// The devices and the test interface's scripts outlive a test in one process: a test on this
// fixture starts on the factory set with no scripts, and leaves them so.
class FreshDevicesTest : public ::testing::Test {
protected:
    FreshDevicesTest() { Clear(); }
    ~FreshDevicesTest() override { Clear(); }

private:
    static void Clear()
    {
        emulator::TEmulatorTestInterface::ResetDevices();
        emulator::TEmulatorTestInterface::Instance().Reset();
    }
};

// A test on the wizard's window, made over the fresh devices.
class WizardTest : public FreshDevicesTest {
protected:
    Wizard w;
};

// A sample user's first registration in FFD 1.05, for tests that register the device straight
// through the registration procedure before the wizard's run.
inline wizard::TRegParams SampleRegistration(const QString& inn, const QString& serialNumber)
{
    wizard::TRegParams p;
    p.FirstTime = true;
    p.FFD = wizard::ffd105;
    p.INN = inn;
    p.RNM = GenerateRNM("1", inn, serialNumber);
    p.User = "ООО Ромашка";
    p.Cashier = "Петров";
    p.Address = "Москва";
    p.OFDName = "ОФД";
    p.OFDINN = "7704358518";
    p.TaxSystem = 1;
    return p;
}
