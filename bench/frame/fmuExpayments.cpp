/*
 * Gives the payments form base its object name and the eleven edit names edtSumm3 to edtSumm13, in
 * type order.
 */
#include "bench/frame/fmuExpayments.h"

namespace bench {

namespace {
QStringList EditNames()
{
    QStringList names;
    for (int type = 3; type <= 13; ++type)
        names << QStringLiteral("edtSumm%1").arg(type);
    return names;
}
} // namespace

TfmExPayments::TfmExPayments(QWidget* owner) : TExPaymentsForm(QStringLiteral("fmExPayments"), 3, EditNames(), owner) {}

} // namespace bench
