qv_benchmark(text_lookup ${CMAKE_CURRENT_SOURCE_DIR}/text_lookup.cpp ROZuv)
