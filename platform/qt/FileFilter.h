#pragma once

#include <QStringList>

#include <string>

namespace platform::qt {

// "Desc|*.A;*.B|Desc2|*.C" as the window definitions write it, to Qt's name filters
// "Desc (*.A *.B)", "Desc2 (*.C)"; "Desc(*.A)|*.A" stays "Desc(*.A)". The dialog matches them
// ignoring case.
QStringList toQtNameFilters(const std::string& filter);

}  // namespace platform::qt
