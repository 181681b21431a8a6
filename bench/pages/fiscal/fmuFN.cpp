/*
 * Builds a bench page whose buttons each run one FN command through the driver and write the
 * answer into a report memo beside them. Each click handler except btnFNCountersSyncClick and
 * btnSaveAsClick goes through Report, which clears the memo and then runs the handler's body. Some
 * bodies pass the command's result to Check. The others test ResultCode themselves and write
 * nothing when it is not 0. Handlers set the driver's input properties (RequestType,
 * DocumentNumber) from the two edits before a command and read its output properties after it.
 * Free functions turn numeric codes into texts and add the status and found-document sections to a
 * TReportWriter.
 */
#include "bench/pages/fiscal/fmuFN.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/PrinterTypes.h"
#include "bench/frame/DeviceStatusReport.h"
#include "bench/frame/UpdateKeysTexts.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/forms/WhenShown.h"
#include "common/forms/ControlParams.h"
#include "common/ValueTexts.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Graphics.h"
#include "driver/members/Marking.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Status.h"
#include "platform/Registry.h"
#include "platform/widgets/Dialogs.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace bench {

namespace {
// Every function in this file reads and writes driver properties through this reference, so an
// input set before a command and an output read after it both go through Driver().
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TStatusMembers, driver::TReceiptsMembers,
        driver::TPrintingMembers, driver::TGraphicsMembers, driver::TReportsMembers, driver::TFNMembers,
        driver::TMarkingMembers>();
}

// Formats Date and Time as the last command left them. It is called after FNGetStatus,
// FNFindDocument and FNBuildCalculationStateReport, so the text shows whichever of those ran.
QString DriverDateTime() { return FNDateTimeToStr(Driver().Date, Driver().Time); }

// The flag texts are handed to AddBits in the order listed for WorkMode and WorkModeEx, so
// reordering a list changes which bit each text labels.
void AddWorkModes(TReportWriter& report)
{
    AddBits(report, GetRes("Режим работы"), Driver().WorkMode,
        {"Шифрование", "Автономный режим", "Автоматический режим", "Применение в сфере услуг", "Режим БСО",
            "Применение в Интернет"});
    AddBits(report, GetRes("Расширенные признаки работы ККТ"), Driver().WorkModeEx,
        {"Продажа подакцизного товара", "Признак проведения азартных игр", "Признак проведения лотереи",
            "Признак установки принтера в автомате"});
}

// Used for found documents of type 1 and 11; the values are the registration properties filled by
// FNFindDocument.
void AddRegistration(TReportWriter& report)
{
    report.AddLine(GetRes("ИНН"), Driver().INN);
    report.AddLine(GetRes("ИНН ОФД"), Driver().INNOFD);
    report.AddLine(GetRes("Рег. номер ККТ"), Driver().KKTRegistrationNumber);
    AddTaxSystems(report, Driver().TaxType);
    AddWorkModes(report);
}

// Fallback for OKPKeyUpdateParameter; its four-byte size is also the only length accepted from the
// registry.
const QByteArray DefaultOKPKeyUpdateParameter = QByteArray::fromHex("00000000");

} // namespace

// Only 0 and 1 have their own texts; any other value, e.g. 2, gives the unknown-value text.
// FNSessionStateToStr and FNVersionTypeToStr below follow the same pattern.
QString FNDocumentDataToStr(int value)
{
    switch (value) {
    case 0:
        return GetRes("Нет данных документа");
    case 1:
        return GetRes("Получены данные документа");
    default:
        return GetRes("Неизвестное значение");
    }
}

QString FNSessionStateToStr(int value)
{
    switch (value) {
    case 0:
        return GetRes("Смена закрыта");
    case 1:
        return GetRes("Смена открыта");
    default:
        return GetRes("Неизвестное значение");
    }
}

QString FNVersionTypeToStr(int value)
{
    switch (value) {
    case 0:
        return GetRes("Отладочная версия");
    case 1:
        return GetRes("Серийная версия");
    default:
        return GetRes("Неизвестное значение");
    }
}

