# The program's answers on the command line, where nothing can show a window: each case's exit
# status, and its text on the right stream with the other one empty.
#   cmake -DPROGRAM=quarnel-frontend -DVERSION=x.y.z -P cmdline.cmake
set(failures "")
set(environment "") # a "cmake -E env" prefix for the cases that change the environment
function(expect name status stream pattern)
    execute_process(COMMAND ${environment} ${PROGRAM} ${ARGN}
        RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(stream STREQUAL "stdout")
        set(text "${out}")
        set(other "${err}")
    else()
        set(text "${err}")
        set(other "${out}")
    endif()
    if(NOT got STREQUAL status OR NOT text MATCHES "${pattern}" OR NOT other STREQUAL "")
        string(APPEND failures "${name}: status ${got} (wanted ${status}), "
            "stdout:\n${out}\nstderr:\n${err}\n")
        set(failures "${failures}" PARENT_SCOPE)
    endif()
endfunction()

expect("--help" 0 stdout "^Usage: [^\n]*quarnel-frontend \\[options\\] \\[FIRMWARE\\]\n" --help)
expect("-? with a firmware" 0 stdout "Arguments:\n  FIRMWARE" -? A.BIN)
expect("--version" 0 stdout "^Quarnel Frontend ${VERSION}\n$" --version)
expect("unknown option" 2 stderr "^Unknown option 'patch'\\.\nUsage: " --patch)
expect("two firmwares" 2 stderr "^Give at most one firmware image\\.\nUsage: " A.BIN B.BIN)

# A plain start needs a display: without one it says so, naming the display it was given.
expect("no display" 1 stderr "^quarnel-frontend: cannot open display\n$")
set(environment ${CMAKE_COMMAND} -E env DISPLAY=:4000)
expect("a display that does not answer" 1 stderr "^quarnel-frontend: cannot open display: :4000\n$")

# In the system's language, Qt's texts of the command line included.
set(environment ${CMAKE_COMMAND} -E env --unset=LC_ALL --unset=LC_MESSAGES --unset=LANGUAGE
    LANG=de_DE.UTF-8)
expect("--help in German" 0 stdout "^Aufruf: [^\n]*quarnel-frontend \\[Optionen\\] \\[FIRMWARE\\]\n"
    --help)
expect("unknown option in German" 2 stderr "^Unbekannte Option 'patch'\\.\nAufruf: " --patch)
expect("no display in German" 1 stderr "^quarnel-frontend: Anzeige kann nicht ge")

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
