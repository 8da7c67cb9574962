# One interface target carries the warning, floating-point and sanitizer flags of every target.
add_library(t55_options INTERFACE)
target_compile_options(t55_options INTERFACE
    -Wall -Wextra -Wnon-virtual-dtor -Wsuggest-override -Wimplicit-fallthrough -Wformat=2
    -ffp-contract=off)
# A warning fails the build, in every preset and for every target: a dropped [[nodiscard]] result,
# a fall-through or a missing override is a fault, not a note.
option(T55_WERROR "Fail the build on any compiler warning" ON)
if(T55_WERROR)
    target_compile_options(t55_options INTERFACE -Werror)
endif()
# Optimised builds assume that no definition is replaced at load time, so that calls within a
# source file may be inlined and bound directly (code is position-independent throughout).
target_compile_options(t55_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-fno-semantic-interposition>)
target_include_directories(t55_options INTERFACE ${PROJECT_SOURCE_DIR})
if(T55_SANITIZE)
    target_compile_options(t55_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
endif()
# The sanitizer runtime is linked into each program, not loaded as a shared library: a start is then
# spared the shared runtime's relocations, symbol look-ups and the leak checker's scan of its data
# (5-15% of a test program's start-up CPU). clang does this by itself; its programs export the runtime's
# interface to the libraries they load. Under g++ the programs export it explicitly, and only programs
# link with the sanitizer flags (a shared library given them takes a copy of libubsan.a, and two
# runtimes in one process do not work), so a sanitized library leaves those symbols to the program
# that loads it: libraries are linked with every symbol resolved only without the sanitizers.
# g++ gives every UBSan check a source record, and AddressSanitizer pads each record with a redzone
# that it registers and poisons at start and the leak checker scans at exit: most of a test program's
# start and 90% of its data. So under g++ a failed check traps instead (AddressSanitizer's report of
# the signal names the file and line, with handle_sigill=1); T55_UBSAN_MESSAGES brings the messages
# back.
set(T55_NO_UNDEFINED LINKER:--no-undefined)
if(T55_SANITIZE)
    set(T55_NO_UNDEFINED)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(program "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
        if(T55_UBSAN_MESSAGES)
            set(ubsan_runtime -static-libubsan)
        else()
            target_compile_options(t55_options INTERFACE -fsanitize-undefined-trap-on-error)
            set(ubsan_runtime -fsanitize-undefined-trap-on-error)
        endif()
        target_link_options(t55_options INTERFACE
            "$<${program}:-fsanitize=address,undefined;-static-libasan;${ubsan_runtime}>"
            "$<${program}:LINKER:--export-dynamic-symbol=__asan_*,--export-dynamic-symbol=__ubsan_*>"
            "$<${program}:LINKER:--export-dynamic-symbol=__sanitizer_*,--export-dynamic-symbol=__lsan_*>")
    else()
        target_link_options(t55_options INTERFACE -fsanitize=address,undefined)
    endif()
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