// Puts the decimal code before the text: 255 gives "255, " followed by the not-supported text, and
// 7 gives "7, " followed by the unknown-answer text.
QString OSUSupportStatusToStr(int value)
{
    QString text;
    switch (value) {
    case 0:
        text = GetRes("ФН поддерживает ОСУ, функция не активна");
        break;
    case 1:
        text = GetRes("ФН поддерживает ОСУ, функция активна");
        break;
    case 255:
        text = GetRes("ФН не поддерживает ОСУ");
        break;
    default:
        text = GetRes("Неизвестный код ответа");
        break;
    }
    return QStringLiteral("%1, %2").arg(value).arg(text);
}

// Reads the first answer byte of the key-update command. 0x00 to 0x02 give the count of updated
// keys, 0xFE gives a three-line text joined by CRLF, and 0xFF gives the no-connection text.
QString OKPKeyUpdateResultToStr(quint8 answer)
{
    switch (answer) {
    case 0x00:
        return GetRes("Успешно. 0 ключей обновлено");
    case 0x01:
        return GetRes("Успешно. 1 ключ обновлен");
    case 0x02:
        return GetRes("Успешно. 2 ключа обновлено");
    case 0xFE:
        return GetRes("Ошибка. См. напечатанное.") + QStringLiteral("\r\n")
            + GetRes(" Либо не поддерживается данной прошивкой,") + QStringLiteral("\r\n")
            + GetRes(" либо ключи уже обновлены");
    case 0xFF:
        return GetRes("Нет связи с сервером ОКП");
    default:
        return GetRes("Неизвестный ответ");
    }
}

// The registry value is used only when BenchParamsKey opens read-only, the value exists and it is
// exactly four bytes long. A missing key or a 3- or 5-byte value falls back to the default.
QByteArray OKPKeyUpdateParameter()
{
    platform::TRegistry reg;
    const QString name = QString::fromLatin1(OKPKeyUpdateParameterName);
    if (reg.OpenKeyReadOnly(BenchParamsKey) && reg.ValueExists(name)) {
        const QByteArray value = reg.ReadBinaryData(name);
        if (value.size() == DefaultOKPKeyUpdateParameter.size())
            return value;
    }
    return DefaultOKPKeyUpdateParameter;
}

// Expects the properties filled by FNGetStatus. The life state is shown whole and then bit by bit.
void AddFNStatusReport(TReportWriter& report)
{
    const int lifeState = Driver().FNLifeState;
    report.AddSeparator();
    report.AddLine(GetRes("Состояние фазы жизни"), HexAndNumber(lifeState, 2));
    report.AddSeparator();
    const char* const phases[] = {"Проведена настройка ФН", "Открыт фискальный режим", "Закрыт фискальный режим",
        "Закончена передача фискальных данных в ОФД"};
    // Lists bits 0 to 3 of lifeState, each labelled with the phase text at the same index. For
    // example, 0x03 shows bits 0 and 1 set and bits 2 and 3 clear. Higher bits are not listed, and
    // the bound must match the size of phases.
    for (int bit = 0; bit < 4; ++bit)
        report.AddLine(QStringLiteral("  ") + GetRes(phases[bit]), GetBitStr(lifeState, bit));
    report.AddSeparator();
    const int document = Driver().FNCurrentDocument;
    report.AddLine(GetRes("Текущий документ"), HexAndText(document, 2, FNStatusDocumentTypeToStr(document)));
    const int data = Driver().FNDocumentData;
    report.AddLine(GetRes("Данные документа"), HexAndText(data, 2, FNDocumentDataToStr(data)));
    const int session = Driver().FNSessionState;
    report.AddLine(GetRes("Состояние смены"), HexAndText(session, 2, FNSessionStateToStr(session)));
    report.AddLine(GetRes("Флаги предупреждения"), HexAndNumber(Driver().FNWarningFlags, 2));
    report.AddLine(GetRes("Дата и время ФН"), DriverDateTime());
    report.AddLine(GetRes("Номер ФН"), Driver().SerialNumber);
    report.AddLine(GetRes("Номер последнего ФД"), UIntToStr(Driver().DocumentNumber));
}

