/*
 * Sets a bit mask through check boxes. All of the behaviour comes from TBitMaskPage; this file
 * passes only data: the object name, the caption, the number 12, the value label and one row per
 * check box. Each row holds the box's name, its bit number, a caption with the attribute tags, and
 * a note on whether the attribute is required.
 */
#include "bench/pages/device/fmuPrintCheckAttributeParams.h"

namespace bench {

namespace {

// Three note texts shared by several rows; rows that give nullptr pass no note.
const char* const Mandatory = "Обязательно. Можно отключить, если печатается в шапке в таблице 4";
const char* const Optional = "Не обязателен";
const char* const ByFormat = "Не обязателен на ФФД 1.05. Обязателен на ФФД 1.2.";

} // namespace

// Each row's bit is given explicitly, 0 to 18 across nineteen rows, so reordering the rows would
// not change which bit a box controls.
TfmPrintCheckAttributeParams::TfmPrintCheckAttributeParams(QWidget* owner)
    : TBitMaskPage(owner, "fmPrintCheckAttributeParams", QStringLiteral("Печать реквизитов"), 12,
        QStringLiteral("Значение Т17 П12:"),
        {
            {"chkAttribute0", 0, "(1048) Наименование пользователя", Mandatory},
            {"chkAttribute1", 1, "(1009) Адрес расчетов", Mandatory},
            {"chkAttribute2", 2, "(1178) Место расчетов", Mandatory},
            {"chkAttribute3", 3, "(1117) Эл. почта отправителя", nullptr},
            {"chkAttribute4", 4, "(1008) Тел. или адр. покупателя", Optional},
            {"chkAttribute5", 5, "(1212) Признак предмета расчета", Optional},
            {"chkAttribute6", 6, "(1060) Не печатать сайт ФНС", Optional},
            {"chkAttribute7", 7, " (1102, 1103, 1104, 1105, 1106, 1107) Не печатать налог на весь чек целиком",
                "Обязателен только при продажам юр лицам и ИП. Не обязателен при продаже физ лицам"},
            {"chkAttribute8", 8, " (1199, 1200) Не печатать ставку и сумму НДС за предмет расчета", Optional},
            {"chkAttribute9", 9, "(1227) Не печатать наименование покупателя", ByFormat},
            {"chkAttribute10", 10,
                " (1222, 1223, 1005, 1016, 1026, 1044, 1073, 1074, 1075) Не печатать признак и данные агента по "
                "предмету расчета",
                ByFormat},
            {"chkAttribute11", 11, " (1224, 1171, 1225, 1226) Не печатать данные и ИНН поставщика", ByFormat},
            {"chkAttribute12", 12, "(1229) Не печатать акциз", Optional},
            {"chkAttribute13", 13, "(1230) Не печатать код страны происхождения", Optional},
            {"chkAttribute14", 14, "(1038, 1042) Печатать номер смены и номер чека в смене", nullptr},
            {"chkAttribute15", 15, " (2106) Не печатать результат проверки КТ", nullptr},
            {"chkAttribute16", 16, "(1055) Печатать СНО на 6, 7 и 9 форматах чека", nullptr},
            {"chkAttribute17", 17, "(1208) (ФФД 1.2) Не печатать меру количества предмета расчета", nullptr},
            {"chkAttribute18", 18, "(1228) (ФФД 1.2) Печатать ИНН покупателя", nullptr},
        })
{}

} // namespace bench
