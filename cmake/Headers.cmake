# Each library exposes its own folders of platform/ and nothing else: its headers are found as
# "platform/FOLDER/Name.h" through a folder of the build that holds links to just those folders,
# so that no target reaches src/, tests/ or another library's headers through the repository root.
function(kinemo_expose_headers target)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/platform)
    foreach(folder ${ARGN})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/platform/${folder} ${root}/platform/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
