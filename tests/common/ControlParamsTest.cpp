/*
 * Checks how widget values are saved to and restored from the registry. Each test builds the same
 * widget tree, `TForm`, and runs `SaveControlParams` or `LoadControlParams` against a registry key
 * that the fixture creates before the test and deletes after it. A value's name is the dotted path
 * of object names from the form down to the widget. The tests check which widgets get a value, how
 * each kind of input round-trips, and what happens with long text, out-of-range combo indices,
 * excluded or read-only fields, and stored values of the wrong type.
 */
#include "common/forms/ControlParams.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>

namespace {

const QString Key = "\\SOFTWARE\\QZ\\Tests\\ControlParamsTest";

// Creates a widget of type T owned by the parent. The first child added gives the parent a
// vertical layout, because constructing a QVBoxLayout with a parent installs it there; later
// children go into that same layout.
template <class T> T* Add(QWidget* parent, const QString& name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    if (!parent->layout())
        new QVBoxLayout(parent);
    parent->layout()->addWidget(w);
    return w;
}

// A main window as the test bench builds it: panels, a group page with a tab widget whose
// unnamed sheet holds a page, a scroll area, an excluded panel and a read-only field.
struct TForm {
    // The `form` member is built by its default initializer before this body runs, so `form.get()`
    // is usable from the first line.
    TForm()
    {
        form->setObjectName("fmMain");
        auto* pnlMain = Add<QWidget>(form.get(), "pnlMain");
        auto* pnlInfo = Add<QWidget>(pnlMain, "pnlInfo");
        edtPassword = Add<QLineEdit>(pnlInfo, "edtPassword");
        edtResult = Add<QLineEdit>(pnlInfo, "edtResult");
        edtResult->setReadOnly(true);
        auto* pnlSite = Add<QWidget>(pnlMain, "pnlSite");
        auto* group = Add<QWidget>(pnlSite, "fmTabbedPage_3");
        auto* tabs = Add<QTabWidget>(group, "PageControl");
        // The sheet gets no object name, so its place in the value path is an empty segment. That
        // is the `..` in `Receipt`.
        auto* sheet = new QWidget;
        tabs->addTab(sheet, "Чек");
        auto* page = Add<QWidget>(sheet, "fmReceipt");
        edtPrice = Add<QLineEdit>(page, "edtPrice");
        memText = Add<QPlainTextEdit>(page, "memText");
        seQuantity = Add<QSpinBox>(page, "seQuantity");
        seQuantity->setRange(0, 1000000);
        cbTax = Add<QComboBox>(page, "cbTax");
        cbTax->addItems({"0", "1", "2", "3", "4"});
        chbCut = Add<QCheckBox>(page, "chbCut");
        rbCash = Add<QRadioButton>(page, "rbCash");
        rbCard = Add<QRadioButton>(page, "rbCard");
        rbCash->setChecked(true);
        dtpDate = Add<QDateTimeEdit>(page, "dtpDate");
        // The expected names show `chbScrolled` stored directly under `sbInputs`. The scroll
        // area's inner widgets, including the named `pnlContent`, add no path segment.
        auto* scroll = Add<QScrollArea>(form.get(), "sbInputs");
        auto* content = new QWidget;
        content->setObjectName("pnlContent");
        chbScrolled = Add<QCheckBox>(content, "chbScrolled");
        scroll->setWidget(content);
        auto* pnlKey = Add<QWidget>(form.get(), "pnlKey");
        // The tests below expect `edtKey` under this tagged panel to be neither loaded nor saved.
        pnlKey->setProperty("Tag", 1000);
        edtKey = Add<QLineEdit>(pnlKey, "edtKey");
    }

    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QLineEdit* edtPassword;
    QLineEdit* edtResult;
    QLineEdit* edtPrice;
    QPlainTextEdit* memText;
    QSpinBox* seQuantity;
    QComboBox* cbTax;
    QCheckBox* chbCut;
    QRadioButton* rbCash;
    QRadioButton* rbCard;
    QDateTimeEdit* dtpDate;
    QCheckBox* chbScrolled;
    QLineEdit* edtKey;
};

// The path prefix shared by every input on the receipt page. The tab widget's own internal page
// container adds no segment.
const QString Receipt = "fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.";

class ControlParamsTest : public ::testing::Test {
protected:
    // `true` creates the key if it is missing, so each test starts from a fresh, empty key.
    void SetUp() override { ASSERT_TRUE(FReg.OpenKey(Key, true)); }
    void TearDown() override
    {
        // The key is closed before it is deleted.
        FReg.CloseKey();
        FReg.DeleteKey(Key);
    }

