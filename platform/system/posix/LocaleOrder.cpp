/*
 * Orders texts by the collation rules of the user's locale, ignoring case, with ICU. Both public
 * functions fold the text first and then use one shared collator, so direct comparison and sort
 * keys follow the same rules. The collator is made on first use from the environment's locale and
 * falls back to ICU's root order.
 */
#include "platform/system/LocaleOrder.h"

#include "platform/system/Error.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

// "ja_JP.UTF-8@modifier" → "ja_JP"; C and POSIX mean no particular language.
std::string userLocaleName()
{
    // The first variable that is set and not empty decides, in the order of precedence POSIX gives
    // them. A "C" there ends the search, even if LANG names a language.
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        std::string name(value);
        name = name.substr(0, name.find_first_of(".@"));
        if (name == "C" || name == "POSIX")
            return "";
        return name;
    }
    return "";
}

std::unique_ptr<icu::Collator> createUserCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale::createCanonical(userLocaleName().c_str()), status));
    if (U_SUCCESS(status) && collator)
        return collator;
    // ICU calls do nothing when handed a status that already holds a failure, so it must be
    // cleared before the second try.
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !collator)
        throw Error("照合順序を用意できません");
    return collator;
}

const icu::Collator& userCollator()
{
    // Built once, so later changes to the environment have no effect. If creation throws, the
    // static stays uninitialised and the next call tries again.
    static const std::unique_ptr<icu::Collator> collator = createUserCollator();
    return *collator;
}

icu::UnicodeString folded(const std::string& text)
{
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.foldCase();
    return unicode;
}

}  // namespace

int compareTextIgnoringCase(const std::string& a, const std::string& b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = userCollator().compare(folded(a), folded(b), status);
    // A failed comparison reads as equal.
    return U_FAILURE(status) ? 0 : static_cast<int>(result);
}

std::string sortKeyIgnoringCase(const std::string& text)
{
    const icu::UnicodeString unicode = folded(text);
    const icu::Collator& collator = userCollator();
    std::string key(64, '\0');
    int32_t length = collator.getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                         static_cast<int32_t>(key.size()));
    // getSortKey returns the full length needed even when the buffer is too small. A key of 80
    // bytes thus fails to fit the first 64, and the second call fills a buffer of exactly 80.
    if (length > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(length));
        length = collator.getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), length);
    }
    // The collation key ends in its one zero byte, so the text's bytes only decide between
    // texts the collator holds equal.
    key.resize(static_cast<size_t>(length));
    return key + text;
}

}  // namespace platform
