# Every C++ file of the program and its tests is as .clang-format lays it out.
#
#   cmake -DROOT=<source tree> -DCLANG_FORMAT=<program> -P checkformat.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format was not found when the build was configured "
                        "(scripts/setup.sh test installs it).")
endif()
set(folders model platform analysis editor patch session app tests fuzz bench)
set(patterns "")
foreach(folder IN LISTS folders)
    list(APPEND patterns "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
endforeach()
file(GLOB_RECURSE sources RELATIVE "${ROOT}" ${patterns})
if(NOT sources)
    message(FATAL_ERROR "checkformat: no C++ file under ${ROOT}")
endif()
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${sources}
                WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Some files are not as .clang-format lays them out; "
                        "clang-format -i fixes them.")
endif()
list(LENGTH sources count)
message(STATUS "checkformat: ${count} files as .clang-format lays them out")
