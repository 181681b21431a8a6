/*
 * Turns a marking code into a TMarkingDesc record. parse_gs1 sorts some codes by length alone and
 * walks every other code as a chain of application identifiers. It collects digits until
 * gs1_check_ai_size says the AI is complete. gs1_process_ai then stores the AI's offset, measures
 * its value from the tables below and returns how far to skip. GetGTIN calls parse_gs1 and cuts
 * the GTIN out at the stored offset.
 */
#include "gs1_parser.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Group separator that closes a variable-length value before the next AI.
constexpr char GS = 0x1D;

struct TagSizeDesc {
    quint16 first_digits;
    quint8 len;
};

// AIs whose first two digits announce three or four digits; every other AI has two.
constexpr std::array<TagSizeDesc, 6> gs1_tag_size_desc{{
    {24, 3},
    {25, 3},
    {40, 3},
    {41, 3},
    {70, 4},
    {80, 4},
}};

struct TagDesc {
    quint16 tag;
    quint8 is_fixed;
    quint8 len; // the fixed length, or the longest value of a variable field
};

// Known AIs and their value lengths. An AI not listed here makes the walk fail with GS1_BAD_AI;
// FindTag searches linearly, so row order does not matter.
constexpr std::array<TagDesc, 26> gs1_tag_desc{{
    {0, 1, 18},
    {1, 1, 14},
    {2, 1, 14},
    {10, 0, 20},
    {11, 1, 6},
    {13, 1, 6},
    {15, 1, 6},
    {17, 0, 6},
    {21, 0, 20},
    {240, 0, 30},
    {250, 0, 30},
    {253, 0, 30},
    {30, 0, 8},
    {37, 0, 8},
    {402, 1, 17},
    {410, 1, 13},
    {411, 1, 13},
    {412, 1, 13},
    {413, 1, 13},
    {414, 1, 13},
    {7003, 0, 10},
    {8005, 0, 6},
    {91, 0, 4},
    {92, 0, 88},
    {93, 0, 4},
    {94, 1, 1},
}};

