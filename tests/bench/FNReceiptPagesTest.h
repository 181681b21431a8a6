#pragma once
// The FN receipt pages on the virtual KKT: pages shown in one page list, as the receipt pages
// find each other there, and the tags of the last stored document read back as TLV items.
#include "bench/frame/untPages.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/VirtualDevice.h"
#include "tests/bench/PageFixture.h"

#include <QCheckBox>
#include <QComboBox>

class FNReceiptPages : public PageTest {
protected:
    template <class TPageClass> TPageClass* AddPage()
    {
        auto* page = bench::CreatePage<TPageClass>();
        pages.InsertItem(page);
        page->FormShow();
        return page;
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
