#pragma once
// Printing pages under test: the page built fresh for each test, clicks by button name, and
// either the virtual KKT (BenchTest) or a scripted control for the calls the virtual KKT does
// not model.
#include "bench/frame/untPages.h"
#include "emulator/model/VirtualDevice.h"
#include "platform/ObjectLayer.h"
#include "tests/bench/BenchFixture.h"
#include "tests/driver/ScriptedZelvik.h"

#include <QAbstractButton>
#include <memory>

template <class TPageClass>
class PrintPageTest : public BenchTest {
protected:
  void SetUp() override
  {
    BenchTest::SetUp();
    page = bench::CreatePage<TPageClass>();
  }
  void TearDown() override
  {
    delete page;
    BenchTest::TearDown();
    if (control) {
      driver::FreeDriver();
      emulator::RegisterVirtualKKT();
    }
  }

  // From here on the driver object talks to a scripted control.
  driver::testing::TScriptedZelvik& UseScriptedControl()
  {
    driver::FreeDriver();
    control = std::make_shared<driver::testing::TScriptedZelvik>();
    platform::ClassRegistry::Instance().Register(driver::CLASS_Zelvik, "scripted", [this] { return control; });
    return *control;
  }

  void Press(const char* button) { page->template findChild<QAbstractButton*>(button)->click(); }
  template <class T>
  T* Find(const char* name) const { return page->template findChild<T*>(name); }

  // The text lines the first virtual device printed.
  QStringList Printed() const
  {
    const auto device = Emulator().Device(1);
    std::lock_guard guard(device->Lock());
    return device->Journal().Texts();
  }
  // Everything the first virtual device printed.
  static QVector<emulator::TJournalLine> Journal()
  {
    const auto device = Emulator().Device(1);
    std::lock_guard guard(device->Lock());
    return device->Journal().Lines();
  }
  TPageClass* page = nullptr;
  std::shared_ptr<driver::testing::TScriptedZelvik> control;
};
