#include "bench/pages/device/fmuDeviceStatus.h"

#include "bench/pages/device/PrinterTypes.h"
#include "common/LangUtils.h"
#include "common/untTypes.h"
#include "common/untUtil.h"
#include "driver/untDriver.h"

#include <QGridLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

using driver::Driver;
using driver::DriverExists;

namespace {

QString Hex(int value, int digits)
{
  return QStringLiteral("%1").arg(static_cast<uint>(value), digits, 16, QLatin1Char('0')).toUpper() + QLatin1Char('h');
}

QString DateText(const QDateTime& value)
{
  return QLocale().toString(value.date(), QLocale::ShortFormat);
}

QString TimeText(const QDateTime& value)
{
  return QLocale().toString(value.time(), QStringLiteral("hh:mm:ss"));
}

QString Number(int value)
{
  return QString::number(value);
}

QString NumberAndText(int value, const QString& text)
{
  return QStringLiteral("%1, %2").arg(value).arg(text);
}

} // namespace

QString PortNumToStr(int n)
{
  switch (n) {
  case 0: return QStringLiteral("RS-232");
  case 1: return QStringLiteral("USB vCOM");
  case 2: return QStringLiteral("TCP сокет (RNDIS, Ethernet, WI-FI, ppp)");
  case 3: return QStringLiteral("I2C (Основная плата)");
  default: return QStringLiteral("неизвестный тип");
  }
}

QString FMRecordTypeToStr(int n)
{
  return n == 0 ? QStringLiteral("Фиск./активиз. ЭКЛЗ") : QStringLiteral("Сменный итог");
}

int GetKeysCount(int status)
{
  return static_cast<int>(static_cast<quint32>(status) >> 2);
}

QString UpdateKeysErrorCodeToStr(int code, int status)
{
  switch (code) {
  case 0: return QStringLiteral("ОБНОВЛЕНО КЛЮЧЕЙ: %1, ОШИБОК НЕТ").arg(GetKeysCount(status));
  case 254: return QStringLiteral("Обновление не производилось, потому что не требуется");
  case 255: return QStringLiteral("Нет связи с сервером АС ОКП");
  default: return GetFNErrorDescription(code);
  }
}

QString UpdateKeysStatusToStr(int status)
{
  if (status & 0x02)
    return QStringLiteral("Требуется срочное обновление");
  if (status & 0x01)
    return QStringLiteral("Требуется обновление");
  return QString();
}

TfmDeviceStatus::TfmDeviceStatus(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmDeviceStatus"));
  setWindowTitle(QStringLiteral("Запросы"));

  Memo = new QPlainTextEdit(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  Memo->setFont(font);

  auto newButton = [this](const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    return button;
  };
  btnEcrStatus = newButton("btnEcrStatus", QStringLiteral("Длинный запрос"));
  btnShortEcrStatus = newButton("btnShortEcrStatus", QStringLiteral("Краткий запрос"));
  btnDeviceMetrics = newButton("btnDeviceMetrics", QStringLiteral("Параметры устройства"));
  btnResetPrinter = newButton("btnResetPrinter", QStringLiteral("Сбросить состояние"));
  btnGetModelParams = newButton("btnGetModelParams", QStringLiteral("Параметры модели"));
  btnDriverVersion = newButton("btnDriverVersion", QStringLiteral("Версия драйвера"));
  btnTables = newButton("btnTables", QStringLiteral("Таблицы..."));
  btnErrorList = newButton("btnErrorList", QStringLiteral("Описания ошибок"));
  btnSerial = newButton("btnSerial", QStringLiteral("Заводской номер"));

  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {btnEcrStatus, btnShortEcrStatus, btnDeviceMetrics, btnGetModelParams,
                              btnDriverVersion, btnErrorList, btnSerial, btnTables, btnResetPrinter})
    buttons->addWidget(button);
  buttons->addStretch();
  auto* layout = new QGridLayout(this);
  layout->addWidget(Memo, 0, 0);
  layout->addLayout(buttons, 0, 1);
  layout->setColumnStretch(0, 1);

  ConnectButton(btnEcrStatus, &TfmDeviceStatus::btnEcrStatusClick);
  ConnectButton(btnShortEcrStatus, &TfmDeviceStatus::btnShortEcrStatusClick);
  ConnectButton(btnDeviceMetrics, &TfmDeviceStatus::btnDeviceMetricsClick);
  ConnectButton(btnResetPrinter, &TfmDeviceStatus::btnResetPrinterClick);
  ConnectButton(btnGetModelParams, &TfmDeviceStatus::btnGetModelParamsClick);
  ConnectButton(btnDriverVersion, &TfmDeviceStatus::btnDriverVersionClick);
  ConnectButton(btnTables, &TfmDeviceStatus::btnTablesClick);
  ConnectButton(btnErrorList, &TfmDeviceStatus::btnErrorListClick);
  ConnectButton(btnSerial, &TfmDeviceStatus::btnSerialClick);
}

