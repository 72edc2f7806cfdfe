#pragma once

#include <chrono>
#include <cstdlib>

// The bound of a wait in a test that ends on what it waits for: what an idle machine needs,
// times KINEMO_WAIT_SCALE (10 unless set, as in the end-to-end scripts), so that a loaded
// machine with two cores meets it; a wait that is met ends at once.
inline std::chrono::milliseconds waitBound(std::chrono::milliseconds idle)
{
    const char* scale = std::getenv("KINEMO_WAIT_SCALE");
    const long factor = scale && *scale ? std::strtol(scale, nullptr, 10) : 10;
    return idle * (factor > 0 ? factor : 1);
}
