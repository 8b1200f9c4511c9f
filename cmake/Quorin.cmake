# Every top folder is one library, static unless QUORIN_LIBRARY_TYPE says otherwise, made of the
# sources it holds, so that adding a file needs no edit of a build file.
function(quorin_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS;RESOURCES" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB found CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} ${QUORIN_LIBRARY_TYPE} ${sources} ${ARG_RESOURCES})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
endfunction()

# One test executable per tst_*.cpp of the calling folder. The database a test runs on is chosen
# by the environment (see tests/support), so scripts/test runs the same suite once per database.
# Each test may run 300 s; TIMEOUTS names a test (tst_unit) and its own limit in seconds, for a
# test whose length is set by what it does rather than by its rows.
function(quorin_tests)
    cmake_parse_arguments(ARG "" "" "LIBS;TIMEOUTS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    foreach(src IN LISTS tests)
        get_filename_component(base ${src} NAME_WE)
        set(target ${folder}_${base})
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE quorin_testsupport ${ARG_LIBS} Qt6::Test)
        # QTest writes its build folder into each test, which would make ccache compile every
        # test anew in another checkout; no test finds its data through it.
        set_target_properties(${target} PROPERTIES QT_TESTCASE_BUILDDIR .)
        add_test(NAME ${folder}/${base} COMMAND ${target})
        set(timeout 300)
        list(FIND ARG_TIMEOUTS ${base} at)
        if(at GREATER_EQUAL 0)
            math(EXPR at "${at} + 1")
            list(GET ARG_TIMEOUTS ${at} timeout)
        endif()
        set_tests_properties(${folder}/${base} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORIN_SCHEMA_DIR=${CMAKE_SOURCE_DIR}/schema;QUORIN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
            TIMEOUT ${timeout}
            LABELS ${folder})
    endforeach()
endfunction()
