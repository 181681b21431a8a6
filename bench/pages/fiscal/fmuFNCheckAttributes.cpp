/*
 * Builds a scrolling page of receipt attributes and sends each group to the fiscal storage through
 * the driver, one button per group. Single values are set on driver properties and sent with one
 * call. Grouped values open a container with BeginSTLVTag, add each ticked member, and close it
 * with SendSTLVTag, or with SendSTLVTagOperation when they belong to the current item. TGroup lays
 * out each group box row by row, and most inputs have a use box that decides whether their tag is
 * added. Input that must be a byte or a non-negative sum is parsed before its container is opened,
 * so bad input leaves no container half built.
 */
#include "bench/pages/fiscal/fmuFNCheckAttributes.h"

#include "bench/frame/PageWidgets.h"
#include "common/LangUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace bench {

namespace {
// The driver view with its fiscal storage members, used by every button on the page.
auto& Driver() { return driver::DriverWith<driver::TFNMembers>(); }

// Type codes for TagType, used when a tag is sent through the generic tag properties rather than a
// typed Add call.
constexpr int TagByte = 0;
constexpr int TagVLN = 3;
constexpr int TagUnixTime = 6;
constexpr int TagString = 7;

// Identity document types offered for tag 1245. Each entry's code becomes the list item's data and
// is what gets sent; the text, which starts with the same code, is only shown.
const struct {
    int code;
    const char* text;
} DocumentTypes[] = {
    {21, "21. Паспорт гражданина Российской Федерации"},
    {22,
        "22. Паспорт гражданина Российской Федерации, дипломатический паспорт, служебный паспорт, удостоверяющие "
        "личность гражданина Российской Федерации за пределами Российской Федерации"},
    {26,
        "26. Временное удостоверение личности гражданина Российской Федерации, выдаваемое на период оформления "
        "паспорта гражданина Российской Федерации"},
    {27,
        "27. Свидетельство о рождении гражданина Российской Федерации (для граждан Российской Федерации в возрасте до "
        "14 лет)"},
    {28,
        "28. Иные документы, признаваемые документами, удостоверяющими личность гражданина Российской Федерации в "
        "соответствии с законодательством Российской Федерации"},
    {31, "31. Паспорт иностранного гражданина"},
    {32,
        "32. Иные документы, признаваемые документами, удостоверяющими личность иностранного гражданина в соответствии "
        "с законодательством Российской Федерации и международным договором Российской Федерации"},
    {33,
        "33. Документ, выданный иностранным государством и признаваемый в соответствии с международным договором "
        "Российской Федерации в качестве документа, удостоверяющего личность лица без гражданства."},
    {34, "34. Вид на жительство (для лиц без гражданства)"},
    {35, "35. Разрешение на временное проживание (для лиц без гражданства)"},
    {36,
        "36. Свидетельство о рассмотрении ходатайства о признании лица без гражданства беженцем на территории "
        "Российской Федерации по существу"},
    {37, "37. Удостоверение беженца"},
    {38,
        "38. Иные документы, признаваемые документами, удостоверяющими личность лиц без гражданства в соответствии с "
        "законодательством Российской Федерации и международным договором Российской Федерации"},
    {40,
        "40. Документ, удостоверяющий личность лица, не имеющего действительного документа, удостоверяющего личность, "
        "на период рассмотрения заявления о признании гражданином Российской Федерации или о приеме в гражданство "
        "Российской Федерации"},
};

// Dates sent as text have a two-digit day and month and a four-digit year, separated by dots.
QString DateText(const QDateEdit* edit) { return edit->date().toString(QStringLiteral("dd.MM.yyyy")); }

// A use box without a caption; it starts ticked unless the caller asks otherwise, so its tag is
// sent until it is unticked.
QCheckBox* NewUse(QWidget* parent, const char* name, bool checked = true)
{
    return NewCheckBox(parent, name, QString(), checked);
}

// Date inputs start at today's date and open a calendar.
QDateEdit* NewDate(QWidget* parent, const char* name)
{
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

// One group: rows of label, input and an optional use box, then its buttons.
class TGroup {
public:
    // The box is added to the column at once, so the groups appear in the order they are created.
    TGroup(QWidget* parent, QVBoxLayout* layout, const QString& title)
        : FBox(new QGroupBox(title, parent)),
          FGrid(new QGridLayout(FBox))
    {
        FGrid->setColumnStretch(1, 1);
        layout->addWidget(FBox);
    }
    // Each call takes the next grid row. The returned caption lets a caller reuse the label's
    // text.
    QLabel* Row(const char* label, QWidget* input, QCheckBox* use = nullptr)
    {
        return AddInputRow(FGrid, FRow++, QString::fromUtf8(label), input, use);
    }
    // The label and the input take two grid rows, so the row counter moves on by 2.
    QLabel* WideRow(const char* label, QWidget* input, QCheckBox* use)
    {
        QLabel* caption = AddWideInputRow(FGrid, FRow, QString::fromUtf8(label), input, use);
        FRow += 2;
        return caption;
    }
    // Each button sits in the input column, left-aligned, on a row of its own.
    void Button(QPushButton* button) { FGrid->addWidget(button, FRow++, 1, 1, 1, Qt::AlignLeft); }

private:
    QGroupBox* FBox;
    QGridLayout* FGrid;
    int FRow = 0;
};

} // namespace

// The sum goes as a VLN, which holds no negative value.
qint64 CashlessSummKopecks(const QString& text)
{
    // The text is parsed with half-to-even rounding, and the result is divided by 100 with any
    // remainder dropped: a parsed value of 12345 gives 123. A negative sum is refused as an
    // invalid field before any division.
    const qint64 summ = GetSumm(text, GetRes("Сумма оплаты безнал."), TCurrRounding::HalfToEven);
    if (summ < 0)
        throw EInputError(InvalidFieldMessage(GetRes("Сумма оплаты безнал.")));
    return summ / 100;
}

TfmFNCheckAttributes::TfmFNCheckAttributes(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFNCheckAttributes"));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // Creates a button on the content widget and connects it to a page method in one step, so each
    // group can add its buttons inline.
    auto button = [&](const char* name, const char* caption, void (TfmFNCheckAttributes::*handler)()) {
        QPushButton* b = NewButton(content, name, QString::fromUtf8(caption));
        ConnectButton(b, handler);
        return b;
    };

    // Each edit is made before its button, in the order Tab takes them.
    TGroup contacts(content, column, QString());
    edtCustomerEmail = NewEdit(content, "edtCustomerEmail", QStringLiteral("+79001234567"));
    contacts.Row("E-mail или Тел. покупателя:", edtCustomerEmail);
    contacts.Button(button("btnFnSendCustomerEmail", "Передать e-mail (тел.) покупателя",
        &TfmFNCheckAttributes::btnFnSendCustomerEmailClick));
    edtSenderEmail = NewEdit(content, "edtSenderEmail", QStringLiteral("shop@example.com"));
    contacts.Row("E-mail отправителя:", edtSenderEmail);
    contacts.Button(
        button("btnSendSenderEmail", "Передать e-mail отправителя", &TfmFNCheckAttributes::btnSendSenderEmailClick));
    edtUserAttributeName = NewEdit(content, "edtUserAttributeName", QString());
    edtUserAttributeValue = NewEdit(content, "edtUserAttributeValue", QString());
    contacts.Row("Имя доп. реквизита пользователя:", edtUserAttributeName);
    contacts.Row("Значение доп. реквизита пользователя:", edtUserAttributeValue);
    contacts.Button(button("btnSendUserAttribute", "Передать доп. реквизит пользователя",
        &TfmFNCheckAttributes::btnSendUserAttributeClick));

    TGroup correction(content, column, QStringLiteral("Атрибуты чека коррекции"));
    // The chosen index is the value sent as tag 1173: 0 for a self-made correction, 1 for one made
    // by order.
    cbCorrectionType = NewList(
        content, "cbCorrectionType", {QStringLiteral("0. Cамостоятельно "), QStringLiteral("1. По предписанию")});
    edtDocNumber = NewEdit(content, "edtDocNumber", QStringLiteral("0"));
    dtpDate = NewDate(content, "dtpDate");
    correction.Row("Тип коррекции:", cbCorrectionType);
    correction.Row("Номер предписания налог. органа:", edtDocNumber);
    correction.Row("Дата док-та основания корр.:", dtpDate);
    correction.Button(button(
        "btnSendCorrectionData", "Передать данные коррекции", &TfmFNCheckAttributes::btnSendCorrectionDataClick));

    TGroup customer(content, column, QStringLiteral("Сведения о покупателе (ФФД 1.2)"));
    edtCustomer = NewEdit(content, "edtCustomer", QString());
    chkCustomer = NewUse(content, "chkCustomer");
    edtCustomerINN = NewEdit(content, "edtCustomerINN", QString());
    chkCustomerINN = NewUse(content, "chkCustomerINN");
    dtCustomerBirthday = NewDate(content, "dtCustomerBirthday");
    chkCustomerBirthday = NewUse(content, "chkCustomerBirthday");
    edtCustomerOrigin = NewEdit(content, "edtCustomerOrigin", QStringLiteral("643"));
    edtCustomerOrigin->setToolTip(QStringLiteral("Код страны происхождения (до 3-х цифр)"));
    chkCustomerOrigin = NewUse(content, "chkCustomerOrigin");
    // Filled from DocumentTypes with each code as item data. The minimum content length of 20
    // keeps the long texts from setting the width of the list.
    cbCustomerDocumentType = NewList(content, "cbCustomerDocumentType");
    for (const auto& type : DocumentTypes)
        cbCustomerDocumentType->addItem(QString::fromUtf8(type.text), type.code);
    cbCustomerDocumentType->setCurrentIndex(0);
    cbCustomerDocumentType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbCustomerDocumentType->setMinimumContentsLength(20);
    SetComboDropDownWidth(cbCustomerDocumentType);
    chkCustomerDocumentType = NewUse(content, "chkCustomerDocumentType");
    edtCustomerDocumentData = NewEdit(content, "edtCustomerDocumentData", QString());
    chkCustomerDocumentData = NewUse(content, "chkCustomerDocumentData");
    edtCustomerAddress = NewEdit(content, "edtCustomerAddress", QString());
    chkCustomerAddress = NewUse(content, "chkCustomerAddress");
    customer.Row("Покупатель:", edtCustomer, chkCustomer);
    customer.Row("ИНН покупателя:", edtCustomerINN, chkCustomerINN);
    customer.Row("Д.р.. покупателя:", dtCustomerBirthday, chkCustomerBirthday);
    customer.Row("Гражданство:", edtCustomerOrigin, chkCustomerOrigin);
    // The types are long sentences: the list takes the row under its label.
    customer.WideRow("Вид док-та, удост. личность:", cbCustomerDocumentType, chkCustomerDocumentType);
    customer.Row("Данные док-та, удост. личность:", edtCustomerDocumentData, chkCustomerDocumentData);
    customer.Row("Адрес покупателя:", edtCustomerAddress, chkCustomerAddress);
    customer.Button(button(
        "btnSendCustomerData", "Передать сведения о покупателе", &TfmFNCheckAttributes::btnSendCustomerDataClick));

    TGroup operation(content, column, QStringLiteral("Операционный реквизит чека (ФФД 1.2)"));
    edtOperationID = NewEdit(content, "edtOperationID", QStringLiteral("0"));
    chkOperationID = NewUse(content, "chkOperationID");
    edtOperationData = NewEdit(content, "edtOperationData", QString());
    chkOperationData = NewUse(content, "chkOperationData");
    dtOperationDate = NewDate(content, "dtOperationDate");
    dtOperationTime = new QTimeEdit(QTime::currentTime(), content);
    dtOperationTime->setObjectName(QStringLiteral("dtOperationTime"));
    dtOperationTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    chkOperationDateTime = NewUse(content, "chkOperationDateTime");
    // The date and the time share one input cell through a container widget with no margins.
    auto* dateTime = new QWidget(content);
    auto* dateTimeLayout = new QHBoxLayout(dateTime);
    dateTimeLayout->setContentsMargins(0, 0, 0, 0);
    dateTimeLayout->addWidget(dtOperationDate);
    dateTimeLayout->addWidget(dtOperationTime);
    operation.Row("Ид. операции:", edtOperationID, chkOperationID);
    operation.Row("Данные операции:", edtOperationData, chkOperationData);
    // The buddy of a row of two edits names neither: each edit is named after the row.
    const QString dateTimeName = operation.Row("Дата, время операции:", dateTime, chkOperationDateTime)->text();
    dtOperationDate->setAccessibleName(dateTimeName);
    dtOperationTime->setAccessibleName(dateTimeName);
    operation.Button(button("btnSendOperationRequisite", "Передать операционный реквизит",
        &TfmFNCheckAttributes::btnSendOperationRequisiteClick));

    TGroup industry(content, column, QStringLiteral("Отраслевой реквизит (ФФД 1.2)"));
    edtFOIV = NewEdit(content, "edtFOIV", QStringLiteral("001"));
    chkFOIV = NewUse(content, "chkFOIV");
    dtIndustryDocDate = NewDate(content, "dtIndustryDocDate");
    chkIndustryDocDate = NewUse(content, "chkIndustryDocDate");
    edtIndustryDocNumber = NewEdit(content, "edtIndustryDocNumber", QString());
    chkIndustryDocNumber = NewUse(content, "chkIndustryDocNumber");
    edtIndustryReqValue = NewEdit(content, "edtIndustryReqValue", QString());
    chkIndustryReqValue = NewUse(content, "chkIndustryReqValue");
    industry.Row("Ид. ФОИВ:", edtFOIV, chkFOIV);
    industry.Row("Дата док-та основан.:", dtIndustryDocDate, chkIndustryDocDate);
    industry.Row("№ док-та основания:", edtIndustryDocNumber, chkIndustryDocNumber);
    industry.Row("Значение отрасл. рекв:", edtIndustryReqValue, chkIndustryReqValue);
    industry.Button(button(
        "btnSendIndustryRequisite", "Передать рекв. чека", &TfmFNCheckAttributes::btnSendIndustryRequisiteClick));
    industry.Button(button("btnSendIndustryRequisiteOperation", "Передать рекв. предмета расчета",
        &TfmFNCheckAttributes::btnSendIndustryRequisiteOperationClick));

    TGroup cashless(content, column, QStringLiteral("Сведения об оплате безналичными"));
    edtCashlessSumm = NewEdit(content, "edtCashlessSumm", QString());
    edtCashlessPaymentSign = NewEdit(content, "edtCashlessPaymentSign", QString());
    edtCashlessID = NewEdit(content, "edtCashlessID", QString());
    edtCashlessDet = NewEdit(content, "edtCashlessDet", QString());
    chCashlessDet = NewUse(content, "chCashlessDet", false);
    cashless.Row("Сумма оплаты безнал.:", edtCashlessSumm);
    cashless.Row("Признак способа оплаты безнал.:", edtCashlessPaymentSign);
    cashless.Row("Индентификаторы безнал. оплаты:", edtCashlessID);
    cashless.Row("Доп. сведения о безнал. оплате:", edtCashlessDet, chCashlessDet);
    cashless.Button(button("btnSendCashlessPaymentInfo", "Передать сведения безнал. оплаты",
        &TfmFNCheckAttributes::btnSendCashlessPaymentInfoClick));
    column->addStretch(1);

    // The viewport's events pass through eventFilter first, which takes over the wheel.
    ScrollBox1 = NewScrollBox(this, content);
    ScrollBox1->viewport()->installEventFilter(this);

    connect(cbCorrectionType, &QComboBox::currentIndexChanged, this, &TfmFNCheckAttributes::cbCorrectionTypeChange);
    // Run once after connecting, so the order number edit starts enabled or disabled to match the
    // first item.
    cbCorrectionTypeChange();
}

// The wheel scrolls by a tenth of its delta.
bool TfmFNCheckAttributes::eventFilter(QObject* watched, QEvent* event)
{
    // Only wheel events on this viewport are taken over: one notch of 120 moves the bar by 12
    // within its range, and returning true keeps the scroll area from scrolling a second time. All
    // other events go on to the page.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        QScrollBar* bar = ScrollBox1->verticalScrollBar();
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        bar->setValue(std::clamp(bar->value() - delta / 10, 0, bar->maximum()));
        return true;
    }
    return TPage::eventFilter(watched, event);
}

