/*
 * Runs the marking code steps: check a code with its planned status and quantity, send it for
 * recognition, accept or decline it, or clear the check results. The barcode memo shows the group
 * separator 0x1D as the text <0x1D> whether it is typed or pasted. TakeBarcode turns those markers
 * back into the character before the code goes to the driver. Check and send leave their answers
 * in driver properties, which AddCheckLines turns into report lines through the ToStr functions.
 * Accept and decline report the saved server result.
 */
#include "bench/pages/fiscal/fmuFNKTN2.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/fiscal/MarkingCodeInputs.h"
#include "bench/pages/fiscal/MeasureUnits.h"
#include "bench/pages/fiscal/gs1_parser.h"
#include "bench/frame/untReportWriter.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Graphics.h"
#include "driver/members/Marking.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TGraphicsMembers, driver::TFNMembers, driver::TMarkingMembers>(); }

// TakeBarcode matches this marker in any letter case.
const QString Marker = QStringLiteral("<0x1D>");
const QChar GS(0x1D);

// A sample GS1 DataMatrix code: GTIN, serial, key and the 44-character crypto tail.
const QString SampleCode = QStringLiteral("0104601234567893215ABCDEfgh<0x1D>91EE06<0x1D>92"
                                          "Z2Fub3RoZXJzYW1wbGVjcnlwdG90YWlsdmFsdWUxMjM0");

QString Quoted(const QString& phrase) { return QStringLiteral("  \"%1\"").arg(phrase); }

// A null text gives the unknown-value text, which covers the default case of each switch.
QString Known(const char* text) { return text ? GetRes(text) : GetRes("неизвестное значение"); }

// Per the status list, 2 is a measured item in sale and 4 a returned part of an item. Only these
// two take a measure unit and a quantity.
bool QuantityStatus(int status) { return status == 2 || status == 4; }

} // namespace

// A typed GS becomes the marker at the cursor; every other key gets the usual handling.
void TBarcodeMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->text() == QString(GS)) {
        textCursor().insertText(Marker);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Pasted text has each GS replaced and goes in as plain text. A paste without text is left to the
// base class.
void TBarcodeMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    text.replace(GS, Marker);
    textCursor().insertText(text);
}

// Line breaks are always removed. In text mode each marker, including <0x1d>, becomes GS; hex text
// is kept as it is.
QString TakeBarcode(const QString& text, bool hex)
{
    QString code = RemoveLineBreaks(text);
    if (!hex)
        code.replace(QRegularExpression(QRegularExpression::escape(Marker), QRegularExpression::CaseInsensitiveOption),
            QString(GS));
    return code;
}

// Bit 0 chooses between the checked line and the cannot-be-checked line. Bit 1 adds the positive
// line; with bit 0 set and bit 1 clear, the negative line is added instead. So 3 gives checked
// plus positive, 1 gives checked plus negative, and 0 gives only the cannot-be-checked line.
QString CheckItemLocalResultToStr(int value)
{
    const bool checked = TestBit(value, 0);
    QStringList lines{Quoted(GetRes(checked
            ? "код маркировки проверен фискальным накопителем с использованием ключа проверки КП"
            : "код маркировки не может быть проверен фискальным накопителем с использованием ключа проверки КП"))};
    if (TestBit(value, 1))
        lines << Quoted(
            GetRes("результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП положительный"));
    else if (checked)
        lines << Quoted(
            GetRes("результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП отрицательный"));
    return lines.join(QStringLiteral("\r\n"));
}

QString CheckItemLocalErrorToStr(int value)
{
    switch (value) {
    case 0:
        return Known("КМ проверен в ФН");
    case 1:
        return Known("КМ данного типа не подлежит проверке в ФН");
    case 2:
        return Known("ФН не содержит ключ проверки кода проверки этого КМ");
    case 3:
        return Known("Проверка невозможна, так как отсутствуют теги 91 и / или 92 или их формат неверный");
    case 4:
        return Known("Внутренняя ошибка в ФН при проверке этого КМ");
    default:
        return Known(nullptr);
    }
}

