# Pictures a test fixture names in its pictures.txt, drawn by t55art at build time into
# <folder>/<picture>.png in one run; the list of files made is returned in <out>.
function(t55_fixture_pictures table folder out)
    set(art)
    set(pairs)
    if(EXISTS ${table})
        file(STRINGS ${table} pictures REGEX "^picture ")
        foreach(line IN LISTS pictures)
            string(REGEX REPLACE "^picture ([^ ]+) .*" "\\1" picture "${line}")
            set(png ${folder}/${picture}.png)
            list(APPEND art ${png})
            list(APPEND pairs ${picture} ${png})
        endforeach()
    endif()
    if(art)
        add_custom_command(OUTPUT ${art}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND t55art picture ${table} ${pairs}
            DEPENDS t55art ${table}
            VERBATIM)
    endif()
    set(${out} ${art} PARENT_SCOPE)
endfunction()
