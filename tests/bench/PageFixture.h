#pragma once
// One page of the test bench over a fresh virtual KKT, with its buttons and inputs by name.
#include "bench/frame/untPages.h"
#include "tests/bench/BenchFixture.h"

#include <QAbstractButton>

template <class TPageClass>
class PageFixture : public BenchTest {
protected:
  void SetUp() override
  {
    BenchTest::SetUp();
    page = bench::CreatePage<TPageClass>();
    page->Initialize();
  }
  void TearDown() override
  {
    delete page;
    BenchTest::TearDown();
  }

  template <class TWidget>
  TWidget* Find(const char* name) const
  {
    auto* widget = page->template findChild<TWidget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Press(const char* button) const { Find<QAbstractButton>(button)->click(); }
  QStringList Methods() const { return Emulator().CalledMethods(); }

  TPageClass* page = nullptr;
};
