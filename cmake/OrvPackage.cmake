# The installed package OrvCppLib: liborv-cpp and the calculation libraries above it, with their
# public headers, under one prefix ("cmake --install <build> --prefix <prefix>"). A host program
# writes
#     find_package(OrvCppLib REQUIRED)
#     target_link_libraries(<host> PRIVATE orv::sorption)
# and gets the library with everything below it (orv::orv-cpp, Boost, ICU, RapidJSON).
#
# A library joins the package with one line in its own CMakeLists.txt, after add_library:
#     orv_install_library(<target> INCLUDE_DIR <folder> HEADERS <public headers...>)
# It is then installed into lib/, its headers into include/<folder>/ (beside liborv-cpp's base/,
# num/, ...), and exported as orv::<target> through the export set OrvCppLibTargets. With the
# tests built, each public header is also compiled on its own. Then give the installed-package
# test an orv_host_library line (tests/package/host/CMakeLists.txt) and the host program a check
# of the library (tests/package/host/<folder>.cpp); that file's comment says how.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ORV_PACKAGE_NAME OrvCppLib)
set(ORV_PACKAGE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${ORV_PACKAGE_NAME})

function(orv_install_library target)
    cmake_parse_arguments(ARG "" "INCLUDE_DIR" "HEADERS" ${ARGN})
    # An installed library finds the libraries below it beside itself.
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    set_property(GLOBAL APPEND PROPERTY ORV_PACKAGE_TARGETS ${target})
    install(TARGETS ${target} EXPORT ${ORV_PACKAGE_NAME}Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    if(ARG_HEADERS)
        install(FILES ${ARG_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${ARG_INCLUDE_DIR})
        if(ORV_BUILD_TESTS)
            orv_check_headers_alone(${target} ${ARG_INCLUDE_DIR} ${ARG_HEADERS})
        endif()
    endif()
endfunction()

# One translation unit per public header, holding nothing but its include: a header that needs
# another to be included first fails the build. A library may check several folders, one call each.
function(orv_check_headers_alone target folder)
    set(_sources)
    foreach(_header IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER ${folder}/${_header} _name)
        set(_source ${CMAKE_CURRENT_BINARY_DIR}/header-check/${_name}.cpp)
        file(CONFIGURE OUTPUT ${_source} CONTENT "#include \"${folder}/${_header}\"\n")
        list(APPEND _sources ${_source})
    endforeach()
    string(MAKE_C_IDENTIFIER ${folder} _folder)
    add_library(${target}-${_folder}-header-check OBJECT ${_sources})
    target_link_libraries(${target}-${_folder}-header-check PRIVATE ${target})
    # Whether a header compiles alone is a question for the compiler's front end: nothing here is
    # run, so nothing is instrumented or given debug information.
    target_compile_options(${target}-${_folder}-header-check PRIVATE -g0 -fno-sanitize=all)
endfunction()

# Once, after every library has joined.
function(orv_install_package)
    install(EXPORT ${ORV_PACKAGE_NAME}Targets NAMESPACE orv:: DESTINATION ${ORV_PACKAGE_CMAKE_DIR})
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/${ORV_PACKAGE_NAME}Config.cmake.in
        ${CMAKE_BINARY_DIR}/${ORV_PACKAGE_NAME}Config.cmake
        INSTALL_DESTINATION ${ORV_PACKAGE_CMAKE_DIR}
        PATH_VARS CMAKE_INSTALL_INCLUDEDIR)
    install(FILES ${CMAKE_BINARY_DIR}/${ORV_PACKAGE_NAME}Config.cmake DESTINATION ${ORV_PACKAGE_CMAKE_DIR})
endfunction()