void TfmDeviceStatus::WriteReport(const std::function<void()>& report, TReportPlace place)
{
  // Lines gather while the report runs and reach the memo at once, also when a step fails.
  struct TShow {
    TfmDeviceStatus* page;
    TReportPlace place;
    ~TShow()
    {
      QPlainTextEdit* memo = page->Memo;
      if (place == TReportPlace::Append && !memo->document()->isEmpty()) {
        memo->appendPlainText(page->FLines.join(QLatin1Char('\n')));
        memo->moveCursor(QTextCursor::End);
      } else {
        memo->setPlainText(page->FLines.join(QLatin1Char('\n')));
        memo->moveCursor(QTextCursor::Start);
      }
      page->FLines.clear();
    }
  } show{this, place};
  FLines.clear();
  report();
}

void TfmDeviceStatus::AddRawLine(const QString& text)
{
  FLines.append(text);
}

void TfmDeviceStatus::AddMemoLine(const QString& text)
{
  AddRawLine(QLatin1Char(' ') + text);
}

void TfmDeviceStatus::AddLineWidth(const QString& label, const QString& value, int width)
{
  AddMemoLine(QStringLiteral("%1: %2").arg(label.leftJustified(width), value));
}

void TfmDeviceStatus::AddLine(const QString& label, const QString& value)
{
  AddLineWidth(label, value, 26);
}

void TfmDeviceStatus::AddBool(const QString& label, bool flag)
{
  AddLineWidth(label, BoolToYesNo(flag), 33);
}

void TfmDeviceStatus::AddSeparator()
{
  AddMemoLine(QString(40, QLatin1Char('-')));
}

void TfmDeviceStatus::AddHeading(const QString& heading)
{
  AddRawLine(QString());
  AddSeparator();
  AddRawLine(heading);
  AddSeparator();
}

void TfmDeviceStatus::AddModeLines(const QString& format)
{
  AddRawLine(GetRes(" Режим: "));
  AddRawLine(format.arg(static_cast<int>(Driver().ECRMode)).arg(Driver().ECRModeDescription));
  AddSeparator();
}

