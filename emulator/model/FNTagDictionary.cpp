#include "emulator/model/FNTagDictionary.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNTagValues.h"

#include <algorithm>
#include <iterator>

namespace emulator {

namespace {

using namespace FNTagType;
using namespace FNTagUse;

// Sorted by number.
const TFNTagInfo Tags[] = {
    {1005, String, 256, "адрес оператора перевода", Anywhere},
    {1008, String, 64, "телефон или электронный адрес покупателя", Document},
    {1012, UnixTime, 4, "дата, время", Device},
    {1016, String, 12, "ИНН оператора перевода", Anywhere},
    {1018, String, 12, "ИНН пользователя", Device},
    {1020, VLN, 6, "сумма расчета, указанного в чеке (БСО)", Device | Money},
    {1023, FVLN, 8, "количество предмета расчета", Device},
    {1026, String, 64, "наименование оператора перевода", Anywhere},
    {1030, String, 128, "наименование предмета расчета", Device},
    {1031, VLN, 6, "сумма по чеку (БСО) наличными", Device | Money},
    {1037, String, 20, "регистрационный номер ККТ", Device},
    {1038, UInt32, 4, "номер смены", Device},
    {1040, UInt32, 4, "номер ФД", Device},
    {1041, String, 16, "номер ФН", Device},
    {1042, UInt32, 4, "номер чека за смену", Device},
    {1043, VLN, 6, "стоимость предмета расчета с учетом скидок и наценок", Device | Money},
    {1044, String, 24, "операция платежного агента", Anywhere},
    {1054, Byte, 1, "признак расчета", Device},
    {1055, Byte, 1, "применяемая система налогообложения", Device},
    {1057, Byte, 1, "признак агента", Anywhere},
    {1059, STLV, 1024, "предмет расчета", Device},
    {1073, String, 19, "телефон платежного агента", Anywhere},
    {1074, String, 19, "телефон оператора по приему платежей", Anywhere},
    {1075, String, 19, "телефон оператора перевода", Anywhere},
    {1077, ByteArray, 6, "ФПД", Device},
    {1079, VLN, 6, "цена за единицу предмета расчета с учетом скидок и наценок", Device | Money},
    {1081, VLN, 6, "сумма по чеку (БСО) безналичными", Device | Money},
    {1082, VLN, 6, "сумма оплаты безналичными", Anywhere | Money},
    {1084, STLV, 328, "дополнительный реквизит пользователя", Document},
    {1085, String, 64, "наименование дополнительного реквизита пользователя", Document},
    {1086, String, 256, "значение дополнительного реквизита пользователя", Document},
    {1102, VLN, 6, "сумма НДС чека по ставке 20%", Device | Money},
    {1103, VLN, 6, "сумма НДС чека по ставке 10%", Device | Money},
    {1104, VLN, 6, "сумма расчета по чеку с НДС по ставке 0%", Device | Money},
    {1105, VLN, 6, "сумма расчета по чеку без НДС", Device | Money},
    {1106, VLN, 6, "сумма НДС чека по расч. ставке 20/120", Device | Money},
    {1107, VLN, 6, "сумма НДС чека по расч. ставке 10/110", Device | Money},
    {1117, String, 64, "адрес электронной почты отправителя чека", Document},
    {1120, VLN, 6, "сумма НДС чека по ставке 5%", Device | Money},
    {1121, VLN, 6, "сумма НДС чека по ставке 7%", Device | Money},
    {1122, VLN, 6, "сумма НДС чека по расч. ставке 5/105", Device | Money},
    {1123, VLN, 6, "сумма НДС чека по расч. ставке 7/107", Device | Money},
    {1162, ByteArray, 32, "код товара", Item | ItemCode},
    {1163, STLV, 256, "код товара", Item | ItemCode},
    {1171, String, 19, "телефон поставщика", Anywhere},
    {1173, Byte, 1, "тип коррекции", Document},
    {1174, STLV, 292, "основание для коррекции", Document},
    {1177, String, 256, "описание коррекции", Document},
    {1178, UnixTime, 4, "дата совершения корректируемого расчета", Document},
    {1179, String, 32, "номер предписания налогового органа", Document},
    {1191, String, 64, "дополнительный реквизит предмета расчета", Item},
    {1192, String, 16, "дополнительный реквизит чека (БСО)", Document},
    {1197, String, 16, "единица измерения предмета расчета", Item},
    {1199, Byte, 1, "ставка НДС", Device},
    {1200, VLN, 6, "сумма НДС за предмет расчета", Device | Money},
    {1212, Byte, 1, "признак предмета расчета", Device},
    {1214, Byte, 1, "признак способа расчета", Device},
    {1215, VLN, 6, "сумма по чеку (БСО) предоплатой (зачетом аванса)", Device | Money},
    {1216, VLN, 6, "сумма по чеку (БСО) постоплатой (в кредит)", Device | Money},
    {1217, VLN, 6, "сумма по чеку (БСО) встречным предоставлением", Device | Money},
    {1222, Byte, 1, "признак агента по предмету расчета", Item},
    {1223, STLV, 512, "данные агента", Item},
    {1224, STLV, 512, "данные поставщика", Item},
    {1225, String, 256, "наименование поставщика", Item},
    {1226, String, 12, "ИНН поставщика", Item},
    {1227, String, 256, "покупатель (клиент)", Document},
    {1228, String, 12, "ИНН покупателя (клиента)", Document},
    {1235, STLV, 256, "сведения об оплате безналичными", Document},
    {1236, Byte, 1, "признак способа оплаты безналичными", Document},
    {1237, String, 256, "идентификаторы безналичной оплаты", Document},
    {1238, String, 256, "дополнительные сведения о безналичной оплате", Document},
    {1243, String, 10, "дата рождения покупателя (клиента)", Document},
    {1244, String, 3, "гражданство", Document},
    {1245, String, 2, "код вида документа, удостоверяющего личность", Document},
    {1246, String, 64, "данные документа, удостоверяющего личность", Document},
    {1254, String, 256, "адрес покупателя (клиента)", Document},
    {1256, STLV, 1024, "сведения о покупателе (клиенте)", Document},
    {1260, STLV, 1024, "отраслевой реквизит предмета расчета", Item},
    {1261, STLV, 1024, "отраслевой реквизит чека", Document},
    {1262, String, 3, "идентификатор ФОИВ", Anywhere},
    {1263, String, 10, "дата документа основания", Anywhere},
    {1264, String, 32, "номер документа основания", Anywhere},
    {1265, String, 256, "значение отраслевого реквизита", Anywhere},
    {1270, STLV, 144, "операционный реквизит чека", Document},
    {1271, Byte, 1, "идентификатор операции", Document},
    {1272, String, 64, "данные операции", Document},
    {1273, UnixTime, 4, "дата, время операции", Document},
    {1291, STLV, 48, "дробное количество маркированного товара", Device},
    {1293, VLN, 8, "числитель", Device},
    {1294, VLN, 8, "знаменатель", Device},
    {1300, String, 150, "нераспознанный код товара", Item | ItemCode},
    {1301, String, 64, "КТ EAN-8", Item | ItemCode},
    {1302, String, 64, "КТ EAN-13", Item | ItemCode},
    {1303, String, 64, "КТ ITF-14", Item | ItemCode},
    {1304, String, 64, "КТ GS1.0", Item | ItemCode},
    {1305, String, 150, "КТ GS1.M", Item | ItemCode},
    {1306, String, 64, "КТ КМК", Item | ItemCode},
    {1307, String, 64, "КТ МИ", Item | ItemCode},
    {1308, String, 64, "КТ ЕГАИС-2.0", Item | ItemCode},
    {1309, String, 150, "КТ ЕГАИС-3.0", Item | ItemCode},
    {2000, ByteArray, 256, "код маркировки", Item | ItemCode},
    {2108, Byte, 1, "мера количества предмета расчета", Device},
    {2110, Byte, 1, "присвоенный статус товара", Device},
};

} // namespace

const TFNTagInfo* FindTagInfo(int number)
{
    const auto* found = std::lower_bound(
        std::begin(Tags), std::end(Tags), number, [](const TFNTagInfo& info, int n) { return info.Number < n; });
    return found != std::end(Tags) && found->Number == number ? found : nullptr;
}

int TagUse(int number)
{
    const TFNTagInfo* info = FindTagInfo(number);
    return info ? info->Use : FNTagUse::Anywhere;
}

namespace {

// Whether a container's members, and theirs, hold a tag the device forms.
bool HoldsDeviceTag(const QByteArray& members)
{
    QVector<TTLVMember> items;
    SplitTLV(members, items);
    for (const TTLVMember& item : items) {
        if ((TagUse(item.Tag) & FNTagUse::Anywhere) == FNTagUse::Device)
            return true;
        const TFNTagInfo* info = FindTagInfo(item.Tag);
        if (info && info->Type == FNTagType::STLV && HoldsDeviceTag(item.Value))
            return true;
    }
    return false;
}

} // namespace

int HostTagError(const TFNTag& tag, int where)
{
    if (!(TagUse(tag.Number) & where))
        return Err::FNTagNotAllowed;
    const TFNTagInfo* info = FindTagInfo(tag.Number);
    const bool container = tag.Type == FNTagType::STLV || (info && info->Type == FNTagType::STLV);
    if (container && HoldsDeviceTag(TagValueBytes(tag)))
        return Err::FNTagNotAllowed;
    return Err::Ok;
}

} // namespace emulator
