add_executable(export_bench ${CMAKE_CURRENT_LIST_DIR}/export_bench.cpp)
target_link_libraries(export_bench PRIVATE zontal_export benchmark::benchmark)
target_compile_definitions(export_bench PRIVATE ZONTAL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
