/*
 * Defines the device's numbered settings tables, each a count of rows and a list of typed fields
 * with ranges and factory defaults, and holds one device's values for them. BuildSchema makes the
 * 24 standard tables and BuildAltSchema derives the alternative layout from them; TableSchema
 * builds both once and hands out shared references. TDeviceTables keeps one value per table, row
 * and field, addressed from 1 in its interface and from 0 inside, and fills them from FactoryValue
 * when built. Read and Write check the address and the value against the schema, and ToJson and
 * FromJson carry the values, plus any keys they do not know, through a JSON object.
 */
#include "emulator/model/DeviceTables.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"

#include <QJsonArray>
#include <algorithm>
#include <iterator>

namespace emulator {

namespace {

// A numeric field. Size is kept in the schema, but only Min and Max are enforced, by Write and
// FromJson.
TFieldDef Num(const QString& name, int size, qint64 min, qint64 max, qint64 def = 0)
{
    return TFieldDef{name, false, size, min, max, def};
}

// A one-byte number that can only be 0 or 1.
TFieldDef Flag(const QString& name, qint64 def = 0) { return Num(name, 1, 0, 1, def); }

// A text field: Size is the most characters Write accepts. Min and Max stay 0 and are never read
// for strings.
TFieldDef Text(const QString& name, int size, const QString& def = {})
{
    return TFieldDef{name, true, size, 0, 0, def};
}

// A one-row table of two text fields. It is table 24 in both layouts and replaces table 16 in the
// alternative one.
TTableDef AutomatTable(int number)
{
    return {number, QStringLiteral("Встраиваемая и интернет техника"), 1,
        {Text(QStringLiteral("Номер автомата"), 20), Text(QStringLiteral("Адрес сайта продавца"), 64)}};
}

// Tables are appended in number order from 1 to 24, so a table's number minus one is its index;
// FindTable and every FValues lookup rely on this.
QVector<TTableDef> BuildSchema()
{
    QVector<TTableDef> t;
    // Fifteen named fields come first. The loop below adds fields 16 to 30, each named with its
    // own position.
    t.append({1, QStringLiteral("Тип и режим кассы"), 1,
        {Num(QStringLiteral("Номер кассы в магазине"), 1, 1, 99, 1),
            Flag(QStringLiteral("Автоматическое обнуление денежной наличности")),
            Flag(QStringLiteral("Открывать денежный ящик"), 1), Num(QStringLiteral("Отрезка чека"), 1, 0, 2, 1),
            Flag(QStringLiteral("Печать рекламного текста"), 1),
            Num(QStringLiteral("Количество строк рекламного текста"), 1, 0, 4, 4),
            Flag(QStringLiteral("Печать необнуляемой суммы")), Flag(QStringLiteral("Звуковой сигнал при ошибке"), 1),
            Num(QStringLiteral("Начисление налогов"), 1, 0, 3, 0), Flag(QStringLiteral("Печать налогов"), 1),
            Flag(QStringLiteral("Сохранять строки в буфере"), 1),
            Num(QStringLiteral("Промотка перед отрезкой"), 1, 0, 20, 4),
            Num(QStringLiteral("Яркость печати"), 1, 1, 15, 8), Flag(QStringLiteral("Печать клише"), 1),
            Num(QStringLiteral("Скорость обмена"), 1, 0, 9, 6)}});
    // The rest of the device's options: the print forms set several of them at once.
    for (int f = 16; f <= 30; ++f)
        t.last().Fields.append(Num(QStringLiteral("Параметр %1").arg(f), 1, 0, 255));
    // Thirty rows, one per user; FactoryValue gives row 29 and row 30 their own names.
    t.append({2, QStringLiteral("Пароли кассиров и администраторов"), 30,
        {Num(QStringLiteral("Пароль"), 4, 0, 99999999), Text(QStringLiteral("Имя"), 21)}});
    t.append(
        {3, QStringLiteral("Таблица перевода времени"), 1, {Flag(QStringLiteral("Автоматический перевод времени"))}});
    // Fourteen text rows; FactoryValue gives text only to rows 12 and 13, the rest start empty.
    t.append({4, QStringLiteral("Текст в чеке"), 14, {Text(QStringLiteral("Строка"), 48)}});
    t.append({5, QStringLiteral("Наименования типов оплаты"), 16, {Text(QStringLiteral("Наименование"), 24)}});
    // Ten rows, matching the ten entries of FactoryValue's rate and name arrays, which it indexes
    // by row.
    t.append({6, QStringLiteral("Налоговые ставки"), 10,
        {Num(QStringLiteral("Ставка"), 2, 0, 9999), Text(QStringLiteral("Название налога"), 24)}});
    t.append({7, QStringLiteral("Наименования отделов"), 16, {Text(QStringLiteral("Наименование"), 24)}});
    t.append({8, QStringLiteral("Настройка шрифтов"), 1,
        {Num(QStringLiteral("Шрифт клише"), 1, 1, 7, 1), Num(QStringLiteral("Шрифт наименования товара"), 1, 1, 7, 1),
            Num(QStringLiteral("Шрифт количества и цены"), 1, 1, 7, 1), Num(QStringLiteral("Шрифт итога"), 1, 1, 7, 2),
            Num(QStringLiteral("Шрифт оплаты и сдачи"), 1, 1, 7, 1),
            Num(QStringLiteral("Шрифт реквизитов ФН"), 1, 1, 7, 1)}});
    // After the six named fonts, fields 7 to 24 follow, each named with its own position and
    // limited to 1..7.
    for (int f = 7; f <= 24; ++f)
        t.last().Fields.append(Num(QStringLiteral("Шрифт элемента %1").arg(f), 1, 1, 7, 1));
    t.append({9, QStringLiteral("Формат чека"), 1,
        {Flag(QStringLiteral("Печатать номер отдела"), 1), Flag(QStringLiteral("Печатать штрихкод ФД"), 1)}});
    {
        // Thirty-two generic bytes. Indexes 3 and 14 below are fields 4 and 15, replaced with
        // narrower ranges; field 4 is also the model for the alternative layout's field 29.
        TTableDef service{10, QStringLiteral("Сервисная таблица"), 1, {}};
        for (int f = 1; f <= 32; ++f)
            service.Fields.append(Num(QStringLiteral("Сервисный параметр %1").arg(f), 1, 0, 255));
        service.Fields[3] = Num(QStringLiteral("Версия ФФД"), 1, 0, 4, 0);
        service.Fields[14] = Num(QStringLiteral("Уровень журнала"), 1, 0, 3, 0);
        t.append(service);
    }
    t.append({11, QStringLiteral("Параметры модема"), 1,
        {Text(QStringLiteral("Точка доступа"), 32), Text(QStringLiteral("Пользователь"), 32),
            Text(QStringLiteral("Пароль"), 32)}});
    t.append({12, QStringLiteral("Настройка дисплея покупателя"), 1,
        {Flag(QStringLiteral("Дисплей подключен")), Num(QStringLiteral("Яркость"), 1, 0, 10, 5)}});
    {
        // Twenty-two generic bytes. Indexes 20 and 21 are fields 21 and 22; field 22 is four
        // bytes, up to 0xFFFFFFFF.
        TTableDef alt{13, QStringLiteral("Дополнительные параметры регистрации"), 1, {}};
        for (int f = 1; f <= 22; ++f)
            alt.Fields.append(Num(QStringLiteral("Параметр %1").arg(f), 1, 0, 255));
        alt.Fields[20] = Num(QStringLiteral("Расширенные признаки работы ККТ"), 1, 0, 255);
        alt.Fields[21] = Num(QStringLiteral("Коды причин изменения сведений"), 4, 0, 0xFFFFFFFFLL);
        t.append(alt);
    }
    t.append({14, QStringLiteral("Параметры интерфейсов"), 1,
        {Flag(QStringLiteral("Связь через модуль WiFi")), Num(QStringLiteral("Основной интерфейс"), 1, 0, 3, 0),
            Flag(QStringLiteral("USB"), 1), Flag(QStringLiteral("Bluetooth"))}});
    t.append({15, QStringLiteral("Сервер обновлений"), 1,
        {Text(QStringLiteral("Адрес сервера"), 64), Num(QStringLiteral("Порт"), 2, 0, 65535, 0)}});
    {
        // Twenty-four fields. The flag and DHCP come first, then fields 3 to 18 in four groups of
        // four bytes with defaults from the bytes array. Then the Socks5 flag (19), its four
        // address bytes (20 to 23) and its port (24, default 1080). For example, the fourth
        // gateway byte is field 10, with default 1.
        TTableDef net{16, QStringLiteral("Сетевые параметры"), 1,
            {Flag(QStringLiteral("Статический IP адрес")), Num(QStringLiteral("Состояние DHCP"), 1, 0, 255, 10)}};
        const QString groups[]
            = {QStringLiteral("IP адрес"), QStringLiteral("Шлюз"), QStringLiteral("Маска сети"), QStringLiteral("DNS")};
        const int bytes[4][4] = {{192, 168, 137, 111}, {192, 168, 137, 1}, {255, 255, 255, 0}, {8, 8, 8, 8}};
        for (int g = 0; g < 4; ++g)
            for (int b = 0; b < 4; ++b)
                net.Fields.append(Num(QStringLiteral("%1, байт %2").arg(groups[g]).arg(b + 1), 1, 0, 255, bytes[g][b]));
        net.Fields.append(Flag(QStringLiteral("Socks5 клиент")));
        for (int b = 0; b < 4; ++b)
            net.Fields.append(Num(QStringLiteral("IP Socks5, байт %1").arg(b + 1), 1, 0, 255));
        net.Fields.append(Num(QStringLiteral("Порт Socks5"), 2, 0, 65535, 1080));
        t.append(net);
    }
    {
        // Seventy generic bytes. The indexes replaced below are fields 3, 12, 17, 28 and 66.
        TTableDef regional{17, QStringLiteral("Региональные настройки"), 1, {}};
        for (int f = 1; f <= 70; ++f)
            regional.Fields.append(Num(QStringLiteral("Параметр %1").arg(f), 1, 0, 255));
        regional.Fields[2] = Num(QStringLiteral("Формат фискальных документов"), 1, 0, 2, 2);
        regional.Fields[11] = Num(QStringLiteral("Печать реквизитов"), 4, 0, 0xFFFFFFFFLL, 0);
        regional.Fields[16] = Num(QStringLiteral("Версия ФФД"), 1, 0, 4, 4);
        regional.Fields[27] = Num(QStringLiteral("Печать дополнительных реквизитов"), 4, 0, 0xFFFFFFFFLL, 0);
        regional.Fields[65] = Num(QStringLiteral("Часовая зона"), 1, 0, 12, 2);
        t.append(regional);
    }
    t.append({18, QStringLiteral("Параметры фискального накопителя"), 1,
        {Text(QStringLiteral("Заводской номер ККТ"), 20), Text(QStringLiteral("ИНН"), 12),
            Text(QStringLiteral("Регистрационный номер ККТ"), 20), Text(QStringLiteral("Заводской номер ФН"), 16),
            Num(QStringLiteral("Система налогообложения"), 1, 0, 63), Num(QStringLiteral("Режим работы"), 1, 0, 255),
            Text(QStringLiteral("Пользователь"), 128), Text(QStringLiteral("Кассир"), 64),
            Text(QStringLiteral("Адрес расчетов"), 128), Text(QStringLiteral("Наименование ОФД"), 64),
            Text(QStringLiteral("Сайт ОФД"), 64), Text(QStringLiteral("ИНН ОФД"), 12),
            Text(QStringLiteral("Сайт ФНС"), 64, QStringLiteral("www.nalog.gov.ru")),
            Text(QStringLiteral("Место расчетов"), 128),
            Text(QStringLiteral("Адрес электронной почты отправителя чека"), 64),
            Num(QStringLiteral("Признак агента"), 1, 0, 127), Num(QStringLiteral("Номер смены"), 2, 0, 65535),
            Num(QStringLiteral("Количество перерегистраций"), 1, 0, 255),
            Flag(QStringLiteral("Работа в фискальном режиме")), Num(QStringLiteral("Версия ФФД ФН"), 1, 0, 4, 4),
            Num(QStringLiteral("Расширенные признаки работы ККТ"), 1, 0, 255),
            Num(QStringLiteral("Коды причин изменения сведений"), 4, 0, 0xFFFFFFFFLL)}});
    t.append({19, QStringLiteral("Параметры ОФД"), 1,
        {Text(QStringLiteral("Сервер ОФД"), 64), Num(QStringLiteral("Порт ОФД"), 2, 0, 65535, 7777),
            Num(QStringLiteral("Таймаут чтения ответа, с"), 2, 0, 65535, 30),
            Num(QStringLiteral("Период опроса, с"), 2, 0, 65535, 60), Text(QStringLiteral("Сервер ОИСМ"), 64),
            Num(QStringLiteral("Порт ОИСМ"), 2, 0, 65535, 0)}});
    {
        // Seven named fields, then ten text lines as fields 8 to 17.
        TTableDef status{20, QStringLiteral("Статус обмена с ОФД"), 1,
            {Num(QStringLiteral("Состояние транспортного соединения"), 1, 0, 255),
                Num(QStringLiteral("Количество неотправленных документов"), 4, 0, 0xFFFFFFFFLL),
                Num(QStringLiteral("Номер первого неотправленного документа"), 4, 0, 0xFFFFFFFFLL),
                Text(QStringLiteral("Дата первого неотправленного документа"), 20),
                Num(QStringLiteral("Код последней ошибки связи"), 1, 0, 255),
                Flag(QStringLiteral("Признак ошибки ОФД")), Num(QStringLiteral("Код ответа ОФД"), 1, 0, 255)}};
        for (int line = 1; line <= 10; ++line)
            status.Fields.append(Text(QStringLiteral("Сообщение ОФД, строка %1").arg(line), 48));
        t.append(status);
    }
    t.append({21, QStringLiteral("Сетевые интерфейсы"), 1,
        {Flag(QStringLiteral("Сеть включена"), 1), Num(QStringLiteral("Канал связи с ОФД"), 1, 0, 3, 0),
            Flag(QStringLiteral("Передача через сеть ККТ"), 1), Num(QStringLiteral("TCP порт"), 2, 0, 65535, 7778),
            Num(QStringLiteral("Таймаут простоя, с"), 2, 0, 65535, 0),
            Num(QStringLiteral("Тип интерфейса"), 1, 0, 1, 0), Text(QStringLiteral("Имя сети WiFi"), 32),
            Text(QStringLiteral("Пароль сети WiFi"), 64), Flag(QStringLiteral("RNDIS"))}});
    t.append({22, QStringLiteral("Параметры WiFi"), 1,
        {Flag(QStringLiteral("Статический IP адрес")), Text(QStringLiteral("IP адрес"), 15),
            Text(QStringLiteral("Маска сети"), 15), Text(QStringLiteral("Шлюз"), 15),
            Text(QStringLiteral("DNS"), 15)}});
    t.append({23, QStringLiteral("Параметры маркировки"), 1,
        {Flag(QStringLiteral("Проверка кодов маркировки"), 1),
            Num(QStringLiteral("Таймаут проверки, мс"), 2, 0, 65535, 3000)}});
    t.append(AutomatTable(24));
    return t;
}

// The alternative layout's service table shows its one FFD version in two fields.
constexpr int AltFFDFields[] = {4, 29};

// Copies the standard schema and changes two things. Table 16 becomes the one-row table of two
// text fields. Table 10's field 29 takes field 4's whole definition, including its name and its
// 0..4 range. Write keeps the values of the two fields equal.
QVector<TTableDef> BuildAltSchema()
{
    QVector<TTableDef> t = BuildSchema();
    t[16 - 1] = AutomatTable(16);
    t[10 - 1].Fields[AltFFDFields[1] - 1] = t[10 - 1].Fields[AltFFDFields[0] - 1];
    return t;
}

// Addresses count from 1. A null definition, or a row or field outside it, gives false.
bool FieldExists(const TTableDef* def, int row, int field)
{
    return def && row >= 1 && row <= def->Rows && field >= 1 && field <= def->Fields.size();
}

} // namespace

// Both schemas are built on the first call, whichever layout is asked for. Function-local statics
// are initialized once even when first calls overlap, and the references stay valid for the rest
// of the program.
const QVector<TTableDef>& TableSchema(bool altLayout)
{
    static const QVector<TTableDef> schema = BuildSchema();
    static const QVector<TTableDef> altSchema = BuildAltSchema();
    return altLayout ? altSchema : schema;
}

// Counts the standard schema. The alternative one has the same count, since it replaces tables in
// place.
int TableCount() { return TableSchema().size(); }

// For that reason one range check serves both layouts. The pointer points into the static vector.
const TTableDef* FindTable(int table, bool altLayout)
{
    if (table < 1 || table > TableCount())
        return nullptr;
    return &TableSchema(altLayout)[table - 1];
}

// Every value starts at its factory value, following the schema of the chosen layout.
TDeviceTables::TDeviceTables(bool altLayout) : FAltLayout(altLayout) { InitAll(); }

// The variant holds a qint64 for numbers and a QString for text, which ToJson's type test relies
// on. Arrays are indexed by row, which stays within each table's Rows. For example, table 6 row 1
// gives 2000 in field 1 and the first name in field 2. In table 2, field 1 takes the row number,
// so row 7 starts with 7. In table 5, row 9 is past the four named payments and is named with its
// number. Any other table takes the field's Default.
QVariant TDeviceTables::FactoryValue(const TTableDef& table, int row, int field)
{
    static const QString payments[] = {QStringLiteral("НАЛИЧНЫМИ"), QStringLiteral("ЭЛЕКТРОННЫМИ"),
        QStringLiteral("ТИП ОПЛАТЫ 3"), QStringLiteral("ТИП ОПЛАТЫ 4")};
    static const int rates[] = {2000, 1000, 0, 0, 2000, 1000, 500, 700, 500, 700};
    static const QString rateNames[] = {QStringLiteral("НДС 20%"), QStringLiteral("НДС 10%"), QStringLiteral("НДС 0%"),
        QStringLiteral("БЕЗ НДС"), QStringLiteral("НДС 20/120"), QStringLiteral("НДС 10/110"), QStringLiteral("НДС 5%"),
        QStringLiteral("НДС 7%"), QStringLiteral("НДС 5/105"), QStringLiteral("НДС 7/107")};
    switch (table.Number) {
    case 2:
        if (field == 1)
            return qint64(row);
        return row == 30 ? QStringLiteral("СИС. АДМИНИСТРАТОР")
            : row == 29  ? QStringLiteral("АДМИНИСТРАТОР")
                         : QStringLiteral("КАССИР %1").arg(row);
    case 4:
        if (row == 12)
            return QStringLiteral("ВИРТУАЛЬНАЯ ККТ");
        return row == 13 ? QStringLiteral("СПАСИБО ЗА ПОКУПКУ") : QString();
    case 5:
        return row <= 4 ? payments[row - 1] : QStringLiteral("ТИП ОПЛАТЫ %1").arg(row);
    case 6:
        return field == 1 ? QVariant(qint64(rates[row - 1])) : QVariant(rateNames[row - 1]);
    case 7:
        return QStringLiteral("ОТДЕЛ %1").arg(row);
    default:
        return table.Fields[field - 1].Default;
    }
}

// A bad table, row or field all give NoSuchTable, and value is then left as it was.
int TDeviceTables::Read(int table, int row, int field, QVariant& value) const
{
    const TTableDef* def = Def(table);
    if (!FieldExists(def, row, field))
        return Err::NoSuchTable;
    value = FValues[table - 1][row - 1][field - 1];
    return Err::Ok;
}

// Text must have no more characters than Size and must pass FitsCodePage. Numbers must convert
// through toLongLong and lie within Min..Max, so "abc" or 100 in table 1 field 1 (1..99) gives
// BadValue and nothing is stored.
int TDeviceTables::Write(int table, int row, int field, const QVariant& value)
{
    const TTableDef* def = Def(table);
    if (!FieldExists(def, row, field))
        return Err::NoSuchTable;
    const TFieldDef& f = def->Fields[field - 1];
    if (f.IsString) {
        const QString text = value.toString();
        if (text.size() > f.Size || !FitsCodePage(text))
            return Err::BadValue;
        FValues[table - 1][row - 1][field - 1] = text;
        return Err::Ok;
    }
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok || number < f.Min || number > f.Max)
        return Err::BadValue;
    FValues[table - 1][row - 1][field - 1] = number;
    // In the alternative layout, writing 3 to table 10 field 4 or field 29 stores 3 in both, so
    // either one reads back the same. Both fields share the range just checked.
    if (FAltLayout && table == 10
        && std::find(std::begin(AltFFDFields), std::end(AltFFDFields), field) != std::end(AltFFDFields))
        for (int shown : AltFFDFields)
            FValues[table - 1][row - 1][shown - 1] = number;
    return Err::Ok;
}