QString MarkingTypeToStr2(int value)
{
    switch (value) {
    case 0:
        return Known("Тип КМ не идентифицирован");
    case 1:
        return Known("Короткий КМ");
    case 2:
        return Known("КМ со значением кода проверки длиной 88 символов, подлежащим проверке в ФН");
    case 3:
        return Known("КМ со значением кода проверки длиной 44 символа, не подлежащим проверке в ФН");
    case 4:
        return Known("КМ со значением кода проверки длиной 44 символа, подлежащим проверке в ФН");
    case 5:
        return Known("КМ со значением кода проверки длиной 4 символа, не подлежащим проверке в ФН");
    case 255:
        return Known("КМ не подлежит проверке");
    default:
        return Known(nullptr);
    }
}

// Any code but 0 and 255 gives an empty text, so its report line ends in ", ".
QString KMServerErrorCodeToStr(int value)
{
    switch (value) {
    case 0:
        return GetRes("Ошибок нет");
    case 255:
        return GetRes("Сервер не ответил в течение таймаута или онлайн-проверка не выполнялась");
    default:
        return QString();
    }
}

// One quoted line for each of bits 0 to 4, from column 1 when the bit is set and column 0 when
// clear. For 5 (bits 0 and 2) this gives the checked line, the negative line, the
// status-check-done line, then the clear phrases for bits 3 and 4. Bits above 4 are ignored.
QString KMServerCheckingStatusToStr(int value)
{
    static const char* const phrases[5][2] = {
        {"код маркировки не был проверен ФН и (или) ОИСМ", "код маркировки проверен"},
        {"результат проверки КП КМ отрицательный или код маркировки не был проверен",
            "результат проверки КП КМ положительный"},
        {"сведения о статусе товара от ОИСМ не получены", "проверка статуса ОИСМ выполнена"},
        {"от ОИСМ получены сведения, что планируемый статус товара некорректен или сведения о статусе товара от ОИСМ "
         "не получены",
            "от ОИСМ получены сведения, что планируемый статус товара корректен"},
        {"результат проверки КП КМ и статуса товара сформирован ККТ, работающей в режиме передачи данных",
            "результат проверки КП КМ сформирован ККТ, работающей в автономном режиме"},
    };
    QStringList lines;
    for (int bit = 0; bit < 5; ++bit)
        lines << Quoted(GetRes(phrases[bit][TestBit(value, bit) ? 1 : 0]));
    return lines.join(QStringLiteral("\r\n"));
}

QString ReasonErrorToStr(int value)
{
    switch (value) {
    case 1:
        return Known("Неверный фискальный признак");
    case 2:
        return Known("Неверный формат ответа");
    case 3:
        return Known("Неверный номер запроса в ответе");
    case 4:
        return Known("Неверный номер ФН");
    case 5:
        return Known("Неверный CRC блока данных");
    case 7:
        return Known("Неверная длина ответа");
    default:
        return Known(nullptr);
    }
}

namespace {

// An unlisted extended type gives an empty text.
QString MarkingTypeexToStr(int value)
{
    switch (value) {
    case 0:
        return GetRes("КМ-88");
    case 1:
        return GetRes("Симметричный");
    case 2:
        return GetRes("Табачный");
    case 3:
        return GetRes("КМ-44");
    case 255:
        return GetRes("GS-1 без маркировки");
    default:
        return QString();
    }
}

} // namespace

// Only 17485 adds the extended type after ": ". An unlisted extended type leaves the text ending
// in ": ".
QString MarkingTypeToStr(int type, int extendedType)
{
    switch (type) {
    case 0:
        return GetRes("Нераспознанный код");
    case 17485:
        return GetRes("Код GS1 Data Matrix") + QStringLiteral(": ") + MarkingTypeexToStr(extendedType);
    case 17672:
        return GetRes("Код EAN-8, UPC-E");
    case 17677:
        return GetRes("Код EAN-13, UPC-A");
    case 18702:
        return GetRes("Код ITF-14");
    case 20232:
        return GetRes("ОСУ EAN-8");
    case 20237:
        return GetRes("ОСУ EAN-13");
    case 20238:
        return GetRes("ОСУ GTIN ITF14");
    case 21062:
        return GetRes("Код мехового изделия");
    case 50452:
        return GetRes("Код EGAIS 2.0 PDF14");
    case 50462:
        return GetRes("Код EGAIS 3.0 Data Matrix");
    default:
        return GetRes("Неизвестный тип");
    }
}

