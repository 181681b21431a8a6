/*
 * Fills a report memo with fiscal-storage exchange data for the OFD: a ticket for a document
 * number, the information exchange status, the unconfirmed document count and the notification
 * transfer state. Every query handler clears the report, sets any driver input from the document
 * number edit, runs the driver command through Check and writes the driver's output properties
 * into the memo through TReportWriter. The extended status adds exchange settings read directly
 * from device tables, plus the state of the local proxy service. Print and Save act on whatever
 * text the memo currently holds.
 */
#include "bench/pages/fiscal/fmuFNOFD.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/fiscal/NotificationExchange.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Marking.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Status.h"
#include "platform/ServiceManager.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TReceiptsMembers, driver::TPrintingMembers,
        driver::TFNMembers, driver::TMarkingMembers>();
}

// Reads a string field from row 1 of the given table and decodes it from CP1251 bytes.
QString TableStr(int table, int field) { return DecodeCP1251(Driver().ReadTableStr(table, 1, field)); }

QString Address(int table, int firstField)
{
    QStringList bytes;
    for (int field = firstField; field < firstField + 4; ++field)
        bytes.append(QString::number(Driver().ReadTableInt(table, 1, field)));
    return bytes.join(QLatin1Char('.'));
}

} // namespace

// A zero flag means no error whatever the code says. Otherwise the code is printed with its text,
// so flag 1 with code 5 gives "5, Неверный CRC" and code 9 gives "9, Неизвестный код ошибки".
QString OFDErrorToStr(int flag, int code)
{
    if (flag == 0)
        return QStringLiteral("0, ") + GetRes("Нет ошибок");
    QString text;
    switch (code) {
    case 1:
        text = GetRes("Неверный фискальный признак");
        break;
    case 2:
        text = GetRes("Неверный формат квитанции");
        break;
    case 3:
        text = GetRes("Неверный номер ФД");
        break;
    case 4:
        text = GetRes("Неверный номер ФН");
        break;
    case 5:
        text = GetRes("Неверный CRC");
        break;
    case 6:
        text = GetRes("Неверный ИНН ОФД");
        break;
    default:
        text = GetRes("Неизвестный код ошибки");
        break;
    }
    return QStringLiteral("%1, %2").arg(code).arg(text);
}

// Installation is checked first, so the running and stopped states are only reported for an
// installed service.
QString ProxyServiceStateText()
{
    const QString name = QString::fromLatin1(OFDProxyServiceName);
    QString state;
    if (!platform::ServiceInstalled(name))
        state = GetRes("Служба не установлена");
    else if (platform::ServiceRunning(name))
        state = GetRes("Служба запущена");
    else
        state = GetRes("Служба остановлена");
    return QStringLiteral(" Tarvik    : ") + state;
}

// Uses values left by the last FNGetInfoExchangeStatus, so callers run that command first. Each of
// the low six status bits becomes one yes/no line; status 0x05 marks the first and third flags,
// and higher bits are shown only in the hex value.
void AddInfoExchangeStatus(TReportWriter& report)
{
    const int status = Driver().InfoExchangeStatus;
    report.AddSeparator();
    report.AddLine(GetRes("Статус инф. обмена"), SuffixedHex(status, 1));
    report.AddSeparator();
    const char* const flags[] = {"Транспортное соединение установлено", "Есть сообщение для передачи в ОФД",
        "Ожидание ответного сообщения от ОФД", "Есть команда от ОФД", "Изменились настройки соединения с ОФД",
        "Ожидание ответа на команду от ОФД"};
    for (int bit = 0; bit < 6; ++bit)
        report.AddBool(GetRes(flags[bit]), (status >> bit) & 1);
    report.AddSeparator();
    report.AddBool(GetRes("Состояние чтения сообщения"), Driver().MessageState == 1);
    report.AddLine(GetRes("Количество сообщений для ОФД"), QString::number(Driver().MessageCount));
    report.AddLine(GetRes("Номер документа для ОФД первого в очереди"), UIntToStr(Driver().DocumentNumber));
    report.AddLine(
        GetRes("Дата и время документа для ОФД первого в очереди"), FNDateTimeToStr(Driver().Date, Driver().Time));
}

