/*
 * Holds the item measure units as display text with a numeric code, and loads them into a combo
 * box in table order.
 */
#include "bench/pages/fiscal/MeasureUnits.h"

#include <QComboBox>

namespace bench {

namespace {

const struct {
    const char* text;
    int value;
} MeasureUnits[] = {
    {"0. шт. или ед.", 0},
    {"10. Грамм", 10},
    {"11. Килограмм", 11},
    {"12. Тонна", 12},
    {"20. Сантиметр", 20},
    {"21. Дециметр", 21},
    {"22. Метр", 22},
    {"30. Квадратный сантиметр", 30},
    {"31. Квадратный дециметр", 31},
    {"32. Квадратный метр", 32},
    {"40. Миллилитр", 40},
    {"41. Литр", 41},
    {"42. Кубический метр", 42},
    {"50. Киловатт час", 50},
    {"51. Гигакалория", 51},
    {"70. Сутки", 70},
    {"71. Час", 71},
    {"72. Минута", 72},
    {"73. Секунда", 73},
    {"80. Килобайт", 80},
    {"81. Мегабайт", 81},
    {"82. Гигабайт", 82},
    {"83. Терабайт", 83},
    {"255. Иное", 255},
};

} // namespace

void FillMeasureUnits(QComboBox* list)
{
    // Each text starts with its code as well, but the code itself goes into the item's data. A
    // reader should take currentData() rather than parse the text; for example, "Литр" carries 41.
    for (const auto& unit : MeasureUnits)
        list->addItem(QString::fromUtf8(unit.text), unit.value);
    list->setCurrentIndex(0);
}

} // namespace bench