// The memo starts with the sample code. The status list's row index plus one is the status number
// that is sent.
TfmFNKTN2::TfmFNKTN2(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFNKTN2"));

    auto* content = new QWidget;
    memBarcode = new TBarcodeMemo(content);
    memBarcode->setPlainText(SampleCode);
    const TMarkingCodeInputs code = NewMarkingCodeInputs(content, memBarcode,
        QStringLiteral("Данные штрихкода. Символ 0x1D следует записать как <0x1D>. "
                       "При вставке в поле ввода заменяется автоматически"));
    rbASCII = code.ASCII;
    rbHEX = code.HEX;
    cbItemStatus = NewList(content, "cbItemStatus",
        {QStringLiteral("1. Штучный товар, реализован"), QStringLiteral("2. Мерный товар, в стадии реализации"),
            QStringLiteral("3. Штучный товар, возвращен"), QStringLiteral("4. Часть товара, возвращена"),
            QStringLiteral("5. Штучный товар, в стадии реализации"), QStringLiteral("6. Мерный товар, реализован")});
    cbItemStatus->setCurrentIndex(0);
    cbMeasureUnit = NewList(content, "cbMeasureUnit");
    FillMeasureUnits(cbMeasureUnit);
    // Every status is shown whole: the list is as wide as its longest.
    cbItemStatus->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbMeasureUnit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbMeasureUnit->setMinimumContentsLength(14);
    edtQuantity = NewEdit(content, "edtQuantity", QStringLiteral("1"), 25);
    chkDivisionalQuantity = NewCheckBox(content, "chkDivisionalQuantity", QString());
    edtNumerator = NewEdit(content, "edtNumerator", QStringLiteral("1"), 25);
    edtDenominator = NewEdit(content, "edtDenominator", QStringLiteral("1"), 25);
    chkOSUSign = NewCheckBox(content, "chkOSUSign", QStringLiteral("Признак ОСУ"));
    chkSeparateKT = NewCheckBox(content, "chkSeparateKT", QStringLiteral("Выделять КТ из КМ"));

    auto* form = new QFormLayout;
    // Beside the buttons a list too wide for its label's row goes under the label.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(QStringLiteral("Планируемый статус:"), cbItemStatus);
    form->addRow(QStringLiteral("Мера количества:"), cbMeasureUnit);
    form->addRow(QStringLiteral("Количество:"), edtQuantity);
    form->addRow(QStringLiteral("Дробное кол-во (ФФД 1.2):"), chkDivisionalQuantity);
    form->addRow(QStringLiteral("Числитель:"), edtNumerator);
    form->addRow(QStringLiteral("Знаменатель:"), edtDenominator);
    form->addRow(chkOSUSign);
    form->addRow(chkSeparateKT);

    auto* buttons = new QVBoxLayout;
    auto add = [&](const char* name, const char* caption, void (TfmFNKTN2::*handler)()) {
        QPushButton* button = NewButton(content, name, QString::fromUtf8(caption));
        ConnectButton(button, handler);
        buttons->addWidget(button);
    };
    add("btnFNCheckItemBarcode", "Проверить код маркировки", &TfmFNKTN2::btnFNCheckItemBarcodeClick);
    add("btnFNSendItemBarcode", "Передать и распознать КТ", &TfmFNKTN2::btnFNSendItemBarcodeClick);
    add("btnFNAcceptMakringCode", "Принять КМ", &TfmFNKTN2::btnFNAcceptMakringCodeClick);
    add("btnFNDeclineMarkingCode", "Отвергнуть КМ", &TfmFNKTN2::btnFNDeclineMarkingCodeClick);
    add("btnFNMarkingClearBuffer", "Очистить рез-ты проверок КМ", &TfmFNKTN2::btnFNMarkingClearBufferClick);
    buttons->addStretch(1);

    QWidget* notifications = NewNotificationBox(content);
    // Made last, as it is shown last: Tab reaches it after the notifications.
    memResult = NewReportMemo(content, "memResult");
    // The page's result memo, named after the page.
    memResult->setAccessibleName(QStringLiteral("КТ 2"));
    memResult->setMinimumHeight(140);
    FReport = std::make_unique<TReportWriter>(memResult);

    // The code box spans the top, with inputs on the left and buttons on the right below it, then
    // the notifications. Row 3 stretches, so the result memo takes all the spare height.
    auto* layout = new QGridLayout(content);
    layout->addWidget(code.Box, 0, 0, 1, 2);
    layout->addLayout(form, 1, 0);
    layout->addLayout(buttons, 1, 1);
    layout->addWidget(notifications, 2, 0, 1, 2);
    layout->addWidget(memResult, 3, 0, 1, 2);
    layout->setRowStretch(3, 1);
    NewScrollBox(this, content);

    connect(cbItemStatus, &QComboBox::currentIndexChanged, this, &TfmFNKTN2::UpdateForm);
    connect(chkDivisionalQuantity, &QCheckBox::toggled, this, &TfmFNKTN2::UpdateForm);
    connect(chkOSUSign, &QCheckBox::toggled, this, &TfmFNKTN2::chkOSUSignClick);
    // Both run once so that the enabled states match the starting status and boxes.
    UpdateForm();
    chkOSUSignClick();
}

