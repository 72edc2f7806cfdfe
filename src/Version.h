#pragma once

// The program's version: the project's version in CMakeLists.txt, which the build hands in.
inline constexpr const char* kVersion = KINEMO_VERSION;
// The control panel's caption, and the first line the version option writes.
inline constexpr const char* kProgramTitle = "Kinemo ver" KINEMO_VERSION;
