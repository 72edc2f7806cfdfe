#pragma once

#include <QStringList>

#include <string>

namespace platform::qt {

// "Desc|*.A;*.B|Desc2|*.C" as the window definitions write it, to Qt's name filters
// "Desc (*.A *.B *.a *.b)", "Desc2 (*.C *.c)". File names here are case-sensitive while
// the patterns were written for a file system that ignores case, so each pattern also
// comes in lower case.
QStringList toQtNameFilters(const std::string& filter);

}  // namespace platform::qt