TfmFNKTN2::~TfmFNKTN2() = default;

void TfmFNKTN2::FormShow() { UpdateForm(); }

// For status 1 all four inputs are off. For status 2 or 4, the unit is on, and the quantity edit
// is on unless the quantity is fractional, in which case numerator and denominator are on instead.
void TfmFNKTN2::UpdateForm()
{
    const bool quantity = QuantityStatus(cbItemStatus->currentIndex() + 1);
    const bool divisional = chkDivisionalQuantity->isChecked();
    cbMeasureUnit->setEnabled(quantity);
    edtQuantity->setEnabled(quantity && !divisional);
    edtNumerator->setEnabled(quantity && divisional);
    edtDenominator->setEnabled(quantity && divisional);
}

// Separating the product code needs the OSU sign. Clearing the sign also unticks separation, so a
// disabled tick cannot reach a send.
void TfmFNKTN2::chkOSUSignClick()
{
    chkSeparateKT->setEnabled(chkOSUSign->isChecked());
    if (!chkOSUSign->isChecked())
        chkSeparateKT->setChecked(false);
}

void TfmFNKTN2::SetBarcode()
{
    const QString code = TakeBarcode(memBarcode->toPlainText(), rbHEX->isChecked());
    if (rbHEX->isChecked())
        Driver().BarcodeHex = code;
    else
        Driver().BarCode = code;
}

// The local lines always come first. A server code of -1 stops there. Code 0 adds the status bits
// and the server's TLV, code 32 adds the reason error after the caller's label, and any other code
// adds only its own line.
void TfmFNKTN2::AddCheckLines(const QString& reasonLabel)
{
    const int local = Driver().CheckItemLocalResult;
    FReport->AddRawLine(GetRes("Статус локальной проверки    : ") + QString::number(local));
    FReport->AddRawLine(CheckItemLocalResultToStr(local));
    const int error = Driver().CheckItemLocalError;
    FReport->AddRawLine(GetRes("Результат локальной проверки : ") + QString::number(error) + QStringLiteral(", ")
        + CheckItemLocalErrorToStr(error));
    const int type = Driver().MarkingType2;
    FReport->AddRawLine(GetRes("Распознанный тип КМ          : ") + QString::number(type) + QStringLiteral(", ")
        + MarkingTypeToStr2(type));
    const int server = Driver().KMServerErrorCode;
    if (server == -1)
        return;
    FReport->AddRawLine(GetRes("Код ответа ФН на команду онлайн-проверки: ") + QString::number(server)
        + QStringLiteral(", ") + KMServerErrorCodeToStr(server));
    const int status = Driver().KMServerCheckingStatus;
    if (server == 0) {
        FReport->AddRawLine(GetRes("Результат проверки КМ        : ") + QString::number(status));
        FReport->AddRawLine(KMServerCheckingStatusToStr(status));
        FReport->AddRawLine(GetRes("Реквизиты ответа сервера     : ") + QString(Driver().TLVDataHex));
    } else if (server == 32) {
        FReport->AddRawLine(reasonLabel + QString::number(status) + QStringLiteral(", ") + ReasonErrorToStr(status));
    }
}

