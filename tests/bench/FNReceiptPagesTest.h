#pragma once
// The FN receipt pages on the virtual KKT: pages in one page list, clicks, and the tags of the
// last stored document read back as TLV items.
#include "bench/frame/untPages.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/VirtualDevice.h"
#include "tests/bench/BenchFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

class FNReceiptPages : public BenchTest {
protected:
  template <class TPageClass>
  TPageClass* AddPage()
  {
    auto* page = bench::CreatePage<TPageClass>();
    pages.InsertItem(page);
    page->FormShow();
    return page;
  }
  template <class TWidget = QLineEdit>
  static TWidget* Child(QWidget* page, const char* name)
  {
    auto* widget = page->findChild<TWidget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static void Press(QWidget* page, const char* button) { Child<QAbstractButton>(page, button)->click(); }
  static void SetText(QWidget* page, const char* edit, const QString& text) { Child(page, edit)->setText(text); }

  emulator::TCallRecord LastCall(const QString& method) const
  {
    const auto log = Emulator().CallLog();
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->Method == method)
        return *it;
    return {};
  }
  static emulator::TFNDocument LastDocument() { return Emulator().Device(1)->FN().Documents().last(); }
  // The TLV items of the tags the cash register sent to the last document, each "tag:HEX",
  // read through the driver.
  static QStringList LastDocumentTags();
  // The members of its item containers (1059), one list per item.
  static QVector<QStringList> LastDocumentItems();

  bench::TPages pages;
};

// "tag:HEX" of a TLV item, and the items of an STLV value.
QString ItemText(const QByteArray& tlv);
QStringList STLVMembers(const QByteArray& value);
