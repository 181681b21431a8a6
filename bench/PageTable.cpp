/*
 * Lists the groups of the bench's main window and the pages in each, as plain data that the main
 * window reads when it builds itself. TfmMain::CreatePages walks the returned groups in order.
 * Each group becomes one tabbed page and one list row numbered from 01, and each PageDef becomes
 * one of its tabs, added in the order written. The main window saves the chosen group and tab as
 * plain indices (PageIndex, TabIndex). Moving, adding or removing an entry here therefore makes a
 * saved choice reopen a different page. A saved group index past the end falls back to the first
 * group, and a saved tab index of zero or past the end leaves the group's current tab as it is.
 */
#include "bench/PageTable.h"

#include "bench/pages/fiscal/fmuFN.h"
#include "bench/pages/fiscal/fmuFNAgent.h"
#include "bench/pages/fiscal/fmuFNArchive.h"
#include "bench/pages/fiscal/fmuFNCheckAttributes.h"
#include "bench/pages/fiscal/fmuFNData.h"
#include "bench/pages/fiscal/fmuFNFiscalization.h"
#include "bench/pages/fiscal/fmuFNKTN.h"
#include "bench/pages/fiscal/fmuFNKTN2.h"
#include "bench/pages/fiscal/fmuFNOFD.h"
#include "bench/pages/fiscal/fmuFNOperation.h"
#include "bench/pages/fiscal/fmuFNOperation2.h"
#include "bench/pages/fiscal/fmuFNTag.h"
#include "bench/pages/fiscal/fmuOlvaro.h"
#include "bench/pages/fiscal/fmuRNM.h"
#include "bench/pages/device/fmu2DBarcode.h"
#include "bench/pages/device/fmuAuthKey.h"
#include "bench/pages/device/fmuBrondel.h"
#include "bench/pages/device/fmuCashDrawer.h"
#include "bench/pages/device/fmuCashTotalizer.h"
#include "bench/pages/device/fmuCommand.h"
#include "bench/pages/device/fmuConnection.h"
#include "bench/pages/device/fmuConnectionTest.h"
#include "bench/pages/device/fmuDB.h"
#include "bench/pages/device/fmuDBSession.h"
#include "bench/pages/device/fmuDateTime.h"
#include "bench/pages/device/fmuDeviceStatus.h"
#include "bench/pages/device/fmuExtendedService.h"
#include "bench/pages/device/fmuFindDevice.h"
#include "bench/pages/device/fmuFirmwareUpdate.h"
#include "bench/pages/device/fmuFont.h"
#include "bench/pages/device/fmuFullStatus.h"
#include "bench/pages/device/fmuIBMPrinter.h"
#include "bench/pages/device/fmuLoader.h"
#include "bench/pages/device/fmuLogicDevice.h"
#include "bench/pages/device/fmuMinimizeEF.h"
#include "bench/pages/device/fmuNonClearableSumm.h"
#include "bench/pages/device/fmuPDF417.h"
#include "bench/pages/device/fmuPresenter.h"
#include "bench/pages/device/fmuPrintAttribute.h"
#include "bench/pages/device/fmuPrintBarcode.h"
#include "bench/pages/device/fmuPrintBarcodePrinter.h"
#include "bench/pages/device/fmuPrintBuffer.h"
#include "bench/pages/device/fmuPrintCheckAttributeParams.h"
#include "bench/pages/device/fmuPrintHeader.h"
#include "bench/pages/device/fmuPrintImage.h"
#include "bench/pages/device/fmuPrintImage2.h"
#include "bench/pages/device/fmuPrintLine.h"
#include "bench/pages/device/fmuPrintOperations.h"
#include "bench/pages/device/fmuPrintServer.h"
#include "bench/pages/device/fmuPrintTest.h"
#include "bench/pages/device/fmuPrintText.h"
#include "bench/pages/device/fmuReadDump.h"
#include "bench/pages/device/fmuReboot.h"
#include "bench/pages/device/fmuReceipt.h"
#include "bench/pages/device/fmuReports.h"
#include "bench/pages/device/fmuResetSettings.h"
#include "bench/pages/device/fmuSDCard.h"
#include "bench/pages/device/fmuTable.h"
#include "bench/pages/device/fmuTaxOfficer.h"
#include "bench/pages/device/fmuTaxOfficer2.h"
#include "bench/pages/device/fmuTest.h"
#include "bench/pages/device/fmuTestEncoding.h"
#include "bench/pages/device/fmuTestMultiReceipt.h"
#include "bench/pages/device/fmuTestReceipt.h"
#include "bench/pages/device/fmuTotalizers.h"
#include "bench/pages/device/fmuVarnox.h"
#include "bench/pages/device/fmuWares.h"
#include "bench/pages/device/fmuWorkTotalizer.h"
#include "bench/pages/device/fmuWriteSerial.h"
#include "common/LangUtils.h"