    void Save(TForm& f) { SaveControlParams("fmMain", f.form.get(), FReg); }
    void Load(TForm& f) { LoadControlParams("fmMain", f.form.get(), FReg); }

    platform::TRegistry FReg;
};

TEST_F(ControlParamsTest, ValueNamesFollowTheNamedWidgets)
{
    TForm f;
    Save(f);
    QStringList names = FReg.GetValueNames();
    names.sort();
    QStringList expected = {
        "fmMain.pnlMain.pnlInfo.edtPassword",
        Receipt + "edtPrice",
        Receipt + "memText",
        Receipt + "seQuantity",
        Receipt + "cbTax",
        Receipt + "chbCut",
        Receipt + "rbCash",
        Receipt + "rbCard",
        Receipt + "dtpDate",
        "fmMain.sbInputs.chbScrolled",
    };
    expected.sort();
    // `edtResult` (read-only), `edtKey` (under the excluded panel) and Qt's internal children must
    // all be absent from this list.
    EXPECT_EQ(names, expected) << "no read-only, excluded or Qt-internal widget is stored";
}

TEST_F(ControlParamsTest, EveryKindSurvivesARestart)
{
    const QDateTime moment(QDate(2025, 2, 3), QTime(12, 0));
    {
        TForm f;
        f.edtPassword->setText("30");
        f.edtPrice->setText("12,50");
        f.memText->setPlainText("строка 1\nстрока 2");
        f.seQuantity->setValue(250000);
        f.cbTax->setCurrentIndex(3);
        f.chbCut->setChecked(true);
        f.rbCard->setChecked(true);
        f.dtpDate->setDateTime(moment);
        f.chbScrolled->setChecked(true);
        Save(f);
    }
    // The date and time are stored as 8 bytes holding a native-order double.
    const QByteArray days = FReg.ReadBinaryData(Receipt + "dtpDate");
    double stored = 0;
    ASSERT_EQ(days.size(), 8);
    std::memcpy(&stored, days.constData(), 8);
    // A noon time gives the fraction .5 on top of the whole day count.
    EXPECT_EQ(stored, 45691.5) << "days since 30.12.1899 with the time as the fraction";

    TForm g;
    QSignalSpy edited(g.edtPassword, &QLineEdit::textChanged);
    Load(g);
    // Exactly one `textChanged` emission shows the text is set through the normal setter, not
    // written around it.
    EXPECT_EQ(edited.count(), 1) << "restoring runs the change handler";
    EXPECT_EQ(g.edtPassword->text(), "30");
    EXPECT_EQ(g.edtPrice->text(), "12,50");
    EXPECT_EQ(g.memText->toPlainText(), "строка 1\nстрока 2");
    EXPECT_EQ(g.seQuantity->value(), 250000);
    EXPECT_EQ(g.cbTax->currentIndex(), 3);
    EXPECT_TRUE(g.chbCut->isChecked());
    EXPECT_TRUE(g.rbCard->isChecked());
    EXPECT_FALSE(g.rbCash->isChecked());
    EXPECT_EQ(g.dtpDate->dateTime(), moment);
    EXPECT_TRUE(g.chbScrolled->isChecked());
}

TEST_F(ControlParamsTest, LongTextsAreCutTo4096Characters)
{
    TForm f;
    // The text is 5000 characters long, so saving keeps only the first 4096, the 'а' run.
    const QString text = QString(4096, u'а') + QString(904, u'б');
    f.memText->setPlainText(text);
    f.edtPrice->setMaxLength(32767);
    f.edtPrice->setText(text);
    Save(f);
    EXPECT_EQ(FReg.ReadString(Receipt + "memText"), text.left(4096));
    TForm g;
    Load(g);
    EXPECT_EQ(g.memText->toPlainText(), text.left(4096));
    EXPECT_EQ(g.edtPrice->text(), text.left(4096));
}

TEST_F(ControlParamsTest, ComboIndexOutOfRangeSelectsTheFirstItem)
{
    // 5 equals the item count and is just past the last index, 7 is further out, and -1 is
    // negative. All three must fall back to index 0, not keep the index 2 set before loading.
    for (int saved : {7, 5, -1}) {
        FReg.WriteInteger(Receipt + "cbTax", saved);
        TForm f;
        f.cbTax->setCurrentIndex(2);
        Load(f);
        EXPECT_EQ(f.cbTax->currentIndex(), 0) << saved;
    }
}

TEST_F(ControlParamsTest, ExcludedAndReadOnlyFieldsIgnoreStoredValues)
{
    FReg.WriteString("fmMain.pnlKey.edtKey", "ключ");
    FReg.WriteString("fmMain.pnlMain.pnlInfo.edtResult", "чужое");
    TForm f;
    f.edtResult->setText("design");
    Load(f);
    // `Load` left the stored "ключ" out of the excluded field, and the read-only field kept its
    // design-time text.
    EXPECT_EQ(f.edtKey->text(), "");
    EXPECT_EQ(f.edtResult->text(), "design");
    f.edtKey->setText("секрет");
    Save(f);
    EXPECT_EQ(FReg.ReadString("fmMain.pnlKey.edtKey"), "ключ") << "the key field is never written";
}

TEST_F(ControlParamsTest, MissingValuesAndValuesOfAnotherTypeKeepDefaults)
{
    TForm f;
    f.seQuantity->setValue(5);
    // With no stored value, the spin box keeps 5.
    Load(f);
    EXPECT_EQ(f.seQuantity->value(), 5);

    // A value of another type is told on stderr with its file, once, and its input keeps what it
    // had; every input before and after it is restored.
    f.edtPassword->setText("30");
    f.memText->setPlainText("memo");
    const QDateTime date(QDate(2024, 5, 6), QTime(7, 8));
    f.dtpDate->setDateTime(date);
    // Only four of these values have the wrong type for their widget: the integer for the password
    // line edit, the integer for the memo, the text for the spin box, and the 2-byte binary for
    // the date, which needs 8 bytes. The string for the read-only `edtResult` is never read, so it
    // is not reported.
    FReg.WriteString("fmMain.pnlMain.pnlInfo.edtResult", "unread");
    FReg.WriteInteger("fmMain.pnlMain.pnlInfo.edtPassword", 5);
    FReg.WriteString(Receipt + "edtPrice", "12.50");
    FReg.WriteInteger(Receipt + "memText", 7);
    FReg.WriteString(Receipt + "seQuantity", "пять");
    FReg.WriteInteger(Receipt + "cbTax", 3);
    FReg.WriteBinaryData(Receipt + "dtpDate", QByteArray("\x01\x02", 2));
    FReg.WriteInteger(Receipt + "chbCut", 1);
    // The second load shows that a mismatch already reported is not reported again, while the
    // restored and kept values stay the same.
    for (int load = 1; load <= 2; ++load) {
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(Load(f));
        const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());
        if (load == 1) {
            const QStringList skipped{"fmMain.pnlMain.pnlInfo.edtPassword", Receipt + "memText",
                Receipt + "seQuantity", Receipt + "dtpDate"};
            for (const QString& name : skipped)
                EXPECT_TRUE(told.contains("'" + name + "'")) << name.toStdString() << "\n" << told.toStdString();
            EXPECT_TRUE(told.contains(platform::TRegistry::FileNameOfKey(Key))) << told.toStdString();
            // One line per mismatched value.
            EXPECT_EQ(told.count('\n'), 4) << told.toStdString();
        } else {
            EXPECT_EQ(told, QString()) << "told once";
        }
        EXPECT_EQ(f.edtPassword->text(), "30");
        EXPECT_EQ(f.memText->toPlainText(), "memo");
        EXPECT_EQ(f.seQuantity->value(), 5);
        EXPECT_EQ(f.dtpDate->dateTime(), date);
        EXPECT_EQ(f.edtPrice->text(), "12.50");
        EXPECT_EQ(f.cbTax->currentIndex(), 3);
        EXPECT_TRUE(f.chbCut->isChecked());
    }
}

} // namespace
