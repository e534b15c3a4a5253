qv_benchmark(field_table_map ${CMAKE_CURRENT_SOURCE_DIR}/field_table_map.cpp RTS)
