# The Windows resources of quarnel-frontend.exe (quarnel-frontend.rc.in): the icon drawn for
# every size in packaging/icons, the version information from the project's version and the
# manifest. Nothing on other systems.
if(NOT WIN32)
    return()
endif()

set(QUARNEL_PRODUCT_NAME "Quarnel Frontend")
set(QUARNEL_DESCRIPTION "${PROJECT_DESCRIPTION}")
# Windows wants four numbers: 1.0.0 is 1,0,0,0.
set(version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
    ${PROJECT_VERSION_TWEAK} 0 0 0 0)
list(TRANSFORM version_parts REPLACE "^$" "0")
list(SUBLIST version_parts 0 4 version_parts)
list(JOIN version_parts "," QUARNEL_VERSION_COMMAS)
list(JOIN version_parts "." QUARNEL_VERSION_DOTS)
set(QUARNEL_ICON_FILE "${PROJECT_SOURCE_DIR}/packaging/icons/quarnel-frontend.ico")
set(QUARNEL_MANIFEST_FILE "${CMAKE_CURRENT_BINARY_DIR}/quarnel-frontend.manifest")

configure_file(${CMAKE_CURRENT_LIST_DIR}/quarnel-frontend.manifest.in ${QUARNEL_MANIFEST_FILE}
    @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quarnel-frontend.rc.in
    ${CMAKE_CURRENT_BINARY_DIR}/quarnel-frontend.rc @ONLY)
target_sources(quarnel-frontend PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/quarnel-frontend.rc)
# The resource compiler reads these two files; a change to either rebuilds the resources.
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/quarnel-frontend.rc PROPERTIES
    OBJECT_DEPENDS "${QUARNEL_ICON_FILE};${QUARNEL_MANIFEST_FILE}")
