# Runs the layer check on a small tree with wrong includes planted in it: the check must fail
# and name exactly the planted lines (each marked "planted" at its end), no more, no fewer.
#
#   cmake -DFIXTURE=<tree> -DWIDGET_HEADERS=<file> -P checkplanted.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND "${CMAKE_COMMAND}" -DROOT=${FIXTURE} -DWIDGET_HEADERS=${WIDGET_HEADERS}
            -P "${CMAKE_CURRENT_LIST_DIR}/checklayers.cmake"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
message(STATUS "${output}")
if(result EQUAL 0)
    message(FATAL_ERROR "The layer check passed a tree with wrong includes in it.")
endif()

string(REGEX MATCHALL "[^\n]+:[0-9]+: " reported "${output}")
list(TRANSFORM reported REPLACE ": $" "")
list(SORT reported)

set(planted "")
file(GLOB_RECURSE sources RELATIVE "${FIXTURE}" "${FIXTURE}/*.h" "${FIXTURE}/*.cpp")
foreach(source IN LISTS sources)
    file(STRINGS "${FIXTURE}/${source}" lines)
    set(line_number 0)
    foreach(line IN LISTS lines)
        math(EXPR line_number "${line_number} + 1")
        if(line MATCHES "// planted$")
            list(APPEND planted "${source}:${line_number}")
        endif()
    endforeach()
endforeach()
list(SORT planted)

if(NOT reported STREQUAL planted)
    string(REPLACE ";" "\n  " reported_text "${reported}")
    string(REPLACE ";" "\n  " planted_text "${planted}")
    message(FATAL_ERROR
        "The layer check reported other lines than the planted ones.\n"
        "Reported:\n  ${reported_text}\nPlanted:\n  ${planted_text}")
endif()
list(LENGTH planted count)
message(STATUS "All ${count} planted includes were found, and nothing else.")
