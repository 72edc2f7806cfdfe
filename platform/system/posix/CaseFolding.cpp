/*
 * Folds one code point with ICU's default folding, one to one.
 */
#include "platform/system/CaseFolding.h"

#include <unicode/uchar.h>

namespace platform {

char32_t foldCase(char32_t code)
{
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(code), U_FOLD_CASE_DEFAULT));
}

}  // namespace platform