// The order number applies only to a correction by order, which is index 1.
void TfmFNCheckAttributes::cbCorrectionTypeChange() { edtDocNumber->setEnabled(cbCorrectionType->currentIndex() == 1); }

void TfmFNCheckAttributes::btnFnSendCustomerEmailClick()
{
    Driver().CustomerEmail = edtCustomerEmail->text();
    Check(Driver().FNSendCustomerEmail());
}

void TfmFNCheckAttributes::btnSendSenderEmailClick()
{
    Driver().EmailAddress = edtSenderEmail->text();
    Check(Driver().FNSendSenderEmail());
}

void TfmFNCheckAttributes::btnSendUserAttributeClick()
{
    Driver().UserAttributeName = edtUserAttributeName->text();
    Driver().UserAttributeValue = edtUserAttributeValue->text();
    Check(Driver().FNSendUserAttribute());
}

void TfmFNCheckAttributes::btnSendCorrectionDataClick()
{
    // Sends up to three document tags in order: 1173 with the type index, 1179 with the order
    // number only for type 1, and 1178 with the chosen date at midnight as Unix time.
    Driver().TagNumber = 1173;
    Driver().TagType = TagByte;
    Driver().TagValueInt = cbCorrectionType->currentIndex();
    Check(Driver().FNSendTag());
    if (cbCorrectionType->currentIndex() == 1) {
        Driver().TagNumber = 1179;
        Driver().TagType = TagString;
        Driver().TagValueStr = edtDocNumber->text();
        Check(Driver().FNSendTag());
    }
    Driver().TagNumber = 1178;
    Driver().TagType = TagUnixTime;
    Driver().TagValueDateTime = QDateTime(dtpDate->date(), QTime(0, 0));
    Check(Driver().FNSendTag());
}