TfmFNOFD::TfmFNOFD(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFNOFD"));

    edtDocumentNumber = NewNumberEdit(this, "edtDocumentNumber", QStringLiteral("0"));
    Memo = NewReportMemo(this);
    // The page's result memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("ОФД"));
    // The writer keeps a pointer to Memo and lays lines out with FNReportWidths. Every handler
    // writes through it rather than touching the memo text directly.
    FReport = std::make_unique<TReportWriter>(Memo, FNReportWidths);

    const TButtonDef<TfmFNOFD> buttons[] = {
        {"btnFNGetOFDTicketByDocNumber", "Получить квитанцию ОФД по номеру ФД",
            &TfmFNOFD::btnFNGetOFDTicketByDocNumberClick},
        {"btnFNGetInfoExchangeStatus", "Получить статус инф. обмена", &TfmFNOFD::btnFNGetInfoExchangeStatusClick},
        {"btnFNGetInfoExchangeStatusEx", "Получить статус инф. обмена (расш.)",
            &TfmFNOFD::btnFNGetInfoExchangeStatusExClick},
        {"btnFNGetUnconfirmedDocCount", "Запрос кол-ва неподтвержденных ФД",
            &TfmFNOFD::btnFNGetUnconfirmedDocCountClick},
        {"btnFNGetKMServerExchangeStatus", "Получить сост. передачи уведомлений",
            &TfmFNOFD::btnFNGetKMServerExchangeStatusClick},
        {"btnFNPrintOperatorConfirm", "Распечатать подтв. оператора по номеру ФД",
            &TfmFNOFD::btnFNPrintOperatorConfirmClick},
        {"btnPrint", "Печать", &TfmFNOFD::btnPrintClick},
        {"btnSaveAs", "Сохранить...", &TfmFNOFD::btnSaveAsClick},
    };
    auto* column = new QVBoxLayout;
    auto* number = new QFormLayout;
    number->addRow(QStringLiteral("№ФД:"), edtDocumentNumber);
    column->addLayout(number);
    for (QPushButton* button : NewButtons(this, buttons))
        column->addWidget(button);
    column->addStretch();
    auto* layout = new QHBoxLayout(this);
    // Stretch factor 1 gives the memo all extra width, and the button column keeps its natural
    // size.
    layout->addWidget(Memo, 1);
    layout->addLayout(column);
}

void TfmFNOFD::btnFNGetOFDTicketByDocNumberClick()
{
    FReport->Clear();
    // DocumentNumber is both the input for the ticket query and an output read back below, so the
    // report shows the number the driver returns.
    Driver().DocumentNumber = StrToInt(edtDocumentNumber->text());
    Check(Driver().FNGetOFDTicketByDocNumber());
    FReport->AddSeparator();
    FReport->AddRawLine(GetRes("Квитанция"));
    FReport->AddSeparator();
    FReport->AddLine(GetRes("Дата и время"), FNDateTimeToStr(Driver().Date, Driver().Time));
    FReport->AddLine(GetRes("Фискальный признак ОФД"), StrToHex(QString(Driver().FiscalSignOFD).toLatin1()));
    FReport->AddLine(GetRes("Номер ФД"), UIntToStr(Driver().DocumentNumber));
}

void TfmFNOFD::btnFNGetInfoExchangeStatusClick()
{
    FReport->Clear();
    Check(Driver().FNGetInfoExchangeStatus());
    AddInfoExchangeStatus(*FReport);
}

void TfmFNOFD::btnFNGetInfoExchangeStatusExClick()
{
    FReport->Clear();
    // Processes pending events so the cleared memo is painted before painting is switched off for
    // the whole report.
    QCoreApplication::processEvents();
    // The report shows once it is whole.
    Memo->setUpdatesEnabled(false);
    // The destructor re-enables painting on every exit from this function. It also runs if an
    // exception leaves through Check, so the memo is never left frozen.
    struct TShow {
        QPlainTextEdit* memo;
        ~TShow() { memo->setUpdatesEnabled(true); }
    } show{Memo};
    Check(Driver().FNGetInfoExchangeStatus());
    AddInfoExchangeStatus(*FReport);
    // The table-based settings section is added only when CapBrondel() is false.
    if (!Driver().CapBrondel())
        AddExchangeSettings();
}

