# The program's texts in other languages, included by app/CMakeLists.txt once every layer is
# defined. lupdate reads the sources of every layer, the other systems' files included, into
# the .ts files here; lrelease builds each into the program under :/i18n. After the texts have
# changed:
#
#     cmake --build BUILD --target update_translations
#
# then translate every entry that it marks unfinished (Qt Linguist, or the .ts by hand).
set(QUARNEL_TS_FILES ${PROJECT_SOURCE_DIR}/translations/quarnel-frontend_de.ts
    CACHE INTERNAL "The program's translations")

set(quarnel_translated_sources "")
foreach(target quarnel_model quarnel_platform quarnel_platform_widgets quarnel_analysis
        quarnel_editor quarnel_patch quarnel_session quarnel_cli quarnel_app)
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(files ${target} SOURCES)
    get_target_property(system_files ${target} QUARNEL_LAYER_FILES)
    if(system_files)
        list(APPEND files ${system_files})
    endif()
    foreach(file IN LISTS files)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${folder}" NORMALIZE)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${file}" generated)
        if(file MATCHES "\\.(cpp|h)$" AND NOT generated)
            list(APPEND quarnel_translated_sources "${file}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES quarnel_translated_sources)
list(SORT quarnel_translated_sources)
list(JOIN quarnel_translated_sources "\n" lines)
set(QUARNEL_TRANSLATED_SOURCES_LIST ${PROJECT_BINARY_DIR}/translated-sources.lst
    CACHE INTERNAL "The sources that lupdate reads, one a line")
file(CONFIGURE OUTPUT ${QUARNEL_TRANSLATED_SOURCES_LIST} CONTENT "${lines}\n")

# No line numbers, so that a change elsewhere in a file leaves the .ts as it is; texts that are
# gone are dropped. The translation check runs lupdate with the same options.
set(QUARNEL_LUPDATE_OPTIONS -silent -locations none -no-obsolete -I ${PROJECT_SOURCE_DIR}
    CACHE INTERNAL "The options of lupdate for the program's .ts files")
add_custom_target(update_translations
    COMMAND Qt6::lupdate ${QUARNEL_LUPDATE_OPTIONS} @${QUARNEL_TRANSLATED_SOURCES_LIST}
        -ts ${QUARNEL_TS_FILES}
    COMMENT "Updating the texts to translate in ${QUARNEL_TS_FILES}"
    VERBATIM)

# An unfinished translation is left out: its text is shown in English.
qt_add_lrelease(quarnel_app TS_FILES ${QUARNEL_TS_FILES} OPTIONS -silent -nounfinished
    QM_FILES_OUTPUT_VARIABLE quarnel_qm_files)
qt_add_resources(quarnel_app translations PREFIX /i18n BASE ${CMAKE_CURRENT_BINARY_DIR}
    FILES ${quarnel_qm_files})
