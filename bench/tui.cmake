add_executable(tui_bench ${CMAKE_CURRENT_LIST_DIR}/tui_bench.cpp)
target_link_libraries(tui_bench PRIVATE zontal_tui benchmark::benchmark benchmark::benchmark_main)
