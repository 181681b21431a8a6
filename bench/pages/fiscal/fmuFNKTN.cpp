/*
 * Builds the product code page from a type list, a GTIN edit and the shared code inputs, with one
 * button that sets the driver's code fields and sends them. The list rows follow CodeTypes in
 * order, and each row's data is its type value. That way the row index also picks the hint and
 * decides whether the GTIN edit is enabled.
 */
#include "bench/pages/fiscal/fmuFNKTN.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/fiscal/MarkingCodeInputs.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Marking.h"
#include "driver/members/Status.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TGraphicsMembers, driver::TMarkingMembers>();
}

constexpr int DataMatrixType = 17485;

// One code type: its list caption, the value sent as MarkingType, and the hint shown with the
// code.
struct TCodeType {
    const char* Caption;
    int Value;
    const char* DataInfo;
};

const TCodeType CodeTypes[] = {
    {"Нераспознанный код (0)", 0, "Массив информации шк товара. Длина до 30 байт"},
    {"Код EAN-8, UPC-E (17672)", 17672, "Код товара в кодировке EAN-8 в формате ASCII. 8 цифр"},
    {"Код EAN-13, UPC-A (17677)", 17677, "Код товара в кодировке EAN-13 в формате ASCII. 13 цифр"},
    {"Код ITF-14 (18702)", 18702, "Код товара в кодировке ITF-14 в формате ASCII. 14 цифр"},
    {"Код GS1 Data Matrix (17485)", DataMatrixType, "Серийный номер (и GTIN)"},
    {"Код мехового изделия (21062)", 21062, "Код мехового изделия. 20 символов (СС-ЦЦЦЦЦЦ-СССССССССС)"},
    {"Код EGAIS 2.0 PDF14 (50452)", 50452, "Код EGAIS 2.0 в кодировке ASCII. 23 символа (с 9 по 31 из 68)"},
    {"Код EGAIS 3.0 Data Matrix (50462)", 50462, "Код EGAIS 3.0 в кодировке ASCII. Первые 14 символов из 150"},
};

} // namespace

TfmFNKTN::TfmFNKTN(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFNKTN"));

    auto* content = new QWidget;
    cbMarkingType = NewList(content, "cbMarkingType");
    for (const TCodeType& type : CodeTypes)
        cbMarkingType->addItem(GetRes(type.Caption), type.Value);
    edtGTIN = NewEdit(content, "edtGTIN", QString());
    memBarcode = new QPlainTextEdit(content);
    const TMarkingCodeInputs code = NewMarkingCodeInputs(content, memBarcode, QStringLiteral("Serial:"));
    lblDataInfo = code.Info;
    lblDataInfo->setObjectName(QStringLiteral("lblDataInfo"));
    rbASCII = code.ASCII;
    rbHEX = code.HEX;

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Тип маркировки:"), cbMarkingType);
    form->addRow(QStringLiteral("GTIN:"), edtGTIN);

    QPushButton* send = NewButton(content, "btnFNSendItemCodeData", QStringLiteral("Передать КТ"));
    ConnectButton(send, &TfmFNKTN::btnFNSendItemCodeDataClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(send);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(content);
    layout->addLayout(form);
    layout->addWidget(code.Box);
    layout->addLayout(buttons);
    layout->addStretch(1);
    NewScrollBox(this, content);

    // Row 0 is chosen before the signal is connected, so the first hint comes from the direct call
    // that follows.
    cbMarkingType->setCurrentIndex(0);
    connect(cbMarkingType, &QComboBox::currentIndexChanged, this, &TfmFNKTN::UpdateMarkingType);
    UpdateMarkingType();
}

void TfmFNKTN::FormShow() { UpdateMarkingType(); }

// An index of -1, as in an empty list, changes nothing.
void TfmFNKTN::UpdateMarkingType()
{
    const int index = cbMarkingType->currentIndex();
    if (index < 0)
        return;
    edtGTIN->setEnabled(CodeTypes[index].Value == DataMatrixType);
    lblDataInfo->setText(GetRes(CodeTypes[index].DataInfo));
}

// Line breaks are dropped first. For DataMatrix the code is the serial number; a hex serial is
// turned into bytes and passed through DecodeCP1251. For other types, hex goes to BarcodeHex as
// typed and plain text goes to BarCode.
void TfmFNKTN::btnFNSendItemCodeDataClick()
{
    const QString code = RemoveLineBreaks(memBarcode->toPlainText());
    Driver().MarkingType = cbMarkingType->currentData().toInt();
    if (Driver().MarkingType == DataMatrixType) {
        Driver().SerialNumber = rbHEX->isChecked() ? DecodeCP1251(HexToStr(code)) : code;
        Driver().GTIN = edtGTIN->text();
    } else if (rbHEX->isChecked()) {
        Driver().BarcodeHex = code;
    } else {
        Driver().BarCode = code;
    }
    Check(Driver().FNSendItemCodeData());
}

} // namespace bench