const TagDesc* FindTag(quint16 ai)
{
    const auto it
        = std::find_if(gs1_tag_desc.begin(), gs1_tag_desc.end(), [ai](const TagDesc& row) { return row.tag == ai; });
    return it == gs1_tag_desc.end() ? nullptr : &*it;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Cuts value down to its first two digits and looks them up: 402 becomes 40 and gives 3, 7003
// becomes 70 and gives 4, and 21 is not listed and gives 2.
quint8 gs1_check_ai_size(quint16 value)
{
    if (value >= 1000)
        value /= 100;
    if (value >= 100)
        value /= 10;
    for (const TagSizeDesc& row : gs1_tag_size_desc) {
        if (row.first_digits == value)
            return row.len;
    }
    return 2;
}

void gs1_post_process_ai(quint16 ai, TMarkingDesc& desc, quint16 size)
{
    if (ai == 21)
        desc.serial_size = size;
    else if (ai == 8005)
        desc.up_size = size;
}

qint16 gs1_process_ai(quint16 ai, QByteArrayView data, quint16 index, TMarkingDesc& desc)
{
    const TagDesc* tag = FindTag(ai);
    if (!tag)
        return -2;

    // index points just past the AI digits, so for "01" at position 0 the value starts at 2 and
    // the offset is 0.
    const quint16 offset = quint16(index - 2);
    switch (ai) {
    case 0:
        desc.is_sscc_present = true;
        desc.kiz_id_offset = offset;
        break;
    case 1:
        desc.is_gtin_present = true;
        desc.kiz_id_offset = offset;
        break;
    case 17:
        desc.is_expdate_present = true;
        desc.expdate_offset = offset;
        break;
    case 21:
        desc.is_serial_present = true;
        desc.serial_offset = offset;
        break;
    case 91:
        desc.is_crypto_asymmetric = true;
        desc.kpkiz_id_offset = offset;
        break;
    case 8005:
        desc.up_offset = offset;
        break;
    case 92:
        // The signature tail may hold any bytes: the walk ends here.
        desc.kpkiz_sign_offset = offset;
        return 0;
    case 93:
        desc.is_crypto_symmetric = true;
        desc.kpkiz_id_offset = offset;
        return 0;
    default:
        break;
    }

    const qsizetype length = data.size();
    if (tag->is_fixed) {
        if (index + qsizetype(tag->len) > length)
            return -1;
        gs1_post_process_ai(ai, desc, tag->len);
        return tag->len;
    }

    // Scans a variable value, which ends at the code's end (skip j), at a GS (skip j + 1, so the
    // separator is consumed too) or at the table's maximum length (skip j). An empty value fails.
    // For AI 10, "ABC" followed by GS gives 4.
    for (quint16 j = 0;; ++j) {
        if (index + qsizetype(j) >= length) {
            if (j == 0)
                return -1;
            gs1_post_process_ai(ai, desc, j);
            return qint16(j);
        }
        if (data[index + j] == GS) {
            if (j == 0)
                return -1;
            gs1_post_process_ai(ai, desc, j);
            return qint16(j + 1);
        }
        if (j == tag->len) {
            // No GS after a field of maximum length: the next AI starts right here.
            gs1_post_process_ai(ai, desc, j);
            return qint16(j);
        }
    }
}

int parse_gs1(QByteArrayView data, TMarkingDesc& desc)
{
    std::memset(&desc, 0, sizeof desc);
    // Capping the length at FFFFh keeps every position within the 16-bit index and offsets.
    data = data.first(std::min<qsizetype>(data.size(), 0xFFFF));
    const qsizetype length = data.size();

    // Codes of 8, 13, 14 and 29 bytes are classified without looking at their content, so a
    // DataMatrix code of one of these lengths is never walked.
    switch (length) {
    case 8:
        desc.data_type = MarkingTypeEAN8;
        return GS1_OK;
    case 13:
        desc.data_type = MarkingTypeEAN13;
        return GS1_OK;
    case 14:
        desc.data_type = MarkingTypeITF14;
        return GS1_OK;
    case 29:
        desc.is_crypto_tobacco = true;
        desc.data_type = MarkingTypeDataMatrix;
        return GS1_OK;
    case 20:
        if (data[2] != '-' || data[9] != '-')
            return GS1_BAD_FUR_CODE;
        desc.data_type = MarkingTypeFur;
        return GS1_OK;
    default:
        break;
    }

    desc.data_type = MarkingTypeDataMatrix;
    quint16 ai = 0;
    int digits = 0;
    qsizetype pos = 0;
    while (pos < length) {
        const char c = data[pos];
        if (!IsDigit(c))
            return GS1_BAD_AI;
        const quint16 digit = quint16(c - '0');
        ++pos;
        if (digits == 0) {
            ai = digit;
            digits = 1;
            continue;
        }
        ai = quint16(ai * 10 + digit);
        // The AI is not complete yet, so reading goes on: for "240" the check fails at 24 (3
        // digits expected, 2 read) and succeeds at 240.
        if (gs1_check_ai_size(ai) != digits + 1) {
            ++digits;
            continue;
        }
        const qint16 skip = gs1_process_ai(ai, data, quint16(pos), desc);
        if (skip == -2)
            return GS1_BAD_AI;
        if (skip == -1)
            return GS1_BAD_FIELD;
        // Zero means AI 92 or 93 ended the walk with success.
        if (skip == 0)
            return GS1_OK;
        pos += skip;
        digits = 0;
    }
    return GS1_OK;
}

QString GetGTIN(const QString& code)
{
    if (code.size() < 8)
        return {};
    QByteArray data(code.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < code.size(); ++i)
        data[i] = char(code[i].unicode() & 0xFF);

    TMarkingDesc desc;
    if (parse_gs1(data, desc) != GS1_OK || desc.data_type != MarkingTypeDataMatrix)
        return {};
    if (desc.is_crypto_tobacco)
        return QString::fromLatin1(data.left(14));
    if (!desc.is_gtin_present && !desc.is_sscc_present)
        return {};
    // The offset is the value's position minus 2, so adding 2 lands on the value; 14 characters
    // are taken for SSCC as well as for GTIN.
    return QString::fromLatin1(data.mid(desc.kiz_id_offset + 2, 14));
}