void TfmFNOFD::AddExchangeSettings()
{
    FReport->AddSeparator();
    FReport->AddRawLine(GetRes(" Лог обмена с ОФД"));
    FReport->AddSeparator();
    // Field 7 of table 20 holds the OFD answer code and field 6 the flag that decides whether that
    // code counts as an error.
    const int code = Driver().ReadTableInt(20, 1, 7);
    const int flag = Driver().ReadTableInt(20, 1, 6);
    FReport->AddRawLine(GetRes(" Код ответа ОФД: ") + OFDErrorToStr(flag, code));
    // Fields 8 to 17 hold exchange log lines; empty ones are skipped so the report shows only
    // lines with text.
    for (int field = 8; field <= 17; ++field) {
        const QString line = TableStr(20, field);
        if (!line.isEmpty())
            FReport->AddMemoLine(line);
    }
    FReport->AddSeparator();
    FReport->AddRawLine(GetRes(" Параметры обмена с ОФД"));
    FReport->AddSeparator();
    FReport->AddRawLine(GetRes(" ИНН ОФД    : ") + TableStr(18, 12));
    FReport->AddRawLine(GetRes(" Сервер ОФД : ") + TableStr(19, 1));
    FReport->AddRawLine(GetRes(" Порт ОФД   : ") + QString::number(Driver().ReadTableInt(19, 1, 2)));
    FReport->AddRawLine(QString());
    // A non-zero field 1 of table 16 is shown as a static IP and zero as dynamic. The address
    // itself comes from fields 3 to 6.
    FReport->AddRawLine(Driver().ReadTableInt(16, 1, 1) != 0 ? GetRes(" IP KKT     : Статический")
                                                             : GetRes(" IP KKT     : Динамический"));
    FReport->AddRawLine(GetRes(" IP ККТ     : ") + Address(16, 3));
    FReport->AddRawLine(QString());
    FReport->AddRawLine(
        Driver().ReadTableInt(16, 1, 19) != 0 ? GetRes(" Socks5 клиент: Включен") : GetRes(" Socks5 клиент: Выключен"));
    FReport->AddRawLine(GetRes(" IP Socks5  : ") + Address(16, 20));
    FReport->AddRawLine(GetRes(" Порт Socks5: ") + QString::number(Driver().ReadTableInt(16, 1, 24)));
    FReport->AddRawLine(QString());
    FReport->AddRawLine(ProxyServiceStateText());
}

void TfmFNOFD::btnFNGetUnconfirmedDocCountClick()
{
    FReport->Clear();
    Check(Driver().FNGetUnconfirmedDocCount());
    FReport->AddLine(GetRes("Кол-во неподтвержденных документов"), UIntToStr(Driver().DocumentCount));
}

void TfmFNOFD::btnFNGetKMServerExchangeStatusClick()
{
    FReport->Clear();
    Check(Driver().FNGetKMServerExchangeStatus());
    const int state = Driver().MessageState;
    FReport->AddRawLine(GetRes("Состояние передачи уведомлений   : ")
        + QStringLiteral("%1, %2").arg(state).arg(MessageStateToStr(state)));
    FReport->AddRawLine(GetRes("Количество уведомлений в очереди : ") + QString::number(Driver().MessageCount));
    FReport->AddRawLine(GetRes("Номер текущего уведомления       : ") + QString::number(Driver().MessageNumber));
    const QDateTime date = Driver().Date;
    const QDateTime time = Driver().Time;
    // Unlike the marking page, which accepts any earlier date too, only an exact match with the
    // zero date and midnight counts as no pending notification here. The timestamp is formatted
    // with FNDateTimeToStr.
    const bool none = date.date() == QDate(1899, 12, 30) && time.time() == QTime(0, 0);
    FReport->AddRawLine(GetRes("Дата и время текущего уведомления: ")
        + (none ? GetRes("на все уведомления получена квитанция") : FNDateTimeToStr(date, time)));
    FReport->AddRawLine(
        GetRes("Заполн. обл. хранения уведомлений  : ") + QString::number(Driver().FreeMemorySize) + QLatin1Char('%'));
}

void TfmFNOFD::btnFNPrintOperatorConfirmClick()
{
    Driver().DocumentNumber = StrToInt(edtDocumentNumber->text());
    Driver().FNPrintOperatorConfirm();
}

void TfmFNOFD::btnPrintClick()
{
    // Prints the memo's current text, so it reflects the last query run. FinishDocument closes the
    // printed document and its result is checked.
    Driver().PrintText(Memo->toPlainText(), 5);
    Check(Driver().FinishDocument());
}

void TfmFNOFD::btnSaveAsClick()
{
    // The filter string lists description and pattern pairs separated by "|", and "txt" is the
    // default extension.
    SaveMemoAs(this, Memo, GetRes("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*"), QStringLiteral("txt"));
}

} // namespace bench
