#include "bench/pages/device/fmuExpayments2.h"

namespace bench {

namespace {
// The edit of payment type 16 is named edtSumm17; its saved value carries that name.
QStringList EditNames()
{
    QStringList names;
    for (int type = 5; type <= 15; ++type)
        names << QStringLiteral("edtSumm%1").arg(type);
    names << QStringLiteral("edtSumm17");
    return names;
}
} // namespace

TfmExPayments2::TfmExPayments2(QWidget* owner) : TExPaymentsForm(QStringLiteral("fmExPayments2"), 5, EditNames(), owner)
{}

} // namespace bench
