#include "bench/pages/device/fmuTaxOfficer.h"
#include "bench/pages/fiscal/fmuFN.h"
#include "bench/pages/fiscal/fmuFNOperation.h"
#include "bench/pages/fiscal/fmuRNM.h"
#include "tests/bench/PageFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <functional>
#include <memory>

using namespace bench;

class NumberEdits : public PageTest {};

// Whatever page it is on, a number edit takes a number typed or pasted and refuses the rest,
// a paste with a non-digit whole.
TEST_F(NumberEdits, RefuseNonDigitsTypedAndPasted)
{
    const struct {
        std::function<TPage*()> make;
        const char* edit;
        QString typed; // after "1a2.3" is typed
    } cases[] = {
        {[] { return CreatePage<TfmRNM>(); }, "edtINN", "12.3"},
        {[] { return CreatePage<TfmFN>(); }, "edtDocumentNumber", "12.3"},
        {[] { return CreatePage<TfmTaxOfficer>(); }, "edtRNM", "12.3"},
        {[] { return CreatePage<TfmFNOperation>(); }, "edtNumerator", "123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        const std::unique_ptr<TPage> page(c.make());
        QLineEdit* edit = Find(page.get(), c.edit);
        edit->clear();
        edit->setEnabled(true); // the numerator waits for a divisional quantity
        QTest::keyClicks(edit, QStringLiteral("1a2.3"));
        EXPECT_EQ(edit->text(), c.typed);

        QGuiApplication::clipboard()->setText(QStringLiteral("45x"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), c.typed);
        QGuiApplication::clipboard()->setText(QStringLiteral("45"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), c.typed + QStringLiteral("45"));
    }
}
