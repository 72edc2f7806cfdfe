#include <gtest/gtest.h>

#include "platform/qt/FileFilter.h"

namespace {

struct FilterCase {
    const char* filter;
    QStringList expected;
};

TEST(FileFilterTest, PairsBecomeQtNameFiltersMatchingEitherCase)
{
    const FilterCase cases[] = {
        {"VideoList Files(*.VFL)|*.VFL", {"VideoList Files(*.VFL) (*.VFL *.vfl)"}},
        {"VideoList Files(*.VFL)|*.VFL;", {"VideoList Files(*.VFL) (*.VFL *.vfl)"}},
        {"Movie files(*.AVI *.MPG *.MPEG *.DAT *.MOV *.MP3)|*.AVI;*.MPG;*.MPEG;*.DAT;*.MOV;*.MP3;",
         {"Movie files(*.AVI *.MPG *.MPEG *.DAT *.MOV *.MP3) "
          "(*.AVI *.avi *.MPG *.mpg *.MPEG *.mpeg *.DAT *.dat *.MOV *.mov *.MP3 *.mp3)"}},
        {"Avi|*.AVI|All|*.*", {"Avi (*.AVI *.avi)", "All (*.*)"}},
        {"Mixed|*.Avi", {"Mixed (*.Avi *.avi)"}},
        {"", {}},
        {"Description without patterns", {}},
        {"Empty patterns|;", {}},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(platform::qt::toQtNameFilters(c.filter), c.expected) << c.filter;
}

}  // namespace
