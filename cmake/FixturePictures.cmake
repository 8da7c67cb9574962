# Pictures a test fixture names in its pictures.txt, drawn by t55art at build time into
# <folder>/<picture>.png; the list of files made is returned in <out>.
function(t55_fixture_pictures table folder out)
    set(art)
    if(EXISTS ${table})
        file(STRINGS ${table} pictures REGEX "^picture ")
        foreach(line IN LISTS pictures)
            string(REGEX REPLACE "^picture ([^ ]+) .*" "\\1" picture "${line}")
            set(png ${folder}/${picture}.png)
            add_custom_command(OUTPUT ${png}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                COMMAND t55art picture ${table} ${picture} ${png}
                DEPENDS t55art ${table}
                VERBATIM)
            list(APPEND art ${png})
        endforeach()
    endif()
    set(${out} ${art} PARENT_SCOPE)
endfunction()