// Expects the properties filled by FNFindDocument. The type and OFD ticket lines are always
// written.
void AddFNDocumentReport(TReportWriter& report)
{
    const int type = Driver().DocumentType;
    report.AddLine(
        GetRes("Тип фиск. документа"), QStringLiteral("%1, %2").arg(type).arg(FNFindDocumentTypeToStr(type)));
    report.AddLine(GetRes("Получена ли квитанция из ОФД"), BoolToYesNo(Driver().OFDTicketReceived));
    // Only these types get the date, number and fiscal sign lines and a type-specific part. Any
    // other type, e.g. 7, stops after the first two lines.
    const int types[] = {1, 2, 3, 4, 5, 6, 11, 21, 31};
    if (std::find(std::begin(types), std::end(types), type) == std::end(types))
        return;
    report.AddLine(GetRes("Дата"), DriverDateTime());
    report.AddLine(GetRes("Номер ФД"), UIntToStr(Driver().DocumentNumber));
    report.AddLine(GetRes("Фискальный признак"), UIntToStr(Driver().FiscalSign));
    // Each type in the list above has a case here. A type added to the list without a case would
    // get only the three common lines.
    switch (type) {
    case 1:
        AddRegistration(report);
        break;
    case 2:
    case 5:
        report.AddLine(GetRes("Номер смены"), QString::number(Driver().SessionNumber));
        break;
    case 3:
    case 4:
    case 31:
        report.AddLine(GetRes("Тип операции"), QString::number(Driver().OperationType));
        report.AddLine(GetRes("Сумма операции"), CurrToStr2(qint64(Driver().Summ1)));
        break;
    case 6:
        report.AddLine(GetRes("ИНН"), Driver().INN);
        report.AddLine(GetRes("Рег. номер ККТ"), Driver().KKTRegistrationNumber);
        break;
    case 11:
        AddRegistration(report);
        report.AddLine(GetRes("Код причины перерегистрации"), QString::number(Driver().RegistrationReasonCode));
        // Takes the value as a 32-bit pattern, so a driver value of -1 reaches
        // AddRegistrationReasonCodeEx as 0xFFFFFFFF.
        AddRegistrationReasonCodeEx(report, static_cast<quint32>(qint32(Driver().RegistrationReasonCodeEx)));
        break;
    case 21:
        report.AddLine(GetRes("Кол-во неподтвержд. документов"), UIntToStr(Driver().DocumentCount));
        // Date2 and Time2 hold the first unconfirmed document's time, kept apart from Date and
        // Time, which hold the found document's date.
        report.AddLine(GetRes("Дата 1-го неподтвержд. документа"), FNDateTimeToStr(Driver().Date2, Driver().Time2));
        break;
    }
}