void TfmFNCheckAttributes::btnSendCustomerDataClick()
{
    // Only ticked members go into container 1256, and all of them are strings: the birthday in
    // day.month.year form and the document type as its code, for example "31".
    Driver().BeginSTLVTag(1256);
    if (chkCustomer->isChecked())
        Driver().AddTagStr(1227, edtCustomer->text());
    if (chkCustomerINN->isChecked())
        Driver().AddTagStr(1228, edtCustomerINN->text());
    if (chkCustomerBirthday->isChecked())
        Driver().AddTagStr(1243, DateText(dtCustomerBirthday));
    if (chkCustomerOrigin->isChecked())
        Driver().AddTagStr(1244, edtCustomerOrigin->text());
    if (chkCustomerDocumentType->isChecked())
        Driver().AddTagStr(1245, QString::number(cbCustomerDocumentType->currentData().toInt()));
    if (chkCustomerDocumentData->isChecked())
        Driver().AddTagStr(1246, edtCustomerDocumentData->text());
    if (chkCustomerAddress->isChecked())
        Driver().AddTagStr(1254, edtCustomerAddress->text());
    Driver().SendSTLVTag(1256);
}

void TfmFNCheckAttributes::btnSendOperationRequisiteClick()
{
    // Out-of-range bytes are refused before the container is begun.
    const quint8 operationID
        = chkOperationID->isChecked() ? GetByte(edtOperationID->text(), GetRes("Ид. операции")) : 0;
    // Container 1270 holds the ID as a byte, the data as a string and the date with time as Unix
    // time, each only when its box is ticked.
    Driver().BeginSTLVTag(1270);
    if (chkOperationID->isChecked())
        Driver().AddTagByte(1271, operationID);
    if (chkOperationData->isChecked())
        Driver().AddTagStr(1272, edtOperationData->text());
    if (chkOperationDateTime->isChecked())
        Driver().AddTagUnixTime(1273, QDateTime(dtOperationDate->date(), dtOperationTime->time()));
    Driver().SendSTLVTag(1270);
}