void TfmDeviceStatus::AddDeviceFlags()
{
  AddSeparator();
  int flags = Driver().ECRFlags;
  AddLine(GetRes("Флаги") + QLatin1Char(' ') + GetRes("кассовой техники"),
          QStringLiteral("%1, %2").arg(Hex(flags, 4)).arg(flags));
  AddSeparator();
  AddBool(GetRes("Увеличенная точность количества"), Driver().QuantityPointPosition);
  AddBool(GetRes("Бумага на выходе из накопителя"), Driver().PresenterOut);
  AddBool(GetRes("Бумага на входе в накопитель"), Driver().PresenterIn);
  if (!Driver().CapFN())
    AddBool(GetRes("ЭКЛЗ почти заполнена"), Driver().IsEKLZOverflow);
  AddBool(GetRes("Денежный ящик открыт"), Driver().IsDrawerOpen);
  AddBool(GetRes("Крышка корпуса поднята"), Driver().LidPositionSensor);
  AddBool(GetRes("Рычаг термоголовки чека опущен"), Driver().ReceiptRibbonLever);
  AddBool(GetRes("Рычаг термоголовки журнала опущен"), Driver().JournalRibbonLever);
  AddBool(GetRes("Оптический датчик чека"), Driver().ReceiptRibbonOpticalSensor);
  AddBool(GetRes("Оптический датчик журнала"), Driver().JournalRibbonOpticalSensor);
  if (!Driver().CapFN())
    AddBool(GetRes("ЭКЛЗ есть"), Driver().EKLZIsPresent);
  AddBool(GetRes("2 знака после запятой в цене"), Driver().PointPosition);
  AddBool(GetRes("Нижний датчик ПД"), Driver().SlipDocumentIsPresent);
  AddBool(GetRes("Верхний датчик ПД"), Driver().SlipDocumentIsMoving);
  AddBool(GetRes("Рулон чековой ленты"), Driver().ReceiptRibbonIsPresent);
  AddBool(GetRes("Рулон контрольной ленты"), Driver().JournalRibbonIsPresent);
}

void TfmDeviceStatus::AddSKNOStatus(int status)
{
  static const char* const labels[] = {
    "Занят",
    "СКЗИ",
    "Соединение с сервером",
    "Запрет обслуживания по окончанию сертификата СКЗИ",
    "Запрет обслуживания по не переданным суточным (сменным) отчетам (Z-отчетам)",
    "Запрет обслуживания по переполнению памяти СКНО",
    "Идентификация прошла успешно",
    "Смена открыта",
    "Не завершена процедура по переданному документу",
    "Наличие в памяти СКНО не переданных документов",
    "Превышен максимальный размер электронного кассового документа",
    "СКНО исправно",
  };
  AddRawLine(GetRes("Статус СКНО:") + QLatin1Char(' ') + Hex(status, 4));
  for (int bit = 0; bit < 12; ++bit)
    AddRawLine(GetRes(labels[bit]) + QStringLiteral(": ") + BoolToYesNo((status >> bit) & 1));
}

