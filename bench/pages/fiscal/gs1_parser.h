#pragma once
// Classifies a marking code by its length and walks the application identifiers of a
// GS1 DataMatrix code, recording where its GTIN, serial, expiry date and crypto tail lie.
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Product-code types; the same numbers are the driver's MarkingType values.
enum : quint16 {
    MarkingTypeEAN8 = 0x4508,
    MarkingTypeEAN13 = 0x450D,
    MarkingTypeITF14 = 0x490E,
    MarkingTypeDataMatrix = 0x444D,
    MarkingTypeFur = 0x5246,
};

// Results of parse_gs1.
enum : int {
    GS1_OK = 0,
    GS1_BAD_AI = 1, // a non-digit where an AI is expected, or an AI the parser does not know
    GS1_BAD_FIELD = 3, // an empty variable field, or a fixed field cut off by the end of the code
    GS1_BAD_FUR_CODE = 5, // 20 characters that are no fur-product code
};

#pragma pack(push, 1)
struct TMarkingDesc {
    bool is_gtin_present;
    bool is_sscc_present;
    bool is_serial_present;
    bool is_crypto_symmetric;
    bool is_crypto_asymmetric;
    bool is_crypto_asymmetric_short;
    bool is_crypto_tobacco;
    bool is_expdate_present;
    bool is_crypto_asymmetric_short_legacy;
    // Offsets are the value's 0-based position minus 2.
    quint16 kpkiz_id_offset;
    quint16 kpkiz_sign_offset;
    quint16 kiz_id_offset;
    quint16 expdate_offset;
    quint16 serial_offset;
    quint16 serial_size;
    quint16 up_offset;
    quint16 up_size;
    quint16 data_type;
};
#pragma pack(pop)
static_assert(sizeof(TMarkingDesc) == 27, "the record is a fixed 27-byte layout");

// Digit count of the AI that starts with the given digits.
quint8 gs1_check_ai_size(quint16 value);

// Records the AI whose value starts at index and returns the bytes to skip (value and closing GS),
// 0 to stop with success, -1 for a bad field, -2 for an unknown AI.
qint16 gs1_process_ai(quint16 ai, QByteArrayView data, quint16 index, TMarkingDesc& desc);

void gs1_post_process_ai(quint16 ai, TMarkingDesc& desc, quint16 size);

// Only the first 65535 bytes are looked at: offsets and the length are 16-bit.
int parse_gs1(QByteArrayView data, TMarkingDesc& desc);

// The 14-digit GTIN of a code, or an empty text when the code has none.
QString GetGTIN(const QString& code);
