qv_benchmark(megafile_lookup ${CMAKE_CURRENT_SOURCE_DIR}/megafile_lookup.cpp ROZuv)
