# One interface target carries the warning, floating-point and sanitizer flags of every target.
add_library(t55_options INTERFACE)
target_compile_options(t55_options INTERFACE
    -Wall -Wextra -Wnon-virtual-dtor -Wsuggest-override -Wimplicit-fallthrough -Wformat=2
    -ffp-contract=off)
target_include_directories(t55_options INTERFACE ${PROJECT_SOURCE_DIR})
if(T55_SANITIZE)
    target_compile_options(t55_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(t55_options INTERFACE -fsanitize=address,undefined)
endif()
if(T55_TSAN)
    target_compile_options(t55_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(t55_options INTERFACE -fsanitize=thread)
endif()
# The fuzzer sees the branches of everything it reaches, not only those of its harness.
if(T55_LIBFUZZER)
    target_compile_options(t55_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Sources of a folder, found again whenever a file is added.
function(t55_sources out)
    set(all)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND all ${found})
    endforeach()
    set(${out} ${all} PARENT_SCOPE)
endfunction()