TfmFN::TfmFN(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFN"));

    edtRequestType = NewNumberEdit(this, "edtRequestType", QStringLiteral("0"));
    edtDocumentNumber = NewNumberEdit(this, "edtDocumentNumber", QStringLiteral("0"));
    Memo = NewReportMemo(this);
    // The page's result memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Состояние ФН"));
    // The writer wraps Memo with FNReportWidths, so Memo has to exist first; all handlers write
    // through FReport.
    FReport = std::make_unique<TReportWriter>(Memo, FNReportWidths);

    // NewButtons makes one button per entry, in this order. The object name btnFNUpdateOKPKeys is
    // matched as text below, so renaming it here means changing that match too.
    const TButtonDef<TfmFN> buttons[] = {
        {"btnFNGetStatus", "Запрос статуса ФН", &TfmFN::btnFNGetStatusClick},
        {"btnFNGetSerial", "Запрос номера ФН", &TfmFN::btnFNGetSerialClick},
        {"btnFNGetExpirationTime", "Запрос срока действ. ФН", &TfmFN::btnFNGetExpirationTimeClick},
        {"btnFNGetVersion", "Запрос версии ФН", &TfmFN::btnFNGetVersionClick},
        {"btnFNGetImplementation", "Запрос исполнения ФН", &TfmFN::btnFNGetImplementationClick},
        {"btnFNGetDocumentSize", "Запрос размера док-та в ФН", &TfmFN::btnFNGetDocumentSizeClick},
        {"btnFNGetOSUSupportStatus", "Запрос статуса поддержки ОСУ", &TfmFN::btnFNGetOSUSupportStatusClick},
        {"btnFNGetFreeMemoryResource", "Запр. ресурса своб. памяти ФН", &TfmFN::btnFNGetFreeMemoryResourceClick},
        {"btnFNCountersSync", "Синхр регистры со счетч. ФН", &TfmFN::btnFNCountersSyncClick},
        {"btnFNResetState", "Сбросить состояние ФН", &TfmFN::btnFNResetStateClick},
        {"btnFNBeginOpenSessioin", "Начать откр. смены в ФН", &TfmFN::btnFNBeginOpenSessioinClick},
        {"btnFNOpenSession", "Открыть смену в ФН", &TfmFN::btnFNOpenSessionClick},
        {"btnFNBeginCloseSession", "Начать закр. смены в ФН", &TfmFN::btnFNBeginCloseSessionClick},
        {"btnFNCloseSession", "Закрыть смену в ФН", &TfmFN::btnFNCloseSessionClick},
        {"btnBeginCalculationStateReport", "Начать отчет о сост. расчетов",
            &TfmFN::btnBeginCalculationStateReportClick},
        {"btnBuildCalculationStateReport", "Сформ. отчет о сост. расчетов",
            &TfmFN::btnBuildCalculationStateReportClick},
        {"btnFNCancelDocument", "Отменить документ в ФН", &TfmFN::btnFNCancelDocumentClick},
        {"btnFNGetCurrentSessionParams", "Параметры текущей смены", &TfmFN::btnFNGetCurrentSessionParamsClick},
        {"btnFNBeginCloseFiscalMode", "Начать закр. фиск. режима", &TfmFN::btnFNBeginCloseFiscalModeClick},
        {"btnFNCloseFiscalMode", "Закрыть фиск. режим", &TfmFN::btnFNCloseFiscalModeClick},
        {"btnFNFindDocument", "Найти фиск. документ", &TfmFN::btnFNFindDocumentClick},
        {"btnFNReadFiscalBarcode", "Прочитать QR чека", &TfmFN::btnFNReadFiscalBarcodeClick},
        {"btnFNUpdateOKPKeys", "Обновление ключей ОКП", &TfmFN::btnFNUpdateOKPKeysClick},
        {"btnSaveAs", "Сохранить...", &TfmFN::btnSaveAsClick},
    };
    // The buttons scroll beside the report, so that the report keeps its width.
    auto* buttonArea = new QScrollArea(this);
    // Tab goes to the buttons, which the area scrolls into view.
    buttonArea->setFocusPolicy(Qt::NoFocus);
    buttonArea->setFrameShape(QFrame::NoFrame);
    buttonArea->setWidgetResizable(true);
    buttonArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* buttonPanel = new QWidget(buttonArea);
    // Set while the panel is empty: the scroll area measures its widget at once, and the buttons
    // are then measured when the page is first shown.
    buttonArea->setWidget(buttonPanel);
    auto* buttonColumn = new QVBoxLayout(buttonPanel);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : NewButtons(buttonPanel, buttons)) {
        if (button->objectName() == QLatin1String("btnFNUpdateOKPKeys"))
            button->setToolTip(QStringLiteral("Требуется прошивка 13.02.23 и новее"));
        buttonColumn->addWidget(button);
    }
    // Horizontal scrolling is off, so the minimum width adds the vertical bar's width. The widest
    // button then still fits when the bar appears.
    WhenShown(buttonArea, [buttonArea, buttonPanel] {
        buttonArea->setMinimumWidth(
            buttonPanel->sizeHint().width() + buttonArea->verticalScrollBar()->sizeHint().width());
    });

    auto* inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("Код запроса:"), edtRequestType);
    inputs->addRow(QStringLiteral("№ документа:"), edtDocumentNumber);
    auto* side = new QVBoxLayout;
    side->addLayout(inputs);
    // The stretch gives the button area all of the side column's height left below the two inputs.
    side->addWidget(buttonArea, 1);

    auto* layout = new QHBoxLayout(this);
    // The memo takes all spare width, and the side column keeps its minimum.
    layout->addWidget(Memo, 1);
    layout->addLayout(side);
}

// Whatever the body writes is the memo's only content. A body that returns early leaves just the
// lines written before it returned.
void TfmFN::Report(const std::function<void()>& body)
{
    FReport->Clear();
    body();
}

void TfmFN::btnFNGetStatusClick()
{
    Report([this] {
        Check(Driver().FNGetStatus());
        AddFNStatusReport(*FReport);
    });
}

void TfmFN::btnFNGetSerialClick()
{
    Report([this] {
        Check(Driver().FNGetSerial());
        FReport->AddLine(GetRes("Номер ФН"), Driver().SerialNumber);
    });
}

