add_executable(diagram_bench ${CMAKE_CURRENT_LIST_DIR}/diagram_bench.cpp)
target_link_libraries(diagram_bench PRIVATE zontal_diagram benchmark::benchmark
  benchmark::benchmark_main)