// Collects the ticked industry members as tag and text pairs in tag order, so both industry
// buttons send the same set.
QList<QPair<int, QString>> TfmFNCheckAttributes::IndustryMembers() const
{
    QList<QPair<int, QString>> members;
    if (chkFOIV->isChecked())
        members.append({1262, edtFOIV->text()});
    if (chkIndustryDocDate->isChecked())
        members.append({1263, DateText(dtIndustryDocDate)});
    if (chkIndustryDocNumber->isChecked())
        members.append({1264, edtIndustryDocNumber->text()});
    if (chkIndustryReqValue->isChecked())
        members.append({1265, edtIndustryReqValue->text()});
    return members;
}

void TfmFNCheckAttributes::btnSendIndustryRequisiteClick()
{
    // As a document requisite, the members go inside container 1261.
    Driver().BeginSTLVTag(1261);
    for (const auto& [tag, text] : IndustryMembers())
        Driver().AddTagStr(tag, text);
    Driver().SendSTLVTag(1261);
}

void TfmFNCheckAttributes::btnSendIndustryRequisiteOperationClick()
{
    // Without CapBrondel, each member is sent as a separate item tag with no container around it;
    // with CapBrondel, all of them go inside container 1260 as one item tag.
    if (!Driver().CapBrondel()) {
        for (const auto& [tag, text] : IndustryMembers())
            Driver().SendTagStrOperation(tag, text);
        return;
    }
    Driver().BeginSTLVTag(1260);
    for (const auto& [tag, text] : IndustryMembers())
        Driver().AddTagStr(tag, text);
    Driver().SendSTLVTagOperation(1260);
}

void TfmFNCheckAttributes::btnSendCashlessPaymentInfoClick()
{
    // Both inputs are parsed first, so a bad sum or sign throws before container 1235 is opened.
    const qint64 kopecks = CashlessSummKopecks(edtCashlessSumm->text());
    const quint8 paymentSign = GetByte(edtCashlessPaymentSign->text(), GetRes("Признак способа оплаты безнал."));
    Driver().BeginSTLVTag(1235);
    // Tag 1082 goes through the generic tag properties: a length of 6 bytes, the value as a
    // decimal string, added with FNAddTag and checked.
    Driver().TagNumber = 1082;
    Driver().TagType = TagVLN;
    Driver().TagValueLength = 6;
    Driver().TagValueVLN = QString::number(kopecks);
    Check(Driver().FNAddTag());
    // The payment sign and the identifiers are always added; the extra details are added only when
    // their box, which starts unticked, is ticked.
    Driver().AddTagByte(1236, paymentSign);
    Driver().AddTagStr(1237, edtCashlessID->text());
    if (chCashlessDet->isChecked())
        Driver().AddTagStr(1238, edtCashlessDet->text());
    Driver().SendSTLVTag(1235);
}

} // namespace bench