// FValues must already hold one entry per table, as InitAll makes sure. Resizing makes the table's
// rows and cells match the schema before the factory values fill them.
int TDeviceTables::InitTable(int table)
{
    const TTableDef* def = Def(table);
    if (!def)
        return Err::NoSuchTable;
    auto& rows = FValues[table - 1];
    rows.resize(def->Rows);
    for (int r = 1; r <= def->Rows; ++r) {
        rows[r - 1].resize(def->Fields.size());
        for (int f = 1; f <= def->Fields.size(); ++f)
            rows[r - 1][f - 1] = FactoryValue(*def, r, f);
    }
    return Err::Ok;
}

// The resize comes first because InitTable indexes FValues by table number.
void TDeviceTables::InitAll()
{
    FValues.resize(TableCount());
    for (int t = 1; t <= TableCount(); ++t)
        InitTable(t);
}

// Int, Str and Set do no bounds check: the caller must pass an address inside the schema. Int on a
// text cell gives toLongLong of its string.
qint64 TDeviceTables::Int(int table, int row, int field) const
{
    return FValues[table - 1][row - 1][field - 1].toLongLong();
}

QString TDeviceTables::Str(int table, int row, int field) const
{
    return FValues[table - 1][row - 1][field - 1].toString();
}

// Stores any variant with no type or range check, so Write's rules need not hold for values set
// here. ToJson writes any value that is not a QString as an integer.
void TDeviceTables::Set(int table, int row, int field, const QVariant& value)
{
    FValues[table - 1][row - 1][field - 1] = value;
}

