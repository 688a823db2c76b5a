# One full-quality 2D drawing, so the drawing's own cost is known apart from
# the evaluation of the curve.
add_executable(graph_draw_bench ${CMAKE_CURRENT_LIST_DIR}/draw_bench.cpp)
target_link_libraries(graph_draw_bench PRIVATE graph benchmark::benchmark)