void TfmFN::btnFNGetExpirationTimeClick()
{
    Report([this] {
        Check(Driver().FNGetExpirationTime());
        FReport->AddLine(GetRes("Срок действия ФН"), FNDateTimeToStr(Driver().Date));
        FReport->AddLine(
            GetRes("Кол-во оставшихся отчетов о перерегистрации"), QString::number(Driver().FreeRegistration));
        FReport->AddLine(GetRes("Выполнено отчетов о перерегистрации"), QString::number(Driver().RegistrationNumber));
    });
}

void TfmFN::btnFNGetVersionClick()
{
    Report([this] {
        Check(Driver().FNGetVersion());
        FReport->AddLine(GetRes("Версия ПО ФН"), Driver().FNSoftVersion);
        const int type = Driver().FNSoftType;
        FReport->AddLine(GetRes("Тип ПО ФН"), HexAndText(type, 2, FNVersionTypeToStr(type)));
    });
}

void TfmFN::btnFNGetImplementationClick()
{
    Report([this] {
        // The result goes to no Check. Only a ResultCode of 0 writes the line, so a failed command
        // leaves the memo empty.
        Driver().FNGetImplementation();
        if (Driver().ResultCode == 0)
            FReport->AddLine(GetRes("Исполнение ФН:"), Driver().FNImplementation);
    });
}

void TfmFN::btnFNGetDocumentSizeClick()
{
    Report([this] {
        // A nonzero ResultCode returns before either size line, leaving the memo cleared.
        Driver().FNGetDocumentSize();
        if (Driver().ResultCode != 0)
            return;
        FReport->AddLine(GetRes("Размер текущего документа для ОФД, байт"), QString::number(Driver().DocumentSize));
        FReport->AddLine(GetRes("Размер текущего уведомления о реализации маркированных товаров для ОИСМ, байт"),
            QString::number(Driver().NotificationSize));
    });
}

void TfmFN::btnFNGetOSUSupportStatusClick()
{
    Report([this] {
        // As above, only a ResultCode of 0 adds the status line.
        Driver().FNGetOSUSupportStatus();
        if (Driver().ResultCode == 0)
            FReport->AddLine(GetRes("Статус поддержки ОСУ:"), OSUSupportStatusToStr(Driver().FNOSUSupportStatus));
    });
}

void TfmFN::btnFNGetFreeMemoryResourceClick()
{
    Report([this] {
        Driver().FNGetFreeMemoryResource();
        if (Driver().ResultCode != 0)
            return;
        FReport->AddLine(GetRes("Ресурс данных 5 летнего хранения"),
            UIntToStr(Driver().FN5YearResource) + QLatin1Char(' ') + GetRes("документов"));
        FReport->AddLine(GetRes("Ресурс данных 30 дневного хранения"),
            UIntToStr(Driver().FN30DayResource) + QLatin1Char(' ') + GetRes("Кб"));
        const int percentage = Driver().FNMarkingFillPercentage;
        // A negative percentage, e.g. -1, leaves out the marking-fill line, while the two resource
        // lines are still written.
        if (percentage >= 0)
            FReport->AddLine(GetRes("Процент заполнения оласти хранения увед. о реализации маркир. товара"),
                QString::number(percentage) + QStringLiteral(" %"));
    });
}

// Skips Report and Check, so the memo keeps the previous handler's output and the command's result
// is not looked at here.
void TfmFN::btnFNCountersSyncClick() { Driver().FNCountersSync(); }

void TfmFN::btnFNResetStateClick()
{
    Report([this] {
        // RequestType must be set before FNResetState, which runs with whatever code the edit
        // holds.
        Driver().RequestType = StrToInt(edtRequestType->text());
        Check(Driver().FNResetState());
    });
}

void TfmFN::btnFNBeginOpenSessioinClick()
{
    Report([this] { Check(Driver().FNBeginOpenSession()); });
}

void TfmFN::btnFNOpenSessionClick()
{
    Report([this] {
        // GetShortECRStatus runs after OpenSession and before the key-update fields are read. The
        // result shown is UpdateKeysResultCode and UpdateKeysStatus as that status request left
        // them.
        Check(Driver().OpenSession());
        Check(Driver().GetShortECRStatus());
        FReport->AddMemoLine(GetRes("Состояние обновления ключей:"));
        AddMemoText(*FReport, GetUpdateKeysResult(Driver().UpdateKeysResultCode, Driver().UpdateKeysStatus));
    });
}

void TfmFN::btnFNBeginCloseSessionClick()
{
    Report([this] { Check(Driver().FNBeginCloseSession()); });
}