namespace bench {

// Builds a new vector on each call. Group captions go through GetRes, so the list shows them in
// the language in use. Each page's caption is handed to PageDef as a bare literal, and the tab and
// title take it from there. The last group's caption is a QStringLiteral, not passed through
// GetRes, so it reads the same in every language.
QVector<TPageGroupDef> PageGroups()
{
    // Worked example of how position becomes identity: Сервис is the ninth entry. AddGroup names
    // its tabbed page fmTabbedPage_8, since the name uses the count of groups already added, and
    // it leaves the first group's name unchanged. Its list row reads "  09. Сервис". Its eleven
    // tabs run from Прошивка at index 0 to Перезагрузка at index 10, so a saved TabIndex of 10
    // reopens Перезагрузка only while that order holds.
    return {
        {GetRes("Состояние"),
            {
                PageDef<TfmDeviceStatus>("Запросы"),
                PageDef<TfmFullStatus>("Полное состояние"),
            }},
        {GetRes("ФН сервис"),
            {
                PageDef<TfmFN>("Состояние ФН"),
                PageDef<TfmFNFiscalization>("Фискализация ФН"),
                PageDef<TfmFNData>("Данные"),
                PageDef<TfmFNOFD>("ОФД"),
                PageDef<TfmFNArchive>("Архив ФН"),
                PageDef<TfmRNM>("РНМ"),
            }},
        {GetRes("ФН чеки (ФФД 1.05-1.2)"),
            {
                PageDef<TfmFNOperation>("Операции ФН"),
                PageDef<TfmFNCheckAttributes>("Атрибуты чека"),
                PageDef<TfmFNTag>("Теги ОФД"),
                PageDef<TfmFNOperation2>("Чек коррекции (ФФД 1.05)"),
                PageDef<TfmFNKTN>("КТ"),
                PageDef<TfmFNKTN2>("КТ 2"),
                PageDef<TfmFNAgent>("Агент"),
            }},
        {GetRes("Чеки (ФФД 1.0)"),
            {
                PageDef<TfmReceipt>("Регистрация (устаревш.)"),
                PageDef<TfmTestReceipt>("Тестовый чек"),
                PageDef<TfmTestMultiReceipt>("Тестовые чеки"),
            }},
        {GetRes("Отчеты"),
            {
                PageDef<TfmReports>("Отчеты"),
            }},
        {GetRes("Печать текста"),
            {
                PageDef<TfmPrintText>("Текст"),
                PageDef<TfmPrintHeader>("Клише"),
                PageDef<TfmPrintAttribute>("Реквизиты"),
                PageDef<TfmPrintBuffer>("Буфер"),
                PageDef<TfmPrintOperations>("Операции"),
                PageDef<TfmPrintTest>("Тесты"),
                PageDef<TfmTestEncoding>("Кодировки"),
            }},
        {GetRes("Печать графики"),
            {
                PageDef<TfmPrintImage>("Изображение"),
                PageDef<TfmPrintImage2>("Изображение из файла"),
                PageDef<TfmPrintBarcode>("Штрихкод"),
                PageDef<TfmPrintBarcodePrinter>("Штрихкод 2"),
                PageDef<TfmPrintLine>("Линия"),
                PageDef<Tfm2DBarcode>("2D штрихкод"),
                PageDef<TfmPDF417>("PDF417"),
            }},
        {GetRes("Параметры устройства"),
            {
                PageDef<TfmTable>("Таблицы"),
                PageDef<TfmTotalizers>("Регистры"),
                PageDef<TfmCashTotalizer>("Денежные регистры"),
                PageDef<TfmWorkTotalizer>("Операционные регистры"),
                PageDef<TfmFont>("Шрифты"),
                PageDef<TfmWares>("Товары"),
                PageDef<TfmLoader>("Загрузчик"),
                PageDef<TfmNonClearableSumm>("Необнуляемые суммы"),
                PageDef<TfmPrintCheckAttributeParams>("Печать реквизитов"),
                PageDef<TfmMinimizeEF>("Минимизация ЭФ"),
            }},
        {GetRes("Сервис"),
            {
                PageDef<TfmFirmwareUpdate>("Прошивка"),
                PageDef<TfmDateTime>("Дата и время"),
                PageDef<TfmWriteSerial>("Программирование"),
                PageDef<TfmResetSettings>("Обнуление"),
                PageDef<TfmReadDump>("Дамп"),
                PageDef<TfmCashDrawer>("Денежный ящик"),
                PageDef<TfmSDCard>("SD-карта"),
                PageDef<TfmTaxOfficer>("НИ"),
                PageDef<TfmTaxOfficer2>("НИ 2"),
                PageDef<TfmAuthKey>("Авторизация"),
                PageDef<TfmReboot>("Перезагрузка"),
            }},
        {GetRes("БД чеков"),
            {
                PageDef<TfmDB>("БД чеков"),
                PageDef<TfmDBSession>("Контрольная лента"),
            }},
        {GetRes("Прочее"),
            {
                PageDef<TfmExtendedService>("Расширенное"),
                PageDef<TfmConnectionTest>("Проверка связи"),
                PageDef<TfmLogicDevice>("ЛУ"),
                PageDef<TfmFindDevice>("Поиск устройства"),
                PageDef<TfmPrintServer>("Сервер печати"),
                PageDef<TfmVarnox>("Varnox"),
                PageDef<TfmPresenter>("Презентер"),
                PageDef<TfmIBMPrinter>("Принтер IBM"),
                PageDef<TfmCommand>("Команда"),
                PageDef<TfmBrondel>("Brondel"),
                PageDef<TfmTest>("Тест"),
                PageDef<TfmConnection>("Связь"),
            }},
        {QStringLiteral("Olvaro"),
            {
                PageDef<TfmOlvaro>("Olvaro"),
            }},
    };
}

} // namespace bench