// TLVDataHex is emptied first, so a status without a quantity sends no tags. Each GetTagAsTLV
// replaces TLVDataHex, so for statuses 2 and 4 the tags are gathered in tags, joined by spaces,
// and put back at the end.
void TfmFNKTN2::btnFNCheckItemBarcodeClick()
{
    FReport->Clear();
    const int status = cbItemStatus->currentIndex() + 1;
    Driver().ItemStatus = status;
    Driver().TLVDataHex = QString();
    if (QuantityStatus(status)) {
        const bool divisional = chkDivisionalQuantity->isChecked();
        // A fractional quantity goes into tag 1023 as 1.0; the fraction travels in the numerator
        // and denominator tags.
        const double quantity = divisional ? 1.0 : GetQuantity(edtQuantity->text(), GetRes("Количество"));
        QString tags;
        Driver().TagNumber = 2108;
        Driver().TagType = 0;
        Driver().TagValueInt = cbMeasureUnit->currentData().toInt();
        Check(Driver().GetTagAsTLV());
        tags += Driver().TLVDataHex;
        Driver().TagNumber = 1023;
        Driver().TagType = 11;
        Driver().TagValueFVLND = quantity;
        Check(Driver().GetTagAsTLV());
        tags += QLatin1Char(' ') + QString(Driver().TLVDataHex);
        // Tag 1291 is opened, then 1293 and 1294 are added to it, and only after that is 1291
        // taken whole as TLV.
        if (divisional) {
            Driver().TagNumber = 1291;
            Driver().TagType = 8;
            Driver().FNBeginSTLVTag();
            Driver().TagNumber = 1293;
            Driver().TagType = 3;
            Driver().TagValueVLN = edtNumerator->text();
            Driver().FNAddTag();
            Driver().TagNumber = 1294;
            Driver().TagType = 3;
            Driver().TagValueVLN = edtDenominator->text();
            Driver().FNAddTag();
            Driver().TagNumber = 1291;
            Driver().TagType = 8;
            Check(Driver().GetTagAsTLV());
            tags += QLatin1Char(' ') + QString(Driver().TLVDataHex);
        }
        Driver().TLVDataHex = tags;
    }
    Driver().MCCheckWithOSU = chkOSUSign->isChecked();
    SetBarcode();
    Check(Driver().FNCheckItemBarcode());
    // A local result of -1 adds no lines at all.
    if (Driver().CheckItemLocalResult == -1)
        return;
    AddCheckLines(GetRes("Причина ошибки             : "));
}

void TfmFNKTN2::btnFNSendItemBarcodeClick()
{
    FReport->Clear();
    Driver().MCOSUSign = chkOSUSign->isChecked();
    SetBarcode();
    // With OSU and separation both on, BarCode is replaced by the GTIN that GetGTIN takes from it.
    // If none is found, the whole code stays.
    if (chkOSUSign->isChecked() && chkSeparateKT->isChecked()) {
        const QString gtin = GetGTIN(Driver().BarCode);
        if (!gtin.isEmpty())
            Driver().BarCode = gtin;
    }
    // A failed send ends without lines, leaving the memo cleared.
    if (Driver().FNSendItemBarcode() != 0)
        return;
    FReport->AddRawLine(
        GetRes("Распознанный тип КТ: ") + MarkingTypeToStr(Driver().MarkingType, Driver().MarkingTypeEx));
    if (Driver().CheckItemLocalResult != -1)
        AddCheckLines(GetRes("Причина ошибки               : "));
}

// The server result saved for the code, shown as a number followed by its bit lines.
void TfmFNKTN2::AddSavedResult()
{
    FReport->AddRawLine(
        GetRes("Сохраненный результат проверки КМ: ") + QString::number(Driver().KMServerCheckingStatus));
    FReport->AddRawLine(KMServerCheckingStatusToStr(Driver().KMServerCheckingStatus));
}

void TfmFNKTN2::btnFNAcceptMakringCodeClick()
{
    FReport->Clear();
    Check(Driver().FNAcceptMakringCode());
    AddSavedResult();
}

void TfmFNKTN2::btnFNDeclineMarkingCodeClick()
{
    FReport->Clear();
    Check(Driver().FNDeclineMarkingCode());
    AddSavedResult();
}

void TfmFNKTN2::btnFNMarkingClearBufferClick()
{
    FReport->Clear();
    Check(Driver().FNMarkingClearBuffer());
}

} // namespace bench