void TfmFN::btnFNCloseSessionClick()
{
    // Closing the session is done with PrintReportWithCleaning.
    Report([this] { Check(Driver().PrintReportWithCleaning()); });
}

void TfmFN::btnBeginCalculationStateReportClick()
{
    Report([this] { Check(Driver().FNBeginCalculationStateReport()); });
}

void TfmFN::btnBuildCalculationStateReportClick()
{
    Report([this] {
        Check(Driver().FNBuildCalculationStateReport());
        FReport->AddLine(GetRes("Номер ФД"), UIntToStr(Driver().DocumentNumber));
        FReport->AddLine(GetRes("Фискальный признак"), UIntToStr(Driver().FiscalSign));
        FReport->AddLine(GetRes("Кол-во неподтвержденных документов"), UIntToStr(Driver().DocumentCount));
        // AddFirstUnconfirmedDate gets the unconfirmed count with the date text built from Date
        // and Time.
        AddFirstUnconfirmedDate(*FReport, Driver().DocumentCount, DriverDateTime());
    });
}

void TfmFN::btnFNCancelDocumentClick()
{
    Report([this] { Check(Driver().FNCancelDocument()); });
}

void TfmFN::btnFNGetCurrentSessionParamsClick()
{
    Report([this] {
        Check(Driver().FNGetCurrentSessionParams());
        FReport->AddLine(GetRes("Номер смены"), QString::number(Driver().SessionNumber));
        FReport->AddLine(GetRes("Состояние смены"), QString::number(Driver().FNSessionState));
        FReport->AddLine(GetRes("Номер чека"), QString::number(Driver().ReceiptNumber));
    });
}

void TfmFN::btnFNBeginCloseFiscalModeClick()
{
    Report([this] { Check(Driver().FNBeginCloseFiscalMode()); });
}

void TfmFN::btnFNCloseFiscalModeClick()
{
    // Any answer other than Ok, including closing the box, returns before Report, so the memo
    // keeps its previous content and no command is sent.
    if (platform::MessageBox(this,
            GetRes("Вы уверены, что хотите произвести закрытие фискального режима?") + QStringLiteral("\r\n")
                + GetRes("Данное действие необратимо."),
            GetRes("Закрытие фискального режима?"), QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    Report([this] {
        Check(Driver().FNCloseFiscalMode());
        FReport->AddLine(GetRes("Номер ФД"), UIntToStr(Driver().DocumentNumber));
        FReport->AddLine(GetRes("Фискальный признак"), UIntToStr(Driver().FiscalSign));
    });
}

void TfmFN::btnFNFindDocumentClick()
{
    Report([this] {
        // The document number edit also feeds btnFNReadFiscalBarcodeClick, so both commands look
        // up the same number.
        Driver().DocumentNumber = StrToInt(edtDocumentNumber->text());
        Check(Driver().FNFindDocument());
        AddFNDocumentReport(*FReport);
    });
}

void TfmFN::btnFNReadFiscalBarcodeClick()
{
    Report([this] {
        Driver().DocumentNumber = StrToInt(edtDocumentNumber->text());
        Check(Driver().FNReadFiscalBarcode());
        // The barcode text is added as a raw line, with no label column.
        FReport->AddRawLine(Driver().BarCode);
    });
}

void TfmFN::btnFNUpdateOKPKeysClick()
{
    Report([this] {
        QByteArray answer;
        // The command bytes are the two bytes given in hex followed by the four-byte parameter,
        // six bytes in all. The answer buffer is filled by SendCommand.
        Check(Driver().SendCommand(QByteArray::fromHex("FEE1") + OKPKeyUpdateParameter(), answer));
        // An empty answer writes nothing. Otherwise only its first byte is decoded, so 0x01 gives
        // the one-key text and any later bytes are ignored.
        if (answer.isEmpty())
            return;
        FReport->AddMemoLine(GetRes("Результат обновления ключей ОКП: "));
        AddMemoText(*FReport, OKPKeyUpdateResultToStr(static_cast<quint8>(answer.at(0))));
    });
}

void TfmFN::btnSaveAsClick()
{
    // The filter is given as description|pattern pairs, with txt as the default extension. Saving
    // does not go through Report, so the memo is kept as it is.
    SaveMemoAs(this, Memo, GetRes("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*"), QStringLiteral("txt"));
}

} // namespace bench
