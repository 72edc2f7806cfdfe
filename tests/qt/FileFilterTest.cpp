/*
 * Checks with a table how a string of descriptions and patterns, separated by bars, becomes a list
 * of Qt name filters, one for each pair that has patterns.
 */
#include <gtest/gtest.h>

#include "platform/qt/FileFilter.h"

namespace {

struct FilterCase {
    const char* filter;
    QStringList expected;
};

TEST(FileFilterTest, PairsBecomeQtNameFilters)
{
    // Patterns are appended in brackets unless the description already ends in the same ones,
    // whatever their case: "Lists (*.vfl)" stays as it is for *.VFL, but "Lists(*.VFL *.TXT)"
    // gains " (*.VFL)".
    const FilterCase cases[] = {
        {"VideoList Files(*.VFL)|*.VFL", {"VideoList Files(*.VFL)"}},
        {"VideoList Files(*.VFL)|*.VFL;", {"VideoList Files(*.VFL)"}},
        {"Movie files(*.AVI *.MPG *.MPEG *.DAT *.MOV *.MP3)|*.AVI;*.MPG;*.MPEG;*.DAT;*.MOV;*.MP3;",
         {"Movie files(*.AVI *.MPG *.MPEG *.DAT *.MOV *.MP3)"}},
        {"Lists (*.vfl)|*.VFL", {"Lists (*.vfl)"}},
        {"Lists(*.VFL *.TXT)|*.VFL", {"Lists(*.VFL *.TXT) (*.VFL)"}},
        {"Old lists (*.VFL) here|*.VFL", {"Old lists (*.VFL) here (*.VFL)"}},
        {"Avi|*.AVI|All|*.*", {"Avi (*.AVI)", "All (*.*)"}},
        {"", {}},
        {"Description without patterns", {}},
        {"Empty patterns|;", {}},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(platform::qt::toQtNameFilters(c.filter), c.expected) << c.filter;
}

}  // namespace