void TfmDeviceStatus::btnEcrStatusClick()
{
  WriteReport([this] {
    if (Driver().GetECRStatus() != 0)
      return;
    AddHeading(GetRes(" Запрос состояния:"));
    AddModeLines(QStringLiteral("  %1, %2"));
    AddLine(GetRes("Версия ПО"), Driver().ECRSoftVersion);
    AddLine(GetRes("Сборка ПО"), Number(Driver().ECRBuild));
    AddLine(GetRes("Дата ПО"), DateText(Driver().ECRSoftDate));
    if (!Driver().CapFN()) {
      AddSeparator();
      AddLine(GetRes("Версия ПО ФП"), Driver().FMSoftVersion);
      AddLine(GetRes("Сборка ПО ФП"), Number(Driver().FMBuild));
      AddLine(GetRes("Дата ПО ФП"), DateText(Driver().FMSoftDate));
    }
    AddSeparator();
    AddLine(GetRes("Подрежим"), NumberAndText(Driver().ECRAdvancedMode, Driver().ECRAdvancedModeDescription));
    AddLine(GetRes("Статус режима"), Number(Driver().ECRModeStatus));
    AddLine(GetRes("Номер ККМ в зале"), Number(Driver().LogicalNumber));
    AddLine(GetRes("Номер документа"), Number(Driver().OpenDocumentNumber));
    int portNumber = Driver().PortNumber;
    AddLine(GetRes("Интерфейс подключения"), NumberAndText(portNumber, PortNumToStr(portNumber)));
    if (!Driver().CapFN()) {
      AddLine(GetRes("Количество фискализаций"), Number(Driver().RegistrationNumber));
      AddLine(GetRes("Осталось фискализаций"), Number(Driver().FreeRegistration));
    }
    AddLine(GetRes("Последняя закрытая смена"), Number(Driver().SessionNumber));
    if (!Driver().CapFN())
      AddLine(GetRes("Свободных записей в ФП"), Number(Driver().FreeRecordInFM));
    AddLine(GetRes("Дата"), DateText(Driver().Date));
    AddLine(GetRes("Время"), TimeText(Driver().Time));
    AddLine(GetRes("Заводской номер"), GetSerialNumber(Driver().SerialNumber));
    AddLine(GetRes("ИНН"), GetINN(Driver().INN));
    AddDeviceFlags();
    if (!Driver().CapFN()) {
      AddSeparator();
      int fmFlags = Driver().FMFlags;
      AddLine(GetRes("Флаги ФП"), QStringLiteral("%1, %2").arg(Hex(fmFlags, 2)).arg(fmFlags));
      AddSeparator();
      AddBool(GetRes("24 часа в ФП кончились"), Driver().IsFM24HoursOver);
      AddBool(GetRes("Смена в ФП открыта"), Driver().IsFMSessionOpen);
      AddBool(GetRes("Последняя запись в ФП повреждена"), Driver().IsLastFMRecordCorrupted);
      AddBool(GetRes("Батарея ФП заряжена более 80 %"), !Driver().IsBatteryLow);
      AddBool(GetRes("Переполнение ФП"), Driver().FMOverflow);
      AddBool(GetRes("ФП2 есть"), Driver().FM2IsPresent);
      AddBool(GetRes("ФП1 есть"), Driver().FM1IsPresent);
    }
    if (Driver().CapBrondel()) {
      AddSeparator();
      AddBool(GetRes("Режим АСПД"), Driver().IsASPDMode);
      AddBool(GetRes("Блокировка ККТ по неверному паролю НИ"), Driver().IsBlockedByWrongTaxPassword);
      if (!Driver().CapFN()) {
        AddBool(GetRes("Повреждены 3 или более записей"), Driver().IsCorruptedFMRecords);
        AddBool(GetRes("Повреждена запись фискализации"), Driver().IsCorruptedFiscalizationInfo);
        AddLine(GetRes("Тип последней записи ФП"), FMRecordTypeToStr(Driver().LastFMRecordType));
      }
    }
    AddSeparator();
    if (Driver().CapSKNO())
      AddSKNOStatus(Driver().SKNOStatus);
  });
}

void TfmDeviceStatus::btnShortEcrStatusClick()
{
  WriteReport([this] {
    if (Driver().GetShortECRStatus() != 0)
      return;
    AddHeading(GetRes(" Краткий запрос состояния:"));
    AddModeLines(QStringLiteral(" %1, %2"));
    AddLine(GetRes("Подрежим"), NumberAndText(Driver().ECRAdvancedMode, Driver().ECRAdvancedModeDescription));
    AddLine(GetRes("Статус режима"), Number(Driver().ECRModeStatus));
    AddLine(GetRes("Количество операций в чеке"), Number(Driver().QuantityOfOperations));
    AddLine(GetRes("Напряжение батареи, В"), QString::number(Driver().BatteryVoltage, 'f', 2));
    AddLine(GetRes("Напряжение источника, В"), QString::number(Driver().PowerSourceVoltage, 'f', 2));
    AddLine(GetRes("Предыдущий режим ККТ"), Number(Driver().PreviousECRMode));
    AddLine(GetRes("Температура ТПГ"), Number(Driver().PrinterHeadTemperature));
    if (Driver().GetModelID() == 254) {
      int code = Driver().UpdateKeysResultCode;
      int status = Driver().UpdateKeysStatus;
      AddLine(GetRes("Код ошибки при обновлении ключей"), NumberAndText(code, UpdateKeysErrorCodeToStr(code, status)));
      AddLine(GetRes("Статус обновления ключей"), NumberAndText(status, UpdateKeysStatusToStr(status)));
      AddLine(GetRes("Кол-во обновленных ключей"), Number(GetKeysCount(status)));
    }
    if (Driver().CapLastPrintResult())
      AddLine(GetRes("Результат последней печати"), Number(Driver().LastPrintResult));
    AddDeviceFlags();
    AddSeparator();
  });
}

