# Tests of the 3D surface view: its geometry headless, and its pictures under
# an X server with Mesa's software renderer (the GL option).
calc_add_test(NAME graph_surface_test LABEL graph
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/surface_test.cpp
                      ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp
              LIBS graph)

find_package(Qt5 REQUIRED COMPONENTS Test)
calc_add_test(NAME graph_gl_test LABEL graph GL
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/gl_test.cpp
                      ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp
              LIBS graph Qt5::Test)
