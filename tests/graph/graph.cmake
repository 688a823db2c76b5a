# Tests of the 2D graph view, its settings, trace cursor and printed picture.
foreach(what settings draw2d trace render)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${what}_test.cpp)
    calc_add_test(NAME graph_${what}_test LABEL graph
                  SOURCES ${CMAKE_CURRENT_LIST_DIR}/${what}_test.cpp
                          ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp
                  LIBS graph)
  endif()
endforeach()
