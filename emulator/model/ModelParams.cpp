/*
 * Builds the device's 75 model parameters once, as a static table for the ordinary layout and a
 * second one for the alternative layout, and looks a parameter up by its number. Each entry's
 * position is its number minus one, and both the alternative build and FindModelParam rely on
 * that, so entries must stay in order with no gaps. Whether a parameter's QVariant holds a bool or
 * an int depends on which lambda built it.
 */
#include "emulator/model/ModelParams.h"

#include "emulator/model/DeviceFormat.h"

namespace emulator {

namespace {

QVector<TModelParam> BuildParams()
{
    // cap and num differ only in the value's type, which decides what the QVariant holds; a number
    // written with cap would be turned into a bool.
    const auto cap = [](int n, const char* text, bool value) { return TModelParam{n, QString::fromUtf8(text), value}; };
    const auto num = [](int n, const char* text, int value) { return TModelParam{n, QString::fromUtf8(text), value}; };
    // Entry n sits at index n-1: adding, removing or reordering a line shifts every lookup after
    // it.
    QVector<TModelParam> p{
        cap(1, "Датчик наличия контрольной ленты", false),
        cap(2, "Оптический датчик контрольной ленты", false),
        cap(3, "Датчик рычага контрольной ленты", false),
        cap(4, "Датчик наличия чековой ленты", true),
        cap(5, "Оптический датчик чековой ленты", true),
        cap(6, "Датчик рычага чековой ленты", true),
        cap(7, "Верхний датчик подкладного документа", false),
        cap(8, "Нижний датчик подкладного документа", false),
        cap(9, "Датчик крышки корпуса", true),
        cap(10, "Датчик заполнения ЭКЛЗ", false),
        cap(11, "Начисление налогов", true),
        num(12, "Поле начисления налогов", 9),
        cap(13, "Денежный ящик как презентер", false),
        cap(14, "Датчик денежного ящика", true),
        cap(15, "Датчик бумаги на входе презентера", false),
        cap(16, "Датчик бумаги на выходе презентера", false),
        cap(17, "Презентер", false),
        cap(18, "Команды презентера", false),
        cap(19, "Купюроприемник", false),
        cap(20, "Подкладной документ", false),
        cap(21, "Нефискальный документ", true),
        cap(22, "Контрольная лента", false),
        cap(23, "Клавиатура налогового инспектора", false),
        num(24, "Ширина шрифта 1, символов", 48),
        num(25, "Ширина шрифта 2, символов", 32),
        cap(26, "Перестановка байтов строки графики", false),
        num(27, "Первая линия графики", 1),
        cap(28, "Альтернативная раскладка таблиц", false),
        num(29, "Количество цифр ИНН", 12),
        num(30, "Количество цифр РНМ", 16),
        num(31, "Вид операции сторно", 0),
        num(32, "Идентификатор модели", Model::ModelId),
        cap(33, "Длинный заводской номер", true),
        cap(34, "Электронный журнал", false),
        cap(35, "Отрезчик", true),
        num(36, "Пароль налогового инспектора по умолчанию", 0),
        num(37, "Пароль системного администратора по умолчанию", 30),
        num(38, "Количество цифр длинного РНМ", 20),
        num(39, "Количество цифр длинного заводского номера", 20),
        cap(40, "Блокировка по паролю налогового инспектора", false),
        cap(41, "Ведущие нули ИНН", true),
        cap(42, "Ведущие нули РНМ", true),
        cap(43, "Длинный РНМ", true),
        cap(44, "Альтернативный протокол", false),
        cap(45, "Перенос строк нефискальных документов", true),
        cap(46, "Перенос строк нефискальных документов со шрифтом", true),
        cap(47, "Перенос строк фискальных документов", true),
        cap(48, "Перенос строк фискальных документов со шрифтом", true),
        cap(49, "Старший кассир", false),
        cap(50, "Результат последней печати", false),
        cap(51, "Загрузка графики блоками", false),
        cap(52, "Описания ошибок от устройства", true),
        num(53, "Максимальная длина команды", 256),
        cap(54, "Флаги печати графики", false),
        num(55, "Максимальная ширина линии, байт", PrintWidthDots / 8),
        cap(56, "Печать штрихкода принтером", true),
        cap(57, "СКНО", false),
        cap(58, "Графика 512", false),
        cap(59, "Печать QR-кода", true),
        cap(60, "Скидки и надбавки на чек", true),
        cap(61, "Расширенные денежные регистры", true),
        cap(62, "Обмен с ОФД", true),
        cap(63, "Работа с маркированными товарами", true),
        cap(64, "Сетевой интерфейс", true),
        cap(65, "Интерфейс WiFi", true),
        cap(66, "Интерфейс RNDIS", true),
        cap(67, "Часовая зона", true),
        cap(68, "Десять налоговых ставок", true),
        cap(69, "Отчет о состоянии расчетов", true),
        cap(70, "Буферизация отчета с гашением", true),
        cap(71, "Фискальный накопитель", true),
        num(72, "Номер таблицы параметров ФН", Model::FSTable),
        num(73, "Номер таблицы параметров ОФД", Model::OFDTable),
        num(74, "Количество отделов", 16),
        num(75, "Номер таблицы номера автомата", Model::AutomatTable),
    };
    return p;
}

QVector<TModelParam> BuildAltParams()
{
    // The alternative table starts as a full copy, so every parameter but 28 and 75 matches the
    // ordinary one.
    QVector<TModelParam> p = BuildParams();
    // Index 27 is parameter 28, set true here, and index 74 is parameter 75, whose table number
    // becomes AltAutomatTable instead of AutomatTable.
    p[28 - 1].Value = true;
    p[75 - 1].Value = Model::AltAutomatTable;
    return p;
}

} // namespace

const QVector<TModelParam>& ModelParams(bool altLayout)
{
    // Both statics are built on the first call, whichever layout it asks for, thread-safely under
    // C++11 rules. They live until the program ends, so the returned reference and
    // FindModelParam's pointers stay valid.
    static const QVector<TModelParam> params = BuildParams();
    static const QVector<TModelParam> altParams = BuildAltParams();
    return altLayout ? altParams : params;
}

const TModelParam* FindModelParam(int number, bool altLayout)
{
    const auto& params = ModelParams(altLayout);
    // Numbers 1 to 75 map to index number-1, so 28 returns the entry at index 27; 0, negatives and
    // 76 or more give nullptr.
    if (number < 1 || number > params.size())
        return nullptr;
    return &params[number - 1];
}

} // namespace emulator
