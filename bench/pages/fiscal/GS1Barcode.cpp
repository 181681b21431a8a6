/*
 * Turns a raw GS1 element string, in which GS characters end variable-length values, into the
 * bracketed form with each AI in parentheses. AITable expands the ranges below into one row per AI
 * with its value lengths, built once on first use, and GetAI looks up an AI in it. GS1DecodeBraces
 * reads the raw string by growing a candidate AI one character at a time until GetAI finds it,
 * then takes its value by fixed length or up to a GS.
 */
#include "GS1Barcode.h"

#include <vector>

namespace {

constexpr char GS = 0x1D;

// A run of AIs of the same digit count with the same value lengths.
struct AIRange {
    const char* first;
    const char* last;
    qint32 minLength;
    qint32 maxLength;
};

// Measure and weight AIs (31x..36x, 390..394) and 703 are keyed by three digits: their fourth
// digit is the first character of the value.
constexpr AIRange AIRanges[] = {
    {"00", "00", 18, 18},
    {"01", "03", 14, 14},
    {"04", "04", 16, 16},
    {"10", "10", 1, 20},
    {"11", "19", 6, 6},
    {"20", "20", 2, 2},
    {"21", "22", 1, 20},
    {"240", "241", 1, 30},
    {"242", "242", 1, 6},
    {"243", "243", 1, 20},
    {"250", "251", 1, 30},
    {"253", "253", 1, 17},
    {"254", "254", 1, 20},
    {"255", "255", 1, 12},
    {"30", "30", 8, 8},
    {"310", "316", 6, 6},
    {"320", "337", 6, 6},
    {"340", "357", 6, 6},
    {"360", "369", 6, 6},
    {"37", "37", 1, 8},
    {"390", "390", 1, 15},
    {"391", "391", 4, 18},
    {"392", "392", 1, 15},
    {"393", "393", 4, 18},
    {"394", "394", 4, 4},
    {"400", "401", 1, 30},
    {"402", "402", 17, 17},
    {"403", "403", 1, 30},
    {"410", "416", 13, 13},
    {"420", "420", 1, 20},
    {"421", "421", 4, 12},
    {"422", "422", 3, 3},
    {"423", "423", 4, 15},
    {"424", "424", 3, 3},
    {"425", "425", 3, 15},
    {"426", "426", 3, 3},
    {"427", "427", 1, 3},
    {"7001", "7001", 13, 13},
    {"7002", "7002", 1, 30},
    {"7003", "7003", 10, 10},
    {"7004", "7004", 1, 4},
    {"7005", "7005", 1, 12},
    {"7006", "7006", 6, 6},
    {"7007", "7007", 6, 12},
    {"7008", "7008", 1, 3},
    {"7009", "7009", 1, 10},
    {"7010", "7010", 1, 2},
    {"7020", "7022", 1, 20},
    {"7023", "7023", 1, 30},
    {"703", "703", 4, 30},
    {"710", "713", 1, 20},
    {"8001", "8001", 14, 14},
    {"8002", "8002", 1, 20},
    {"8003", "8003", 15, 30},
    {"8004", "8004", 1, 30},
    {"8005", "8005", 6, 6},
    {"8006", "8006", 18, 18},
    {"8007", "8007", 1, 34},
    {"8008", "8008", 9, 12},
    {"8010", "8010", 1, 30},
    {"8011", "8011", 1, 12},
    {"8012", "8012", 1, 20},
    {"8017", "8018", 18, 18},
    {"8019", "8019", 1, 10},
    {"8020", "8020", 1, 25},
    {"8110", "8110", 1, 70},
    {"8111", "8111", 4, 4},
    {"8112", "8112", 1, 70},
    {"8200", "8200", 1, 70},
    {"90", "90", 1, 30},
    {"91", "99", 1, 90},
};

const std::vector<TAIREc>& AITable()
{
    // Each range expands to every number from first to last, padded back to the width of first:
    // "00" gives "00", and "310" to "316" give seven rows.
    static const std::vector<TAIREc> table = [] {
        std::vector<TAIREc> rows;
        for (const AIRange& range : AIRanges) {
            const QByteArray first(range.first);
            const int last = QByteArray(range.last).toInt();
            for (int ai = first.toInt(); ai <= last; ++ai) {
                rows.push_back(
                    {QByteArray::number(ai).rightJustified(first.size(), '0'), range.minLength, range.maxLength});
            }
        }
        return rows;
    }();
    return table;
}

} // namespace

bool GetAI(QByteArrayView ai, TAIREc& row)
{
    // A linear search by exact match; when nothing matches, row is left untouched.
    for (const TAIREc& candidate : AITable()) {
        if (candidate.AI == ai) {
            row = candidate;
            return true;
        }
    }
    return false;
}

QByteArray GS1DecodeBraces(const QByteArray& raw)
{
    // Text that is empty, or that already starts with '(', is returned as it is.
    if (raw.isEmpty() || raw.startsWith('('))
        return raw;

    const qsizetype length = raw.size();
    QByteArray result;
    QByteArray ai;
    // i is the 0-based position of the character just read.
    for (qsizetype i = 0; i < length; ++i) {
        if (raw[i] == GS) {
            ai.clear();
            continue;
        }
        // The shortest prefix found in the table becomes the AI; characters that never form a
        // known AI do not reach the result.
        ai.append(raw[i]);
        TAIREc row;
        if (!GetAI(ai, row))
            continue;

        QByteArray value;
        if (row.MinLength == row.MaxLength) {
            // For a fixed length, the value is the next MaxLength characters, or fewer at the end
            // of raw, and i moves onto the last of them. Example: AI "01" ending at i = 1 takes
            // positions 2 to 15.
            value = raw.mid(i + 1, row.MaxLength);
            i += row.MaxLength;
        } else {
            qsizetype gsOffset = 0;
            // Looks for a GS from MinLength up to one past MaxLength characters ahead. Example: in
            // "10ABC" followed by GS, the AI ends at i = 1 and the GS is found at k = 4, so the
            // value is "ABC".
            for (qsizetype k = row.MinLength; k <= row.MaxLength + 1 && i + k < length; ++k) {
                if (raw[i + k] == GS) {
                    gsOffset = k;
                    break;
                }
            }
            if (gsOffset > 0) {
                value = raw.mid(i + 1, gsOffset - 1);
                i += gsOffset; // onto the GS, which the loop then steps over
            } else {
                // With no GS in reach, the value runs for MaxLength characters or to the end of
                // raw.
                value = raw.mid(i + 1, row.MaxLength);
                i += row.MaxLength;
            }
        }
        result += '(' + ai + ')' + value;
        // The next AI starts fresh after each value.
        ai.clear();
    }
    return result;
}
