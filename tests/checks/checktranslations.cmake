# The program's translations against its sources, by running lupdate on a copy of each .ts:
#   MODE=clean     lupdate reads every text without a warning (each tr() has its context);
#   MODE=current   the .ts holds exactly the sources' texts, each one translated.
#
#   cmake -DMODE=clean|current -DLUPDATE=<program> -DOPTIONS=<lupdate options> -DSOURCES=<list
#         file> -DWORK=<folder> -P checktranslations.cmake <ts file>...
cmake_minimum_required(VERSION 3.25)

set(ts_files "")
foreach(i RANGE 5 ${CMAKE_ARGC})
    if(DEFINED CMAKE_ARGV${i})
        list(APPEND ts_files "${CMAKE_ARGV${i}}")
    endif()
endforeach()
list(FILTER ts_files INCLUDE REGEX "\\.ts$")
if(NOT ts_files)
    message(FATAL_ERROR "checktranslations: no .ts file given")
endif()

file(MAKE_DIRECTORY "${WORK}")
set(update "cmake --build <build folder> --target update_translations")
foreach(ts IN LISTS ts_files)
    cmake_path(GET ts FILENAME name)
    set(copy "${WORK}/${name}")
    file(COPY_FILE "${ts}" "${copy}")
    execute_process(COMMAND "${LUPDATE}" ${OPTIONS} "@${SOURCES}" -ts "${copy}"
                    OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE result)
    if(MODE STREQUAL "clean")
        if(NOT result EQUAL 0 OR NOT said STREQUAL "")
            message(FATAL_ERROR "lupdate warns about the sources:\n${said}")
        endif()
        continue()
    endif()
    file(READ "${ts}" shipped)
    file(READ "${copy}" updated)
    if(NOT shipped STREQUAL updated)
        message(FATAL_ERROR "${name} does not hold the sources' texts as they are now; run\n"
                            "    ${update}\nand translate what it marks unfinished.")
    endif()
    # The source of every entry left unfinished, for the message.
    string(REGEX MATCHALL "<source>[^<]*</source>[^<]*<translation type=\"unfinished\""
           unfinished "${updated}")
    if(unfinished)
        list(TRANSFORM unfinished REPLACE "<source>([^<]*)</source>.*" "    \\1")
        list(JOIN unfinished "\n" lines)
        message(FATAL_ERROR "${name} has no translation of:\n${lines}")
    endif()
    message(STATUS "checktranslations: ${name} is current and complete")
endforeach()
