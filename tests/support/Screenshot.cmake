# t55_screenshot_test(<program> <gtest filter>): the program's tests of the filter once more as a
# CTest test labelled "screenshot", on SDL's x11 driver. ./test.sh runs these under xvfb-run; the
# captures land in screenshots/ of the build folder. Without a display the tests skip. A capture is
# of the whole screen, and the tests share one display: they hold it one at a time, so that none
# captures another's windows, while the other tests run beside them.
function(t55_screenshot_test program filter)
    string(MAKE_C_IDENTIFIER "${filter}" id)
    add_test(NAME ${program}_screenshot_${id} COMMAND ${program} --gtest_filter=${filter})
    set_tests_properties(${program}_screenshot_${id} PROPERTIES
        LABELS screenshot TIMEOUT 300 RESOURCE_LOCK t55_x_display
        ENVIRONMENT "SDL_VIDEODRIVER=x11;LP_NUM_THREADS=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan-x11.supp"
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
