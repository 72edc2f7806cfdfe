#pragma once

namespace platform {

// The simple case folding of one code point, by the system's own tables; for wildcard matching.
char32_t foldCase(char32_t code);

}  // namespace platform