// Keys are the table numbers as strings, "1" to "24". Each holds an array of rows, and each row an
// array of cells.
QJsonObject TDeviceTables::ToJson() const
{
    QJsonObject json;
    for (int t = 0; t < FValues.size(); ++t) {
        QJsonArray rows;
        for (const auto& row : FValues[t]) {
            QJsonArray cells;
            for (const QVariant& cell : row)
                cells.append(
                    cell.typeId() == QMetaType::QString ? QJsonValue(cell.toString()) : QJsonValue(cell.toLongLong()));
            rows.append(cells);
        }
        json.insert(QString::number(t + 1), rows);
    }
    // The keys FromJson did not know are written back. They never clash with table keys, because
    // FromJson removed those.
    for (auto it = FUnknown.begin(); it != FUnknown.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

void TDeviceTables::FromJson(const QJsonObject& json)
{
    // Resetting first means any table, row or cell that is missing or rejected keeps its factory
    // value.
    InitAll();
    FUnknown = json;
    for (int t = 1; t <= TableCount(); ++t) {
        // Only keys other than table numbers stay in FUnknown, for ToJson to return.
        FUnknown.remove(QString::number(t));
        const TTableDef& def = *Def(t);
        const QJsonArray rows = json.value(QString::number(t)).toArray();
        // Rows and cells beyond the schema are ignored, and short arrays leave the rest at factory
        // values.
        for (int r = 1; r <= def.Rows && r <= rows.size(); ++r) {
            const QJsonArray cells = rows[r - 1].toArray();
            for (int f = 1; f <= def.Fields.size() && f <= cells.size(); ++f) {
                const QJsonValue cell = cells[f - 1];
                const TFieldDef& field = def.Fields[f - 1];
                // A text field takes only a JSON string; any other kind of value leaves the
                // factory text.
                if (field.IsString) {
                    if (cell.isString())
                        FValues[t - 1][r - 1][f - 1] = cell.toString();
                    continue;
                }
                const double number = cell.toDouble(-1.0);
                // The range test runs before the cast, so qint64(number) only sees values within
                // Min..Max. The equality then rejects fractions: 2.5 fails, 3.0 is stored as 3. A
                // cell that is not a number fails isDouble, so the -1.0 fallback is never stored.
                if (cell.isDouble() && number >= double(field.Min) && number <= double(field.Max)
                    && number == double(qint64(number)))
                    FValues[t - 1][r - 1][f - 1] = qint64(number);
            }
        }
    }
}

} // namespace emulator
