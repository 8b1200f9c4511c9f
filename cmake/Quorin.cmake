# Every top folder is one static library made of the sources it holds, so that adding a file
# needs no edit of a build file.
function(quorin_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS;RESOURCES" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB found CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources} ${ARG_RESOURCES})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
endfunction()

# One test executable per tst_*.cpp of the calling folder. The database a test runs on is chosen
# by the environment (see tests/support), so scripts/test runs the same suite once per database.
function(quorin_tests)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    foreach(src IN LISTS tests)
        get_filename_component(base ${src} NAME_WE)
        set(target ${folder}_${base})
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE quorin_testsupport ${ARG_LIBS} Qt6::Test)
        add_test(NAME ${folder}/${base} COMMAND ${target})
        set_tests_properties(${folder}/${base} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORIN_SCHEMA_DIR=${CMAKE_SOURCE_DIR}/schema;QUORIN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
            TIMEOUT 300
            LABELS ${folder})
    endforeach()
endfunction()