void TfmDeviceStatus::btnDeviceMetricsClick()
{
  WriteReport([this] {
    if (Driver().GetDeviceMetrics() != 0)
      return;
    AddHeading(GetRes(" Параметры принтера:"));
    AddRawLine(GetRes(" Кодовая страница    : ") + NumberAndText(Driver().UCodePage, Driver().UCodePageText));
    AddRawLine(GetRes(" Описание устройства : ") + Driver().UDescription);
    AddRawLine(GetRes(" Версия протокола    : ") + Number(Driver().UMajorProtocolVersion));
    AddRawLine(GetRes(" Подверсия протокола : ") + Number(Driver().UMinorProtocolVersion));
    AddRawLine(GetRes(" Тип устройства      : ") + Number(Driver().UMajorType));
    AddRawLine(GetRes(" Подтип устройства   : ") + Number(Driver().UMinorType));
    AddRawLine(GetRes(" Модель устройства   : ") + Number(Driver().UModel));
  });
}

void TfmDeviceStatus::btnGetModelParamsClick()
{
  WriteReport([this] {
    if (Driver().GetDeviceMetrics() != 0)
      return;
    AddHeading(GetRes(" Параметры Модели:"));
    int count = Driver().ModelParamCount;
    for (int index = 0; index < count; ++index) {
      Driver().ModelParamIndex = index;
      if (Driver().ReadModelParam() != 0)
        break;
      QString label = QStringLiteral("%1. %2")
                        .arg(static_cast<int>(Driver().ModelParamNumber), 4)
                        .arg(Driver().ModelParamDescription);
      QVariant value = Driver().ModelParamValue;
      AddLineWidth(label, value.typeId() == QMetaType::Bool ? BoolToYesNo(value.toBool()) : value.toString(), 44);
    }
  });
}

void TfmDeviceStatus::btnDriverVersionClick()
{
  // Asks the device nothing, so it adds to the last report instead of replacing it.
  WriteReport([this] {
    AddHeading(GetRes(" Версия драйвера:"));
    AddLineWidth(GetRes("Версия"), Number(Driver().DriverMajorVersion), 14);
    AddLineWidth(GetRes("Подверсия"), Number(Driver().DriverMinorVersion), 14);
    AddLineWidth(GetRes("Релиз"), Number(Driver().DriverRelease), 14);
    AddLineWidth(GetRes("Сборка"), Number(Driver().DriverBuild), 14);
    AddLineWidth(GetRes("Полная версия"), Driver().DriverVersion, 14);
  }, TReportPlace::Append);
}

void TfmDeviceStatus::btnErrorListClick()
{
  WriteReport([this] {
    if (Driver().GetDeviceMetrics() != 0)
      return;
    AddHeading(QStringLiteral(" ") + GetRes("Описания ошибок"));
    for (int code = 0; code <= 255; ++code) {
      Driver().ErrorCode = code;
      if (Driver().ReadErrorDescription() != 0)
        break;
      AddRawLine(QStringLiteral(" %1: %2")
                   .arg(QString::number(code, 16).rightJustified(2, QLatin1Char('0')).toUpper())
                   .arg(Driver().ErrorDescription));
    }
  });
}

void TfmDeviceStatus::btnSerialClick()
{
  // A failed read leaves the memo empty, so a serial number still in the driver from an
  // earlier read is never shown as the answer.
  WriteReport([this] {
    if (Driver().ReadSerialNumber() != 0)
      return;
    AddLine(GetRes("Заводской номер"), GetSerialNumber(Driver().SerialNumber));
  });
}

void TfmDeviceStatus::btnTablesClick()
{
  // The top-level window's handle: asking a child widget for one would make it a native window.
  Driver().ParentWnd = static_cast<int>(window()->winId());
  Driver().ShowTablesDlg();
}

void TfmDeviceStatus::btnResetPrinterClick()
{
  Driver().ResetECR();
}

} // namespace bench
