# kinemo.exe: the program on the Win32 backend, with its icon, title picture, manifest and
# version as resources. The pictures are converted from resources/ at build time.
enable_language(RC)
find_program(KINEMO_CONVERT convert REQUIRED)
set(windows_resources ${CMAKE_BINARY_DIR}/resources)
add_custom_command(
    OUTPUT ${windows_resources}/icon.ico ${windows_resources}/title.bmp ${windows_resources}/kinemo.manifest
    COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_resources}
    COMMAND ${KINEMO_CONVERT} ${PROJECT_SOURCE_DIR}/resources/icon.png ${windows_resources}/icon.ico
    COMMAND ${KINEMO_CONVERT} ${PROJECT_SOURCE_DIR}/resources/title.png -type TrueColor BMP3:${windows_resources}/title.bmp
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/kinemo.manifest ${windows_resources}/kinemo.manifest
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/icon.png ${PROJECT_SOURCE_DIR}/resources/title.png
            ${PROJECT_SOURCE_DIR}/resources/kinemo.manifest
    VERBATIM)
add_custom_target(kinemo_windows_resources
    DEPENDS ${windows_resources}/icon.ico ${windows_resources}/title.bmp ${windows_resources}/kinemo.manifest)
configure_file(${PROJECT_SOURCE_DIR}/resources/kinemo.rc.in ${windows_resources}/kinemo.rc @ONLY)

# The resources (and so the manifest) every Win32 program of the project carries; the resource
# compiler's object is made again when a file the script takes in changes, which CMake does not
# see by itself.
set_source_files_properties(${windows_resources}/kinemo.rc PROPERTIES OBJECT_DEPENDS
    "${windows_resources}/icon.ico;${windows_resources}/title.bmp;${windows_resources}/kinemo.manifest")
add_library(kinemo_windows_resources_object OBJECT ${windows_resources}/kinemo.rc)
add_dependencies(kinemo_windows_resources_object kinemo_windows_resources)

add_executable(kinemo WIN32 src/KinemoWindows.cpp)
target_link_libraries(kinemo PRIVATE kinemo_app kinemo_platform kinemo_win32 kinemo_mci kinemo_mf kinemo_windows_resources_object shell32)
target_link_options(kinemo PRIVATE -municode)

# The zip and the installer: the windows_packages target
find_program(KINEMO_MAKENSIS makensis)
find_program(KINEMO_ZIP zip)
set(windows_packages ${CMAKE_BINARY_DIR}/packages)
# x86_64 for 64-bit Windows, x86 for 32-bit, as the packages are named.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(windows_architecture x86_64)
    set(windows_program_files "C:\\Program Files\\Kinemo")
else()
    set(windows_architecture x86)
    set(windows_program_files "C:\\Program Files (x86)\\Kinemo")
endif()
set(windows_zip ${windows_packages}/kinemo-${PROJECT_VERSION}-windows-${windows_architecture}.zip)
set(windows_installer ${windows_packages}/kinemo-${PROJECT_VERSION}-windows-${windows_architecture}-setup.exe)
# Beside the program: the README and the licence terms, as Windows' text files (CR LF).
configure_file(${PROJECT_SOURCE_DIR}/resources/package/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
set(windows_documents)
foreach(document README.md:README.txt ${CMAKE_BINARY_DIR}/doc/copyright:LICENSE.txt)
    string(REPLACE ":" ";" document ${document})
    list(GET document 0 from)
    list(GET document 1 to)
    cmake_path(ABSOLUTE_PATH from BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${from})
    file(READ ${from} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_BINARY_DIR}/doc/${to} "${text}")
    list(APPEND windows_documents ${CMAKE_BINARY_DIR}/doc/${to})
endforeach()
add_custom_command(
    OUTPUT ${windows_zip} ${windows_installer}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${windows_packages}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_packages}/Kinemo
    COMMAND ${CMAKE_STRIP} -o ${windows_packages}/Kinemo/kinemo.exe $<TARGET_FILE:kinemo>
    COMMAND ${CMAKE_COMMAND} -E copy ${windows_documents} ${windows_packages}/Kinemo
    COMMAND ${CMAKE_COMMAND} -E chdir ${windows_packages} ${KINEMO_ZIP} -q -r ${windows_zip} Kinemo
    COMMAND ${KINEMO_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} "-DPUBLISHER=${KINEMO_PUBLISHER}" -DARCH=${windows_architecture}
            -DFOLDER=${windows_packages}/Kinemo -DOUTFILE=${windows_installer} ${PROJECT_SOURCE_DIR}/resources/kinemo.nsi
    DEPENDS kinemo ${windows_documents} ${PROJECT_SOURCE_DIR}/resources/kinemo.nsi
    VERBATIM)
add_custom_target(windows_packages ALL DEPENDS ${windows_zip} ${windows_installer})
