#pragma once
// The test bench's page table: the groups of the main window's list in order, each with its pages
// in tab order. A page is one row here, and its caption is its tab's and its title.
#include "bench/frame/fmuTabbedPage.h"

#include <QString>
#include <QVector>

namespace bench {

struct TPageGroupDef {
    // As the list shows it after its number, in the language in use.
    QString Caption;
    QVector<TPageDef> Pages;
};

QVector<TPageGroupDef> PageGroups();

} // namespace bench
