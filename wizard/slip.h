#pragma once
// Fixed-width report text, the registration report built from the registration parameters,
// the names of reasons and FFD versions, and the taxpayer-number and version checks.
#include "wizard/untController.h"

#include <QString>
#include <QStringList>

namespace wizard {

class TSlip {
public:
    explicit TSlip(int width);

    void Clear();
    // Centred: one line, never cut. Not centred: cut into lines of Width characters.
    void AddStr(const QString& text, bool centered = false);
    // Not centred, wrapped at blanks so that no word is split; a word wider than a line is cut.
    void AddWords(const QString& text);
    // Right-aligned pairs put the value flush right and wrap; others go through AddPair2.
    void AddPair(const QString& label, const QString& value);
    // Label padded to the label column, ": " and the value, as one line.
    void AddPair2(const QString& label, const QString& value);

    const QStringList& Lines() const { return FLines; }
    int Width() const { return FWidth; }
    void SetWidth(int width) { FWidth = width; }
    int Width2() const { return FWidth2; }
    void SetWidth2(int width) { FWidth2 = width; }
    bool RightAligned() const { return FRightAligned; }
    void SetRightAligned(bool value) { FRightAligned = value; }

private:
    QStringList FLines;
    int FWidth;
    int FWidth2 = 0;
    bool FRightAligned = false;
};

// Appends the registration parameters in the report's fixed order; the document heading and
// data only when withDocData.
void AddRegistrationReport(TSlip& slip, const TRegParams& params, bool withDocData);

// The locale's short date and long time, without the zone.
QString FormatDateTime(const QDateTime& value);

// Name of an FFD code 0..4; empty for any other value.
QString FFDName(int ffd);

// A 10- or 12-digit taxpayer number with valid check digits. Any other text, a non-digit
// included, is not valid.
bool IsValidINN(const QString& inn);

// -1, 0 or 1 comparing the four numbers as unsigned values, major first.
int CompareVersion(quint32 major, quint32 minor, quint32 release, quint32 build, quint32 refMajor, quint32 refMinor,
    quint32 refRelease, quint32 refBuild);

} // namespace wizard
