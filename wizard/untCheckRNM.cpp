#include "wizard/untCheckRNM.h"

#include "common/fmuRNM.h"

namespace wizard {

bool CheckRNM(const QString& rnm, const QString& inn, const QString& serial)
{
    return GenerateRNM(rnm.left(10), inn, serial) == rnm;
}

} // namespace wizard
